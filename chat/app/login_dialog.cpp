/*
 * Builds the login dialog as a description of controls and runs it through the platform dialog
 * layer. A command callback enables Login, toggles the options group and checks the nickname. When
 * Login is accepted, the dialog's field texts are read back and trimmed into a copy of the initial
 * settings; the port falls back to the default when it is out of range.
 */
#include "login_dialog.h"

#include <QApplication>

#include "chat/chat_text.h"
#include "platform/dialog.h"

namespace {

// Login and Cancel take the platform's result values, so the value RunDialog returns can be
// compared with kLoginId directly; the other controls use their own ids.
enum ControlId {
    kNameId = 100,
    kServerLabelId,
    kServerId,
    kPortLabelId,
    kPortId,
    kChannelLabelId,
    kChannelId,
    kLoginId = platform::kResultOk,
    kCancelId = platform::kResultCancel,
    kOptionsId = 200,
};

constexpr char kTitle[] = "Oddwick Studios IRC Client";
constexpr char kOptionsMore[] = "Options >>";
constexpr char kOptionsLess[] = "Options <<";
constexpr size_t kMinimumNameLength = 3;
constexpr int kSmallHeight = 56;
constexpr int kLargeHeight = 120;

platform::DialogControl Make(platform::DialogControl::Kind kind, int id, const std::string& caption, int x, int y,
                             int width, int height) {
    platform::DialogControl control;
    control.kind = kind;
    control.id = id;
    control.caption = caption;
    control.x = x, control.y = y, control.width = width, control.height = height;
    return control;
}

void ShowOptions(platform::DialogDescription& dialog, bool show) {
    for (int id : {kServerLabelId, kServerId, kPortLabelId, kPortId, kChannelLabelId, kChannelId}) {
        dialog.Find(id)->visible = show;
    }
    dialog.Find(kOptionsId)->caption = show ? kOptionsLess : kOptionsMore;
    dialog.height = show ? kLargeHeight : kSmallHeight;
}

}  // namespace

std::optional<chat::ConnectionSettings> RunLoginDialog(const chat::ConnectionSettings& initial) {
    using Kind = platform::DialogControl::Kind;
    platform::DialogDescription dialog;
    dialog.title = kTitle;
    dialog.width = 220;
    dialog.height = kSmallHeight;
    dialog.controls.push_back(Make(Kind::Label, 0, "Enter your name and click Login:", 7, 7, 140, 10));
    auto name = Make(Kind::TextField, kNameId, "", 7, 19, 140, 12);
    name.text = initial.nickname;
    // With notify set, edits to the name reach onCommand under kNameId, which re-enables Login as
    // the name is typed.
    name.notify = true;
    dialog.controls.push_back(name);
    auto login = Make(Kind::Button, kLoginId, "Login", 155, 7, 55, 14);
    login.isDefault = true;
    // Login starts disabled unless the trimmed name has at least kMinimumNameLength characters; "
    // ab " trims to 2 and stays disabled.
    login.enabled = chat::Trimmed(initial.nickname).size() >= kMinimumNameLength;
    dialog.controls.push_back(login);
    dialog.controls.push_back(Make(Kind::Button, kCancelId, "Cancel", 155, 24, 55, 14));
    dialog.controls.push_back(Make(Kind::Button, kOptionsId, kOptionsMore, 155, 41, 55, 14));
    dialog.controls.push_back(Make(Kind::Label, kServerLabelId, "IRC Server:", 7, 62, 60, 10));
    auto server = Make(Kind::TextField, kServerId, "", 70, 60, 140, 12);
    server.text = initial.serverHost;
    dialog.controls.push_back(server);
    dialog.controls.push_back(Make(Kind::Label, kPortLabelId, "Port:", 7, 80, 60, 10));
    auto port = Make(Kind::TextField, kPortId, "", 70, 78, 40, 12);
    port.text = std::to_string(initial.serverPort);
    dialog.controls.push_back(port);
    dialog.controls.push_back(Make(Kind::Label, kChannelLabelId, "Channel:", 7, 98, 60, 10));
    auto channel = Make(Kind::TextField, kChannelId, "", 70, 96, 140, 12);
    channel.text = initial.channel;
    dialog.controls.push_back(channel);
    ShowOptions(dialog, false);

    // Returning true ends the dialog and false keeps it open; the name is trimmed before every
    // check.
    dialog.onCommand = [](platform::DialogDescription& d, int id) {
        const std::string nickname = chat::Trimmed(d.Find(kNameId)->text);
        switch (id) {
            case kNameId: d.Find(kLoginId)->enabled = nickname.size() >= kMinimumNameLength; return false;
            // The server field's visibility stands for the whole options group, so each click
            // flips the group to the other state.
            case kOptionsId: ShowOptions(d, !d.Find(kServerId)->visible); return false;
            case kCancelId: return true;
            case kLoginId:
                // An empty name only beeps; a name with an inner space is refused with a message,
                // and the dialog stays open in both cases.
                if (nickname.empty()) {
                    QApplication::beep();
                    return false;
                }
                if (nickname.find(' ') != std::string::npos) {
                    platform::ShowMessageBox("Oops", "Name must contain no spaces.");
                    return false;
                }
                return true;
            default: return false;
        }
    };
    if (platform::RunDialog(dialog) != kLoginId) return std::nullopt;

    // The result starts as a copy of initial, so any setting the dialog does not show keeps its
    // value.
    chat::ConnectionSettings settings = initial;
    settings.nickname = chat::Trimmed(dialog.Find(kNameId)->text);
    settings.serverHost = chat::Trimmed(dialog.Find(kServerId)->text);
    settings.channel = chat::Trimmed(dialog.Find(kChannelId)->text);
    const long portNumber = std::strtol(dialog.Find(kPortId)->text.c_str(), nullptr, 10);
    // Text that does not parse gives 0, so "abc", "0" and "70000" all become kDefaultServerPort,
    // while "8000" is kept.
    settings.serverPort = static_cast<uint16_t>(portNumber > 0 && portNumber <= 65535 ? portNumber : chat::kDefaultServerPort);
    return settings;
}
