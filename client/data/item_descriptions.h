// The texts that name and describe an item wherever the interface shows one (tooltips, trade,
// market, mail): a name line, then durability, charges, markers, every bonus, a line for the kind
// of item and its requirements. Built only from the loaded tables, the player's current stats and
// the per-instance values the server sends with each item.
#pragma once

#include <cstddef>
#include <string>

#include "data/player_stats.h"

namespace client::data {

// Callers hold the texts in buffers of this size; a description never exceeds it less one.
inline constexpr size_t kItemDescriptionBufferSize = 512;

// The per-instance values of one item.
struct ItemInstance {
    int customName = 0;  // 0, or a number of the unique-name list
    int quantity = 0;    // 0: no count shown
    int itemType = 0;
    int prefix = 0;
    int suffix = 0;
    int charges = 0;
    int durability = 0;
    int maximumDurability = 0;
};

// Lines separated by "\n", without a final line break; empty for an item type outside the table.
std::string DescribeItem(const ItemInstance& item);
// The name line alone (market listings).
std::string DescribeItemName(int quantity, int itemType, int prefix, int suffix, int charges, int durability,
                             int maximumDurability);
// False when the item type's stat requirements exceed any of the player's current stats; the level
// requirement plays no part.
bool MeetsStatRequirements(int itemType);

// The quality prefix and suffix texts of the name line; empty where the item's kind has none.
std::string PrefixText(int itemType, int number);
std::string SuffixText(int itemType, int number);

}  // namespace client::data
