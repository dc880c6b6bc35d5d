// Profile text on disk is whatever a player or a tool left there. The parser must never read out
// of bounds, a write must be what the next read sees, and a write must leave other keys alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "profile_text.h"

using namespace platform::profile_text;

namespace {

// What reading gives back for a stored value: blanks trimmed, one pair of quotes removed.
std::string_view AsRead(std::string_view value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

// Input: section \x01 key \x01 value \x01 file text. Without three separators the whole input is
// only parsed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t cut1 = input.find('\x01');
    size_t cut2 = cut1 == std::string_view::npos ? cut1 : input.find('\x01', cut1 + 1);
    size_t cut3 = cut2 == std::string_view::npos ? cut2 : input.find('\x01', cut2 + 1);
    if (cut3 == std::string_view::npos) {
        ParseLines(input);
        for (const std::string& name : SectionNames(input)) SectionKeys(input, name);
        ParseInt(input);
        return 0;
    }
    std::string_view section = input.substr(0, cut1);
    std::string_view key = input.substr(cut1 + 1, cut2 - cut1 - 1);
    std::string_view value = input.substr(cut2 + 1, cut3 - cut2 - 1);
    std::string_view text = input.substr(cut3 + 1);
    if (!IsStorable(section, key, value)) return 0;

    const bool writesProbe = EqualsIgnoringCase(AsRead(section), "Probe") && EqualsIgnoringCase(AsRead(key), "Key");
    auto probeBefore = FindValue(text, "Probe", "Key");

    bool changed = false;
    std::string written = SetValue(text, section, key, value, &changed);
    auto readBack = FindValue(written, section, key);
    if (!readBack || *readBack != AsRead(value)) std::abort();
    if (!writesProbe && FindValue(written, "Probe", "Key") != probeBefore) std::abort();

    bool removed = false;
    std::string without = SetValue(written, section, key, std::nullopt, &removed);
    if (!removed) std::abort();
    RemoveSection(without, section, &changed);
    return 0;
}
