// Named byte blocks hung on dialogs and their controls: the server-described windows keep their
// script names, return slots and item ids in them. Setting a name replaces every block of that name;
// lookup finds the first. Names are cut to kPropertyNameLimit characters on both sides, so a long
// name set is found again by the same long name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

inline constexpr size_t kPropertyNameLimit = 27;

struct PropertyBlock {
    std::string name;
    std::vector<uint8_t> value;
    std::string_view Text() const {
        return std::string_view(reinterpret_cast<const char*>(value.data()), value.size());
    }
};

class PropertyList {
public:
    void Set(std::string_view name, size_t length, const void* bytes);
    void SetText(std::string_view name, std::string_view text) { Set(name, text.size(), text.data()); }
    // Integers are kept as 4 little-endian bytes.
    void SetInt(std::string_view name, int32_t value);

    const PropertyBlock* Get(std::string_view name) const;
    // The value of a 4-byte block, or nothing when the block is missing or of another length.
    std::optional<int32_t> GetInt(std::string_view name) const;
    std::string GetText(std::string_view name) const;
    bool Has(std::string_view name) const { return Get(name) != nullptr; }
    size_t Count() const { return blocks_.size(); }

private:
    std::vector<PropertyBlock> blocks_;
};

}  // namespace ui
