// Windows the server describes: it builds dialogs by id from a list of records, changes their
// controls' texts and pictures, closes them, and hears the player's answer when a scripted button is
// pressed. Also the server's short notices, one at a time in the top-right corner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/channels.h"
#include "protocol/send_path.h"
#include "ui/dialog_layer.h"

namespace dialogs {

inline constexpr uint8_t kBuildChannel = protocol::channel::kDialogBuild;
inline constexpr uint8_t kUpdateChannel = protocol::channel::kDialogUpdate;
inline constexpr uint8_t kReplyChannel = protocol::channel::kDialogReply;
inline constexpr uint8_t kNoticeChannel = protocol::channel::kServerNotice;

// Build record types.
inline constexpr uint8_t kRecordWindow = 0;
inline constexpr uint8_t kRecordScriptButton = 1;
inline constexpr uint8_t kRecordLabel = 2;
inline constexpr uint8_t kRecordPictureButton = 3;
inline constexpr uint8_t kRecordEditBox = 4;
inline constexpr uint8_t kRecordItemSlot = 5;

// Update operations.
inline constexpr uint8_t kUpdateText = 0;
inline constexpr uint8_t kUpdatePicture = 1;
inline constexpr uint8_t kUpdateClose = 2;

// Reply parts, each its own packet: the opening byte, one per tagged control, the button last.
inline constexpr uint8_t kReplyOpen = 3;
inline constexpr uint8_t kReplyField = 2;
inline constexpr uint8_t kReplyButton = 1;
inline constexpr char kReplyScriptSeparator = '^';

// A field's part carries its kind byte and return slot before the text, and a part must fit in one
// packet: an edit box takes no more than this.
inline constexpr size_t kReplyTextLimit = protocol::kMaxSendPayload - 2;

// Property names on the dialogs and controls.
inline constexpr const char* kWindowIdProperty = "WindowID";
inline constexpr const char* kItemIdProperty = "Item_ID";
inline constexpr const char* kScriptNameProperty = "ScriptName";
inline constexpr const char* kFunctionNameProperty = "FunctionName";
inline constexpr const char* kReturnValueProperty = "ReturnValue";
inline constexpr const char* kReturnSlotProperty = "ReturnSlot";
inline constexpr const char* kTagProperty = "Tag";
inline constexpr const char* kDragDropTypeProperty = "DragDropType";
inline constexpr const char* kItemDropProperty = "ItemDD";
inline constexpr int32_t kTagEditBox = 1;
inline constexpr int32_t kTagItemSlot = 2;

// Item slots: 48 x 48, showing a dropped item's picture from the item bank.
inline constexpr int32_t kItemSlotSize = 48;
// A server that keeps building cannot pile up windows or controls without end: past this many open
// server windows the bottom-most one closes for the new one, and a window holding this many
// controls takes no more (their records are read and skipped, as for a window that is not open).
inline constexpr size_t kMostServerWindows = 16;
inline constexpr size_t kMostServerControls = 256;
inline constexpr int32_t kItemPictureBank = 5;
inline constexpr int32_t kFirstInventorySlot = 1;
inline constexpr int32_t kLastInventorySlot = 24;

// The inventory tells how many items a slot holds and which picture shows them; until it sets these,
// item slots take no drops.
struct ItemSlotHooks {
    int32_t (*itemCount)(int32_t inventorySlot) = nullptr;
    int32_t (*itemPicture)(int32_t inventorySlot) = nullptr;
};
ItemSlotHooks& ItemSlotHooksFor();

// The channel handlers. Both build and update arrive descrambled.
void OnBuildMessage(uint8_t* payload, size_t length);
void OnUpdateMessage(uint8_t* payload, size_t length);
void OnServerNotice(uint8_t* payload, size_t length);

// The open server-described dialog with that id (one queued for closing does not count).
ui::Dialog* FindServerWindow(int32_t windowId);
// The control of that dialog with that Item_ID.
ui::DialogControl* FindServerControl(ui::Dialog* dialog, int32_t itemId);
// Sends the answer of a scripted button's dialog, as a left click on it does.
void SendReply(ui::DialogControl& button);

// The server notice.
// A notice's text is held in 4 KB with its terminator: a longer payload is cut.
inline constexpr size_t kNoticeTextLimit = 4095;
inline constexpr int32_t kNoticeX = 395;
inline constexpr int32_t kNoticeY = 5;
inline constexpr int32_t kNoticeWidth = 240;
inline constexpr int32_t kNoticeTextX = 5;
inline constexpr int32_t kNoticeTextY = 5;
inline constexpr int32_t kNoticeTextWidth = 230;
inline constexpr int32_t kNoticeCloseGap = 15;
inline constexpr int32_t kNoticeExtraHeight = 20;
inline constexpr const char* kNoticeCloseText = "Close";
inline constexpr const char* kNoticeProperty = "ServerNotice";
ui::Dialog* OpenServerNotice();
// Opens the notice with the text; a notice already open gives way to it.
ui::Dialog* ShowServerNotice(const std::string& text);

// Registers the three handlers with the dispatch table.
void InstallServerWindows();

}  // namespace dialogs
