// Item pictures: where each item's picture is found (resource.obi).
// The reader builds the table from the file's bytes (false, with nothing changed, when the file is
// too short to hold the table); the writer makes the file from a table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "data/resource_records.h"

namespace client::data {

// ---- resource.obi: item pictures. Picture n is record n - 1.
inline constexpr const char* kItemPictureFileName = "resource.obi";
inline constexpr size_t kItemPictureRecordSize = 16;
// A picture without a width, and one outside the table, is drawn in the standard item cell.
inline constexpr int32_t kDefaultItemPictureSize = 48;

struct ItemPicture {
    int32_t width = kDefaultItemPictureSize;
    int32_t height = kDefaultItemPictureSize;
    int32_t kept = 0;

    bool operator==(const ItemPicture&) const = default;
};

bool ParseItemPictures(std::span<const uint8_t> file, std::vector<ItemPicture>* pictures);
Bytes WriteItemPictures(std::span<const ItemPicture> pictures);

}  // namespace client::data
