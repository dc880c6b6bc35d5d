// The library is used through ordinary C++ linkage while the suite builds with hidden symbols by
// default, so every public class and function carries this mark.
#pragma once

#if defined(__GNUC__)
#define CORVANE_API __attribute__((visibility("default")))
#else
#define CORVANE_API
#endif
