// WideShim: wide-character (UTF-16) window functions that behave the same whichever window-function
// family the process runs on.
//
// The "nt" family hands out the platform's own wide functions. The "9x" family hands out wrappers
// that call the ANSI (code-page) functions and convert names on the way, and characters arrive as
// code-page bytes that ConvertMessageU95 turns into UTF-16. The family is chosen once when the
// library loads, from $QUORIN_UNICODE_FAMILY ("9x" or "nt", default "nt").
//
// Callers go through the table (Unicode95 or its twin Unicode95C), never test the family themselves.
// The exported functions are always the 9x versions.
#pragma once

#include <cstdint>

#include "platform/exports.h"
#include "platform/window.h"

// Non-zero: process the message (a character message then carries one UTF-16 unit in the low 16
// bits of *wParam); 0: swallow it (answer 0 and do nothing else).
using ConvertMessageU95Function = int32_t (*)(platform::WindowHandle window, uint32_t message, uintptr_t* wParam,
                                              intptr_t* lParam);
using CreateWindowExU95Function = platform::WindowHandle (*)(uint32_t exStyle, const char16_t* className,
                                                             const char16_t* windowName, uint32_t style, int32_t x,
                                                             int32_t y, int32_t width, int32_t height,
                                                             platform::WindowHandle parent, void* menu,
                                                             void* instance, void* creationParameter);
using RegisterClassExU95Function = uint16_t (*)(const platform::WindowClassWide* record);
using GetCharSetU95Function = uint32_t (*)();
using GetMessageU95Function = int32_t (*)(platform::WindowMessage* message, platform::WindowHandle filter,
                                          uint32_t first, uint32_t last);
using PeekMessageU95Function = int32_t (*)(platform::WindowMessage* message, platform::WindowHandle filter,
                                           uint32_t first, uint32_t last, uint32_t removeFlags);
using DispatchMessageU95Function = intptr_t (*)(const platform::WindowMessage* message);
using DefWindowProcU95Function = intptr_t (*)(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                                              intptr_t lParam);

// The eight slots, in this order; callers built against the table rely on it.
struct UnicodeLayer {
    ConvertMessageU95Function ConvertMessageU95;
    CreateWindowExU95Function CreateWindowExU95;
    RegisterClassExU95Function RegisterClassExU95;
    GetCharSetU95Function GetCharSetU95;
    GetMessageU95Function GetMessageU95;
    PeekMessageU95Function PeekMessageU95;
    DispatchMessageU95Function DispatchMessageU95;
    DefWindowProcU95Function DefWindowProcU95;
};

// Filled when the library loads and never changed afterwards; both hold the same eight values.
extern QUORIN_EXPORT_API UnicodeLayer Unicode95;
extern QUORIN_EXPORT_API UnicodeLayer Unicode95C;

// To be the first thing a window procedure does with every message. An input-language change
// request sets the code page characters are converted with; on the 9x family a double-byte
// character's first message is swallowed and its second carries the whole character.
QUORIN_EXPORT_API int32_t ConvertMessageU95(platform::WindowHandle window, uint32_t message, uintptr_t* wParam,
                                            intptr_t* lParam);

// Names are converted with the system ANSI code page into 100-byte buffers: a name needing more
// than 99 bytes fails (nullptr / 0).
QUORIN_EXPORT_API platform::WindowHandle CreateWindowExU95(uint32_t exStyle, const char16_t* className,
                                                           const char16_t* windowName, uint32_t style, int32_t x,
                                                           int32_t y, int32_t width, int32_t height,
                                                           platform::WindowHandle parent, void* menu, void* instance,
                                                           void* creationParameter);
QUORIN_EXPORT_API uint16_t RegisterClassExU95(const platform::WindowClassWide* record);

// The character set of the current input code page; 1 (the default character set) when it has none.
QUORIN_EXPORT_API uint32_t GetCharSetU95();

QUORIN_EXPORT_API int32_t GetMessageU95(platform::WindowMessage* message, platform::WindowHandle filter,
                                        uint32_t first, uint32_t last);
QUORIN_EXPORT_API int32_t PeekMessageU95(platform::WindowMessage* message, platform::WindowHandle filter,
                                         uint32_t first, uint32_t last, uint32_t removeFlags);
QUORIN_EXPORT_API intptr_t DispatchMessageU95(const platform::WindowMessage* message);
QUORIN_EXPORT_API intptr_t DefWindowProcU95(platform::WindowHandle window, uint32_t message, uintptr_t wParam,
                                            intptr_t lParam);
