/* Every library of the suite lists its entries in one table, because an ELF symbol cannot carry the
 * '@' of decorated entry names such as "_InitGraphicsEngine@20". Binding looks the exact name up in
 * this table and falls back to the dynamic linker for plain C names. */
#ifndef QUORIN_PLATFORM_EXPORTS_H
#define QUORIN_PLATFORM_EXPORTS_H

#ifdef __cplusplus
extern "C" {
#endif

struct QuorinExport {
    const char* name;
    void* address;
};

/* Returns the library's table; the last row is { NULL, NULL }. */
typedef const struct QuorinExport* (*QuorinExportsFunction)(void);

#define QUORIN_EXPORTS_SYMBOL "QuorinExports"

#if defined(__GNUC__)
#define QUORIN_EXPORT_API __attribute__((visibility("default")))
#else
#define QUORIN_EXPORT_API
#endif

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
/* Defines the table function of a library:
 *   QUORIN_EXPORT_TABLE({"QAOpenRead", reinterpret_cast<void*>(&QAOpenRead)}, ...)  */
#define QUORIN_EXPORT_TABLE(...)                                                 \
    extern "C" QUORIN_EXPORT_API const QuorinExport* QuorinExports(void) {      \
        static const QuorinExport table[] = {__VA_ARGS__, {nullptr, nullptr}};   \
        return table;                                                            \
    }
#endif

#endif
