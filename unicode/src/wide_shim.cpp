// The table of window functions the library hands out, chosen once when the library loads.
#include <cstdlib>
#include <cstring>

#include "family.h"
#include "unicode/wide_shim.h"

namespace {

constexpr const char* kFamilyVariable = "QUORIN_UNICODE_FAMILY";
constexpr const char* kFamilyName9x = "9x";

// The layer's own functions; also the table's contents until the family is chosen, so that a
// caller reaching the table before that still gets working functions.
constexpr UnicodeLayer kAnsiLayer = {
    &ConvertMessageU95, &CreateWindowExU95, &RegisterClassExU95, &GetCharSetU95,
    &GetMessageU95,     &PeekMessageU95,    &DispatchMessageU95, &DefWindowProcU95,
};

constexpr UnicodeLayer kWideLayer = {
    &ConvertMessageU95,     &platform::CreateWindowWide,  &platform::RegisterClassWide,
    &GetCharSetU95,         &platform::GetMessageWide,    &platform::PeekMessageWide,
    &platform::DispatchMessageWide, &platform::DefaultProcedureWide,
};

bool wideFamily = false;

// The wide family ("nt") unless the environment asks for "9x"; an unknown value keeps the default,
// because the wide functions are the ones that lose nothing.
bool ChooseWideFamily() {
    const char* family = std::getenv(kFamilyVariable);
    return family == nullptr || std::strcmp(family, kFamilyName9x) != 0;
}

bool FillTables() {
    wideFamily = ChooseWideFamily();
    Unicode95 = wideFamily ? kWideLayer : kAnsiLayer;
    Unicode95C = Unicode95;
    return true;
}

// Runs when the library is loaded, before any caller linked against it starts.
const bool tablesFilled = FillTables();

}  // namespace

UnicodeLayer Unicode95 = kAnsiLayer;
UnicodeLayer Unicode95C = kAnsiLayer;

namespace wideshim {

bool WideFamily() { return wideFamily; }

}  // namespace wideshim

QUORIN_EXPORT_TABLE({"ConvertMessageU95", reinterpret_cast<void*>(&ConvertMessageU95)},
                    {"CreateWindowExU95", reinterpret_cast<void*>(&CreateWindowExU95)},
                    {"RegisterClassExU95", reinterpret_cast<void*>(&RegisterClassExU95)},
                    {"GetCharSetU95", reinterpret_cast<void*>(&GetCharSetU95)},
                    {"GetMessageU95", reinterpret_cast<void*>(&GetMessageU95)},
                    {"PeekMessageU95", reinterpret_cast<void*>(&PeekMessageU95)},
                    {"DispatchMessageU95", reinterpret_cast<void*>(&DispatchMessageU95)},
                    {"DefWindowProcU95", reinterpret_cast<void*>(&DefWindowProcU95)},
                    {"Unicode95", static_cast<void*>(&Unicode95)},
                    {"Unicode95C", static_cast<void*>(&Unicode95C)})
