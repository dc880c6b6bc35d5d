#include "windows/editor/editor_windows.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "data/game_data.h"
#include "ui/controls.h"
#include "ui/desktop.h"
#include "ui/draw_context.h"
#include "ui/edit_box.h"
#include "ui/scroll.h"

namespace editor {
namespace {

constexpr uint32_t kButtonColour = 0x203040;
constexpr uint32_t kChosenColour = 0x4080C0;
constexpr uint32_t kWindowColour = 0x101820;
constexpr int32_t kFloorGroup = 1, kWallGroup = 3;

ui::Region Box(int32_t x, int32_t y, int32_t w, int32_t h) { return ui::Region(x, x + w, y, y + h); }

ui::TextStyle Centred() {
    ui::TextStyle style;
    style.horizontalAlignment = ui::kTextAlignCentre;
    style.verticalAlignment = ui::kTextAlignCentre;
    style.wordWrap = false;
    return style;
}

// A plain window with a dark background, which stays where it is put.
class EditorFrame : public ui::FrameWindow {
public:
    EditorFrame(ui::Window* parent, const ui::Region& area) : ui::FrameWindow(parent, area) { movable = false; }
    void Draw() override {
        ui::Window::Draw();
        ui::DrawBox(0, 0, Width(), Height(), kWindowColour);
        ui::DrawBevel(0, 0, Width(), Height());
    }
};

// A button with its caption; `chosen` shows it lit.
class CaptionButton : public ui::Button {
public:
    CaptionButton(ui::Window* parent, const ui::Region& area, std::string caption, std::function<void()> action)
        : ui::Button(parent, area), caption(std::move(caption)), action(std::move(action)) {}
    void Draw() override {
        ui::Window::Draw();
        ui::DrawBox(0, 0, Width(), Height(), chosen ? kChosenColour : kButtonColour);
        ui::DrawBevel(0, 0, Width(), Height());
        ui::DrawText(caption, ui::Region(0, Width(), 0, Height()), Centred());
    }
    void OnClick() override {
        if (action) action();
    }
    std::string caption;
    std::function<void()> action;
    bool chosen = false;
};

// A slider: the scroll bar with a visible track.
class Slider : public ui::ScrollBar {
public:
    Slider(ui::Window* parent, const ui::Region& area, bool vertical) : ui::ScrollBar(parent, area, vertical) {}
    void Draw() override {
        ui::Window::Draw();
        ui::DrawBox(0, 0, Width(), Height(), kButtonColour);
        ui::DrawBevel(0, 0, Width(), Height());
        ui::ScrollBar::Draw();
    }
    void Show(int32_t value) {
        target = shown = static_cast<float>(value);
        last = value;
    }
    // The value when the user moved it since the last look; -1 otherwise.
    int32_t Moved() {
        const int32_t v = Value();
        if (v == last) return -1;
        last = v;
        return v;
    }
    int32_t last = -1;
};

// The brush preview: the chosen floor or wall frame.
class Preview : public ui::Window {
public:
    Preview(ui::Window* parent, const ui::Region& area, MapEditor& editor) : ui::Window(parent, area), editor(editor) {}
    void Draw() override {
        ui::Window::Draw();
        const Tool tool = editor.CurrentTool();
        if (tool == Tool::kFloor1 || tool == Tool::kFloor2) {
            const client::data::Floor* floor = client::data::FloorById(editor.Index());
            const int32_t h = floor != nullptr && floor->imageHeight > 0 ? floor->imageHeight : 32;
            ui::DrawBlit(20, 8, 64, h, (editor.Variant() & 3) * 64, 0, kFloorGroup, editor.Index(), ui::kBlitKeyed, 0);
        } else if (tool == Tool::kWall1 || tool == Tool::kWall2) {
            const client::data::Wall* wall = client::data::WallById(editor.Index());
            if (wall == nullptr) return;
            const int32_t w = wall->width > 0 ? wall->width : client::data::kDefaultWallWidth;
            const int32_t h = wall->height > 0 ? wall->height : client::data::kDefaultWallHeight;
            ui::DrawBlit(0, 0, std::min(w, Width()), std::min(h, Height()), editor.Variant() * w, 0, kWallGroup, editor.Index(),
                         ui::kBlitKeyed, 0);
        }
    }
    MapEditor& editor;
};

class ToolWindow;
class BrushBar;
ToolWindow* toolWindow = nullptr;
BrushBar* brushBar = nullptr;
ui::Window* questionWindow = nullptr;

class ToolWindow : public EditorFrame {
public:
    ToolWindow(ui::Window* parent, MapEditor& editor)
        : EditorFrame(parent, Box(kToolWindowX, kToolWindowY, kToolWindowWidth, kToolWindowHeight)), editor(editor) {
        toolButton = new CaptionButton(this, Box(0, 0, 120, 16), "", [this] { NextTool(); });
        status = new ui::Label(this, Box(2, 17, 100, 16), "");
        indexSlider = new Slider(this, Box(104, 35, 16, 173), true);
        variantSlider = new Slider(this, Box(0, 208, 104, 16), false);
        new Preview(this, Box(0, 64, 104, 144), editor);
        static constexpr std::array<const char*, 4> kSizes{"Draw 1x1", "Draw 3x3", "Draw 5x5", "Draw 7x7"};
        for (int32_t k = 0; k < 4; ++k)
            sizes[static_cast<size_t>(k)] =
                new CaptionButton(this, Box(0, 224 + 16 * k, 104, 16), kSizes[static_cast<size_t>(k)], [this, k] { this->editor.ChooseRadius(k); });
        new CaptionButton(this, Box(0, 288, 120, 32), "Upload", [this] { this->editor.Upload(); });
        levelSlider = new Slider(this, Box(104, 224, 16, 64), true);
        levelSlider->SetRange(0, kLastLevel);
        Refresh();
    }
    ~ToolWindow() override {
        if (toolWindow == this) toolWindow = nullptr;
    }
    void NextTool() {
        const auto it = std::find(kTools.begin(), kTools.end(), editor.CurrentTool());
        size_t n = static_cast<size_t>(it - kTools.begin());
        n = ui::LastButtons() == ui::kRightButton ? (n + kTools.size() - 1) % kTools.size() : (n + 1) % kTools.size();
        editor.ChooseTool(kTools[n]);
    }
    // The controls show the editor's choices; a slider the user moved changes them.
    void Refresh() {
        indexSlider->SetRange(editor.CurrentTool() == Tool::kProperties || editor.CurrentTool() == Tool::kTerrainHeight ? 0 : 1,
                              editor.IndexLimit());
        variantSlider->SetRange(0, editor.VariantLimit());
        indexSlider->Show(editor.Index());
        variantSlider->Show(editor.Variant());
        levelSlider->Show(editor.Level());
        shownRevision = editor.Revision();
        shownTool = editor.CurrentTool();
    }
    void Tick(float) override {
        if (editor.Revision() != shownRevision || editor.CurrentTool() != shownTool) Refresh();
        if (const int32_t v = indexSlider->Moved(); v >= 0) editor.ChooseIndex(v);
        if (const int32_t v = variantSlider->Moved(); v >= 0) editor.ChooseVariant(v);
        if (const int32_t v = levelSlider->Moved(); v >= 0) editor.ChooseLevel(v);
        toolButton->caption = ToolName(editor.CurrentTool());
        status->text = "#" + std::to_string(editor.Index()) + " v" + std::to_string(editor.Variant()) + " L" +
                       std::to_string(editor.Level());
        for (size_t k = 0; k < sizes.size(); ++k) sizes[k]->chosen = static_cast<int32_t>(k) == editor.Radius();
    }

    MapEditor& editor;
    CaptionButton* toolButton = nullptr;
    ui::Label* status = nullptr;
    Slider* indexSlider = nullptr;
    Slider* variantSlider = nullptr;
    Slider* levelSlider = nullptr;
    std::array<CaptionButton*, 4> sizes{};
    uint32_t shownRevision = 0;
    Tool shownTool = Tool::kFloor1;
};

// A recent brush's picture: the floor (64 x 32) or the wall frame; a click chooses the brush.
class RecentButton : public ui::Button {
public:
    RecentButton(ui::Window* parent, const ui::Region& area, MapEditor& editor, int32_t slot)
        : ui::Button(parent, area), editor(editor), slot(slot) {}
    void Draw() override {
        ui::Window::Draw();
        ui::DrawBox(0, 0, Width(), Height(), kButtonColour);
        const Brush& b = editor.Recent()[static_cast<size_t>(slot)];
        if (b.kind == 0 || b.kind == 1) {
            ui::DrawBlit(0, 0, 64, 32, (b.variant & 3) * 64, 0, kFloorGroup, b.index, ui::kBlitKeyed, 0);
        } else if (b.kind == 2 || b.kind == 3) {
            const client::data::Wall* wall = client::data::WallById(b.index);
            if (wall == nullptr) return;
            const int32_t w = wall->width > 0 ? wall->width : client::data::kDefaultWallWidth;
            const int32_t h = wall->height > 0 ? wall->height : client::data::kDefaultWallHeight;
            ui::DrawBlit(0, 0, std::min(w, Width()), std::min(h, Height()), b.variant * w, 0, kWallGroup, b.index, ui::kBlitKeyed, 0);
        }
    }
    void OnClick() override { editor.ChooseRecent(slot); }
    MapEditor& editor;
    int32_t slot;
};

class BrushBar : public EditorFrame {
public:
    BrushBar(ui::Window* parent, MapEditor& editor)
        : EditorFrame(parent, Box(kBrushBarX, kBrushBarY, kBrushBarWidth, kBrushBarHeight)), editor(editor) {
        ui::TextStyle style = Centred();
        for (int32_t k = 0; k < kRecentSlots; ++k) {
            labels[static_cast<size_t>(k)] = new ui::Label(this, Box(32 + 72 * k, 0, 64, 16), "- - -", style);
            new RecentButton(this, Box(32 + 72 * k, 16, 64, 128), editor, k);
        }
    }
    ~BrushBar() override {
        if (brushBar == this) brushBar = nullptr;
    }
    void Tick(float) override {
        for (size_t k = 0; k < labels.size(); ++k) labels[k]->text = BrushLabel(editor.Recent()[k]);
    }
    MapEditor& editor;
    std::array<ui::Label*, kRecentSlots> labels{};
};

class Field : public ui::EditBox {
public:
    Field(ui::Window* parent, const ui::Region& area, int32_t length) : ui::EditBox(parent, area, length) {}
    void Draw() override {
        ui::Window::Draw();
        ui::DrawBox(0, 0, Width(), Height(), 0x000000);
        ui::DrawBevel(0, 0, Width(), Height());
        ui::EditBox::Draw();
    }
};

class QuestionWindow : public EditorFrame {
public:
    QuestionWindow(ui::Window* parent, MapEditor& editor, PropertyQuestion question)
        : EditorFrame(parent, question == PropertyQuestion::kWarp ? Box(200, 120, 200, 130) : Box(170, 140, 300, 80)),
          editor(editor), question(question) {
        if (question == PropertyQuestion::kWarp) {
            static constexpr std::array<const char*, 4> kNames{"MAP", "X", "Y", "Z"};
            for (int32_t k = 0; k < 4; ++k) {
                new ui::Label(this, Box(8, 8 + 22 * k, 40, 18), kNames[static_cast<size_t>(k)]);
                fields.push_back(new Field(this, Box(50, 8 + 22 * k, 140, 18), 6));
            }
        } else {
            new ui::Label(this, Box(8, 6, 284, 18), QuestionText(question));
            fields.push_back(new Field(this, Box(8, 26, 284, 18), question == PropertyQuestion::kScriptName ? 11 : 6));
        }
        new CaptionButton(this, Box(Width() / 2 - 40, Height() - 28, 80, 22), "Okay", [this] { Okay(); });
        ui::Activate(fields.front());
    }
    ~QuestionWindow() override {
        if (questionWindow == this) questionWindow = nullptr;
    }
    void Okay() {
        PropertyAnswers answers;
        if (question == PropertyQuestion::kWarp) {
            answers.map = fields[0]->GetText();
            answers.x = fields[1]->GetText();
            answers.y = fields[2]->GetText();
            answers.z = fields[3]->GetText();
        } else {
            answers.text = fields[0]->GetText();
        }
        if (editor.AnswerQuestion(answers)) ui::Close(this);
    }
    MapEditor& editor;
    PropertyQuestion question;
    std::vector<Field*> fields;
};

}  // namespace

void OpenEditorWindows(MapEditor& editor) {
    CloseEditorWindows();
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return;
    brushBar = new BrushBar(desktop, editor);
    toolWindow = new ToolWindow(desktop, editor);
}

void CloseEditorWindows() {
    for (ui::Window* w : {static_cast<ui::Window*>(toolWindow), static_cast<ui::Window*>(brushBar), questionWindow})
        if (w != nullptr) ui::Close(w);
    toolWindow = nullptr;
    brushBar = nullptr;
    questionWindow = nullptr;
}

bool EditorWindowsOpen() { return toolWindow != nullptr; }

void AskPropertyQuestion(MapEditor& editor, int32_t entry, PropertyQuestion question) {
    (void)entry;
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr || question == PropertyQuestion::kNone) return;
    if (questionWindow != nullptr) ui::Close(questionWindow);
    questionWindow = new QuestionWindow(desktop, editor, question);
}

bool OverEditorWindow(int32_t x, int32_t y) {
    for (ui::Window* w : {static_cast<ui::Window*>(toolWindow), static_cast<ui::Window*>(brushBar), questionWindow})
        if (w != nullptr && !w->closePending && x >= w->left && x < w->right && y >= w->top && y < w->bottom) return true;
    return false;
}

}  // namespace editor
