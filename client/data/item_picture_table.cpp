/*
 * Reads and writes the item picture table as 16-byte records, each holding three 32-bit fields at
 * offsets 0, 4 and 8; the last four bytes of a record are neither read nor written here.
 */
#include "data/item_picture_table.h"

#include <algorithm>

namespace client::data {
namespace {

using namespace record_io;

constexpr size_t kItemPictureWidth = 0;
constexpr size_t kItemPictureHeight = 4;
constexpr size_t kItemPictureKept = 8;

ItemPicture ParseItemPicture(const uint8_t* r) {
    ItemPicture picture;
    picture.width = LoadI32(r + kItemPictureWidth);
    picture.height = LoadI32(r + kItemPictureHeight);
    picture.kept = LoadI32(r + kItemPictureKept);
    // A record with width 0 becomes the default picture (48 by 48, kept 0), so its height and kept
    // values are dropped and a later write stores the defaults instead.
    if (picture.width == 0) picture = ItemPicture{};
    return picture;
}

void WriteItemPicture(const ItemPicture& picture, uint8_t* r) {
    StoreI32(r + kItemPictureWidth, picture.width);
    StoreI32(r + kItemPictureHeight, picture.height);
    StoreI32(r + kItemPictureKept, picture.kept);
}

}  // namespace

bool ParseItemPictures(std::span<const uint8_t> file, std::vector<ItemPicture>* pictures) {
    if (file.size() < kItemPictureRecordSize) return false;
    *pictures = ParseRecords<ItemPicture>(file, kItemPictureRecordSize, 0, ParseItemPicture);
    return true;
}

Bytes WriteItemPictures(std::span<const ItemPicture> pictures) {
    return WriteRecords(pictures, kItemPictureRecordSize, 0, WriteItemPicture);
}

}  // namespace client::data
