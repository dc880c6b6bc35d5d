// Shared by the client's test drivers: each records every call made to it as one line, and lists
// its entries with recording stand-ins for the entries whose behaviour the tests do not need.
//
// Besides the driver entries each library exports "TestDriverCalls" (the lines so far, joined by
// '\n') and "TestDriverReset" (forget them), which the tests bind like any entry.
#pragma once

#include <cstdio>
#include <string>
#include <type_traits>

#include "platform/exports.h"

namespace test_driver {

inline std::string& Calls() {
    static std::string calls;
    return calls;
}

inline void Record(const std::string& line) {
    Calls() += line;
    Calls() += '\n';
}

inline std::string Pointer(const void* pointer) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return pointer == nullptr ? std::string("null") : std::string(text);
}

inline const char* CallsEntry() { return Calls().c_str(); }
inline void ResetEntry() { Calls().clear(); }

// A stand-in for an entry of any signature: records the entry's name and returns a zero value.
template <typename Function>
struct Recorder;
template <typename Result, typename... Arguments>
struct Recorder<Result (*)(Arguments...)> {
    template <const auto& Export>
    static Result Call(Arguments...) {
        Record(Export.name);
        if constexpr (!std::is_void_v<Result>) return Result{};
    }
};

template <const auto& Export>
QuorinExport Recorded() {
    using Function = typename std::remove_cvref_t<decltype(Export)>::FunctionType;
    return QuorinExport{Export.name, reinterpret_cast<void*>(&Recorder<Function>::template Call<Export>)};
}

template <typename Function>
QuorinExport Own(const char* name, Function function) {
    return QuorinExport{name, reinterpret_cast<void*>(function)};
}

#define TEST_DRIVER_LOG_ENTRIES                                              \
    test_driver::Own("TestDriverCalls", &test_driver::CallsEntry),           \
        test_driver::Own("TestDriverReset", &test_driver::ResetEntry)

}  // namespace test_driver
