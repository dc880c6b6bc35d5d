// What the chat needs in the demo installation: the chat page's picture (its tab bar and the page
// with the view, the entry and the two buttons), the filter popup, the players-online window's group
// toggle, and the message-file records of the templates the test peer sends.
#include <string>

#include "canvas.h"
#include "interface_style.h"
#include "core/message_files.h"
#include "datakit.h"
#include "platform/paths.h"

namespace {

using datakit::Canvas;
using datakit::Colour;
using datakit::Grain;
using datakit::Scale;

constexpr int kInterfaceGroup = 0;

// Where the client cuts these pictures (client/windows/chat and the main panel's page area).
constexpr int kChatPagePicture = 111, kPageWidth = 565 - 96, kTabBarHeight = 40, kPageHeight = 150;
constexpr int kViewLeft = 6, kViewRight = 466, kViewTop = 1, kViewBottom = 84;
constexpr int kEntryLeft = 38, kEntryRight = 433, kEntryTop = 90, kEntryBottom = 105;
constexpr int kSendLeft = 438, kSendRight = 468, kSendTop = 89, kSendBottom = 106;
constexpr int kFilterLeft = 3, kFilterRight = 33, kFilterTop = 89, kFilterBottom = 105;
constexpr int kTabTop = 19, kTabBottom = 36;
constexpr int kTabs[7][2] = {{3, 66}, {69, 132}, {135, 198}, {202, 265}, {269, 330}, {336, 396}, {402, 466}};
constexpr const char* kTabNames[7] = {"CHAT", "ITEMS", "SPELLS", "SKILLS", "FAITH", "SELF", "OPTIONS"};
constexpr int kFilterPopupPicture = 118, kPopupWidth = 128, kPopupHeight = 120;
constexpr int kPopupPaneLeft = 4, kPopupPaneRight = 118, kPopupPaneTop = 10, kPopupPaneBottom = 94;
constexpr int kGroupsShownPicture = 175, kGroupsHiddenPicture = 176, kToggleWidth = 15, kToggleHeight = 13;

// The test peer's templates (tools/testserver/peer_chat.cpp keeps the same numbers).
constexpr uint32_t kSpokeWordsMessage = 40;
constexpr uint32_t kSaysMessage = 41;
constexpr const char* kFallbackMessageFile = "English.LAN";

using namespace datakit::style;

Canvas DrawChatPage() {
    Canvas c(kPageWidth, kPageHeight);
    Planks(c, 0, kPageHeight);
    c.Rect(0, 0, kPageWidth, kTabTop - 2, Scale(kWood, 0.6), Scale(kWood, 0.8));
    for (int tab = 0; tab < 7; ++tab)
        ButtonFace(c, kTabs[tab][0], kTabs[tab][1], kTabTop, kTabBottom, kTabNames[tab]);
    // The chat tab is the page shown: lit.
    c.Bevel(kTabs[0][0], kTabTop, kTabs[0][1] - kTabs[0][0], kTabBottom - kTabTop, {255, 255, 220}, kGoldDeep);
    const int y = kTabBarHeight;
    Pane(c, kViewLeft, kViewRight, y + kViewTop, y + kViewBottom);
    Pane(c, kEntryLeft, kEntryRight, y + kEntryTop, y + kEntryBottom);
    ButtonFace(c, kSendLeft, kSendRight, y + kSendTop, y + kSendBottom, "SEND");
    ButtonFace(c, kFilterLeft, kFilterRight, y + kFilterTop, y + kFilterBottom, "SET");
    c.Frame(0, 0, kPageWidth, kPageHeight, kOutline);
    return c;
}

Canvas DrawFilterPopup() {
    Canvas c(kPopupWidth, kPopupHeight);
    Planks(c, 0, kPopupHeight);
    c.Frame(0, 0, kPopupWidth, kPopupHeight, kOutline);
    c.Bevel(1, 1, kPopupWidth - 2, kPopupHeight - 2, kBronzeLight, kBronzeDark);
    Pane(c, kPopupPaneLeft - 1, kPopupPaneRight + 1, kPopupPaneTop - 1, kPopupPaneBottom + 1);
    c.Text(8, kPopupPaneBottom + 8, "FILTER", 1, kGoldLight, kOutline);
    return c;
}

// A small button with an arrow: down while the groups are hidden (they open below), up while shown.
Canvas DrawToggle(bool shown) {
    Canvas c(kToggleWidth, kToggleHeight);
    c.Rect(0, 0, kToggleWidth, kToggleHeight, kBronzeLight, kBronzeDark);
    c.Bevel(0, 0, kToggleWidth, kToggleHeight, kGoldLight, kOutline);
    const double top = shown ? 9 : 4, bottom = shown ? 4 : 9;
    c.Line(3.5, top, 7.5, bottom, 1.5, kGoldLight);
    c.Line(7.5, bottom, 11.5, top, 1.5, kGoldLight);
    return c;
}

bool WriteChat(const datakit::DemoPaths& paths, std::string* error) {
    if (!datakit::SavePicture(paths.installation, kInterfaceGroup, kChatPagePicture, DrawChatPage(), "chat page", error) ||
        !datakit::SavePicture(paths.installation, kInterfaceGroup, kFilterPopupPicture, DrawFilterPopup(),
                              "chat filter popup", error) ||
        !datakit::SavePicture(paths.installation, kInterfaceGroup, kGroupsShownPicture, DrawToggle(true),
                              "players online, groups shown", error) ||
        !datakit::SavePicture(paths.installation, kInterfaceGroup, kGroupsHiddenPicture, DrawToggle(false),
                              "players online, groups hidden", error))
        return false;
    const std::string messages = platform::JoinPath(paths.installation, kFallbackMessageFile);
    if (!client::WriteMessageRecord(messages, kSpokeWordsMessage, u"$1 speaks $2 words to the village.", 0) ||
        !client::WriteMessageRecord(messages, kSaysMessage, u"$1 says: $2", 0)) {
        *error = "cannot write " + messages;
        return false;
    }
    return true;
}

}  // namespace

QUORIN_DEMO_WRITER(chat, 22, &WriteChat);
