// Helpers the market's and the post's windows share inside this family.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/window.h"
#include "windows/market/upward_slots.h"

namespace market {

// The inventory slot (1-24) of the inventory item being dropped, or 0 for anything else.
int32_t DroppedInventorySlot();
// The item in inventory slot 1-24, through the game's slot; false when there is none.
bool HeldItemAt(int32_t slot, HeldItem* item);
// The item type's value in gold pieces (0 outside the table).
uint32_t ItemValue(int32_t type);
std::string DescribeHeld(const HeldItem& item);
// The item type's inventory picture over the whole window, when the type is in the table.
void DrawItemPicture(ui::Window* window, int32_t type);

// The post's answers on channel 100: true when the sub-code was the post's.
bool OnMailAnswer(uint8_t* payload, size_t length);
void ResetMail();

}  // namespace market
