#include "windows/language_editor/editor_window.h"

#include <cstdio>

#include "core/message_files.h"
#include "ui/draw_context.h"
#include "platform/clipboard.h"

namespace language_editor {

ui::Region RegionOf(const Place& place) {
    return ui::Region(place.x, place.x + place.width, place.y, place.y + place.height);
}

std::string MessageCaption(int32_t number) {
    char text[64];
    std::snprintf(text, sizeof text, kMessageCaptionFormat, static_cast<int>(number));
    return text;
}

namespace {

void DrawField(int32_t width, int32_t height) {
    ui::DrawBox(0, 0, width, height, kFieldColour);
    ui::DrawBevel(0, 0, width, height);
}

ui::TextStyle CentredText() {
    ui::TextStyle style;
    style.horizontalAlignment = ui::kTextAlignCentre;
    style.verticalAlignment = ui::kTextAlignCentre;
    style.wordWrap = false;
    return style;
}

}  // namespace

MessageField::MessageField(ui::Window* parent, const ui::Region& rectangle) : ui::WideEditBox(parent, rectangle) {}

void MessageField::Draw() {
    ui::Window::Draw();
    DrawField(Width(), Height());
    ui::WideEditBox::Draw();
}

FileIdField::FileIdField(ui::Window* parent, const ui::Region& rectangle)
    : ui::EditBox(parent, rectangle, kFileIdMaximumLength) {}

void FileIdField::Draw() {
    ui::Window::Draw();
    DrawField(Width(), Height());
    ui::EditBox::Draw();
}

EditorButton::EditorButton(EditorWindow* editor, const Place& place, std::string text, Action action)
    : ui::Button(editor, RegionOf(place)), caption(std::move(text)), editor_(editor), action_(action) {}

void EditorButton::Draw() {
    ui::Window::Draw();
    ui::DrawBox(0, 0, Width(), Height(), kButtonColour);
    ui::DrawBevel(0, 0, Width(), Height());
    ui::DrawText(caption, ui::Region(0, Width(), 0, Height()), CentredText());
}

void EditorButton::OnClick() { (editor_->*action_)(); }

MessageNumberBar::MessageNumberBar(ui::Window* parent, const ui::Region& rectangle)
    : ui::ScrollBar(parent, rectangle, false) {
    SetRange(0, static_cast<int32_t>(client::kMaxMessageNumber));
}

void MessageNumberBar::Draw() {
    ui::Window::Draw();
    DrawField(Width(), Height());
    // The two arrows at the ends: a press steps by one, holding repeats.
    ui::DrawBevel(0, 0, ui::kScrollArrowSize, Height());
    ui::DrawBevel(Width() - ui::kScrollArrowSize, 0, ui::kScrollArrowSize, Height());
    ui::ScrollBar::Draw();
}

EditorWindow::EditorWindow(ui::Window* parent) : ui::Window(parent, RegionOf(kEditorPlace)) {
    // Children are attached in reading order; the message field is made the front one last so that
    // typing goes to it first.
    fileCaption = new ui::Label(this, RegionOf(kFileCaptionPlace), kFileCaption);
    fileField = new FileIdField(this, RegionOf(kFileFieldPlace));
    loadButton = new EditorButton(this, kLoadPlace, kLoadText, &EditorWindow::LoadFromStart);
    numberBar = new MessageNumberBar(this, RegionOf(kNumberPlace));
    messageCaption = new ui::Label(this, RegionOf(kMessageCaptionPlace), MessageCaption(0));
    messageField = new MessageField(this, RegionOf(kMessageFieldPlace));
    saveButton = new EditorButton(this, kSavePlace, kSaveText, &EditorWindow::Save);
    clipboardButton = new EditorButton(this, kClipboardPlace, kClipboardText, &EditorWindow::PasteClipboard);
    exitButton = new EditorButton(this, kExitPlace, kExitText, &EditorWindow::RequestExit);
    fileField->nextField = messageField;
}

void EditorWindow::Tick(float) {
    // The bar moves by the pointer; whatever number it lands on is loaded.
    if (numberBar->Value() != number) {
        number = numberBar->Value();
        Load();
    }
}

void EditorWindow::Draw() {
    ui::Window::Draw();
    ui::DrawPanel(0, 0, Width(), Height());
}

std::string EditorWindow::FilePath() const {
    const std::string& id = fileField->GetText();
    // The ID names a file of the current folder; a path could reach files the editor has no
    // business creating or overwriting.
    if (id.empty() || id.find_first_of("/\\") != std::string::npos) return std::string();
    return id + kEditorFileExtension;
}

void EditorWindow::ShowNumber() { messageCaption->text = MessageCaption(number); }

void EditorWindow::ChooseNumber(int32_t newNumber) {
    numberBar->SetTarget(static_cast<float>(newNumber));
    number = numberBar->Value();
    Load();
}

void EditorWindow::LoadFromStart() { ChooseNumber(0); }

void EditorWindow::Load() {
    client::MessageRecord record;
    const std::string path = FilePath();
    // A file that cannot be opened leaves the fields empty.
    if (!path.empty() && !client::LoadMessageRecord(path, static_cast<uint32_t>(number), &record))
        record = client::MessageRecord{};
    messageField->SetText(record.text);
    messageField->attribute = record.attribute;
    ShowNumber();
}

void EditorWindow::Save() {
    const std::string path = FilePath();
    if (path.empty()) return;
    client::WriteMessageRecord(path, static_cast<uint32_t>(number), messageField->GetText(), messageField->attribute);
}

void EditorWindow::PasteClipboard() {
    // Each byte of the 8-bit text becomes the character of the same number.
    std::u16string text;
    for (char byte : platform::ClipboardText()) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    messageField->SetText(text);
}

}  // namespace language_editor
