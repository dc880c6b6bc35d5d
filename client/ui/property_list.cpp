/*
 * Keeps named byte blocks in a vector in insertion order. Set removes every block with the same
 * cut name and appends the new one, so a name has at most one block and a replaced name moves to
 * the end. Get returns the first block with the cut name. The integer and text accessors are
 * layers over Set and Get.
 */
#include "ui/property_list.h"

#include <algorithm>
#include <cstring>

namespace ui {
namespace {

std::string_view CutName(std::string_view name) {
    // A name ends at its first NUL, as the stored form would end it.
    const size_t nul = name.find('\0');
    if (nul != std::string_view::npos) name = name.substr(0, nul);
    return name.substr(0, std::min(name.size(), kPropertyNameLimit));
}

}  // namespace

void PropertyList::Set(std::string_view name, size_t length, const void* bytes) {
    const std::string_view cut = CutName(name);
    std::erase_if(blocks_, [cut](const PropertyBlock& block) { return block.name == cut; });
    PropertyBlock block;
    block.name = std::string(cut);
    const auto* first = static_cast<const uint8_t*>(bytes);
    // Null bytes with a nonzero length give a zero-filled value of that length.
    if (length > 0 && first != nullptr) block.value.assign(first, first + length);
    else block.value.assign(length, 0);
    blocks_.push_back(std::move(block));
}

void PropertyList::SetInt(std::string_view name, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    // 0x01020304 is stored as 04 03 02 01; a negative value keeps its two's-complement bits.
    const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    Set(name, sizeof bytes, bytes);
}

const PropertyBlock* PropertyList::Get(std::string_view name) const {
    const std::string_view cut = CutName(name);
    for (const PropertyBlock& block : blocks_)
        if (block.name == cut) return &block;
    return nullptr;
}

std::optional<int32_t> PropertyList::GetInt(std::string_view name) const {
    const PropertyBlock* block = Get(name);
    // A 4-byte block set as text is still read as an integer.
    if (block == nullptr || block->value.size() != 4) return std::nullopt;
    const uint8_t* b = block->value.data();
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

std::string PropertyList::GetText(std::string_view name) const {
    const PropertyBlock* block = Get(name);
    return block == nullptr ? std::string() : std::string(block->Text());
}

}  // namespace ui
