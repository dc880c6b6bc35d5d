// The language-file editor's window: it covers the screen and holds the file's ID name, the message
// number, the message with its attribute value, and the Load, Save, Clipboard and Exit buttons.
// Records are read and written through the client's message-file code, one record per action, the
// file opened and closed each time so a translator can switch files freely.
#pragma once

#include <cstdint>
#include <string>

#include "ui/controls.h"
#include "ui/edit_box.h"
#include "ui/scroll.h"

namespace language_editor {

struct Place {
    int32_t x, y, width, height;
};

inline constexpr Place kEditorPlace{0, 0, 640, 480};
inline constexpr Place kFileCaptionPlace{8, 8, 624, 16};
inline constexpr Place kFileFieldPlace{8, 24, 544, 20};
inline constexpr Place kLoadPlace{580, 24, 34, 20};
inline constexpr Place kNumberPlace{8, 144, 624, 16};
inline constexpr Place kMessageCaptionPlace{8, 96, 624, 16};
inline constexpr Place kMessageFieldPlace{8, 112, 544, 20};
inline constexpr Place kSavePlace{400, 177, 64, 20};
inline constexpr Place kClipboardPlace{480, 177, 64, 20};
inline constexpr Place kExitPlace{480, 440, 132, 20};

inline constexpr const char* kFileCaption = "Type the language file ID name below:";
inline constexpr const char* kMessageCaptionFormat = "And type your message for msg ID #%d.";
inline constexpr const char* kLoadText = "Load";
inline constexpr const char* kSaveText = "Save";
inline constexpr const char* kClipboardText = "Clipboard";
inline constexpr const char* kExitText = "Exit Editor";
// The editor's files carry the extension in capitals, as the fall-back file does.
inline constexpr const char* kEditorFileExtension = ".LAN";
// A file ID is a name, never a path: the longest name a folder entry may have, less the extension.
inline constexpr int32_t kFileIdMaximumLength = 251;

inline constexpr uint32_t kFieldColour = 0x000000;  // 0x00RRGGBB
inline constexpr uint32_t kButtonColour = 0x203040;

ui::Region RegionOf(const Place& place);

// The message being edited: its 16-bit text, with the record's attribute value kept beside it so a
// save writes back what was loaded.
class MessageField : public ui::WideEditBox {
public:
    MessageField(ui::Window* parent, const ui::Region& rectangle);
    void Draw() override;

    uint32_t attribute = 0;
};

class FileIdField : public ui::EditBox {
public:
    FileIdField(ui::Window* parent, const ui::Region& rectangle);
    void Draw() override;
};

class EditorWindow;

// A captioned button that calls one of the editor's actions.
class EditorButton : public ui::Button {
public:
    using Action = void (EditorWindow::*)();
    EditorButton(EditorWindow* editor, const Place& place, std::string caption, Action action);
    void Draw() override;
    void OnClick() override;

    std::string caption;

private:
    EditorWindow* editor_;
    Action action_;
};

// Chooses the message number; the editor loads the record whenever it changes.
class MessageNumberBar : public ui::ScrollBar {
public:
    MessageNumberBar(ui::Window* parent, const ui::Region& rectangle);
    void Draw() override;
};

class EditorWindow : public ui::Window {
public:
    explicit EditorWindow(ui::Window* parent);

    void Tick(float seconds) override;
    void Draw() override;

    // The buttons' actions.
    void LoadFromStart();  // message number 0, then Load
    void Load();           // the current record into the message field
    void Save();           // the message field into the current record
    void PasteClipboard(); // the clipboard's 8-bit text, each byte one character
    void RequestExit() { exitRequested = true; }

    // Moves to another message number and loads it.
    void ChooseNumber(int32_t number);
    // The file the ID names ("<ID>.LAN" in the current folder), or empty when the ID is empty or
    // names a path.
    std::string FilePath() const;

    int32_t number = 0;
    bool exitRequested = false;

    ui::Label* fileCaption = nullptr;
    FileIdField* fileField = nullptr;
    EditorButton* loadButton = nullptr;
    MessageNumberBar* numberBar = nullptr;
    ui::Label* messageCaption = nullptr;
    MessageField* messageField = nullptr;
    EditorButton* saveButton = nullptr;
    EditorButton* clipboardButton = nullptr;
    EditorButton* exitButton = nullptr;

private:
    void ShowNumber();
};

// "And type your message for msg ID #<number>."
std::string MessageCaption(int32_t number);

}  // namespace language_editor
