/* The client's fixed texts by number, in the player's language.
 *
 * The language is [Drivers] Language of "quorin.ini" in the current folder ("english" when unset).
 * Its texts come from "language/<name>.txt", looked for in the current folder and then beside the
 * program; "language/english.txt" supplies every number a language leaves out. A file is read
 * again when it changes. */
#ifndef QUORIN_LANGUAGE_LANGUAGE_H
#define QUORIN_LANGUAGE_LANGUAGE_H

#include <stdint.h>

#if defined(__GNUC__)
#define LANGUAGE_API __attribute__((visibility("default")))
#else
#define LANGUAGE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Size of the buffer lslQueryString fills: up to 255 bytes of text and a terminating zero. */
#define LSL_BUFFER_SIZE 256

/* Fills `buffer` (LSL_BUFFER_SIZE bytes) with the zero-terminated 8-bit text of `number` in the
 * current language, in that language's code page. A number the language's file lacks comes from the
 * English file; a number neither has gives an empty text. A null buffer is ignored. */
LANGUAGE_API void lslQueryString(int32_t number, char* buffer);

#ifdef __cplusplus
}
#endif

#endif
