/*
 * Builds the map editor's windows on the desktop: a tool window with sliders and brush-size
 * buttons, a bar of recent brushes, a property question box, a spawn window with its monster list,
 * and a script field window. The windows that tick read the editor objects they were given each
 * tick and hand the user's changes back, using revision or change counters to decide when to
 * reload their controls. File-scope pointers hold the one open instance of each window; the open
 * and toggle functions close an earlier instance first, and each destructor clears its pointer
 * only if it still names that window.
 */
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
#include "ui/text_list.h"

namespace editor {
namespace {

constexpr uint32_t kButtonColour = 0x203040;
constexpr uint32_t kChosenColour = 0x4080C0;
constexpr uint32_t kWindowColour = 0x101820;
constexpr int32_t kFloorGroup = 1, kWallGroup = 3;

// Region takes the horizontal bounds first, then the vertical ones; e.g. Box(0, 208, 104, 16)
// gives left 0, right 104, top 208, bottom 224.
ui::Region Box(int32_t x, int32_t y, int32_t w, int32_t h) { return ui::Region(x, x + w, y, y + h); }

// One-line text centred both ways, used for button captions and the brush bar's labels.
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
    // Editor frames cannot be dragged, so the fixed layout positions stay valid.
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
    // An empty action makes the click do nothing.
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
    // Sets both positions at once so the bar jumps straight to the value, and records it in `last`
    // so Moved does not report this change made by code as a user move.
    void Show(int32_t value) {
        target = shown = static_cast<float>(value);
        last = value;
    }
    // The value when the user moved it since the last look; -1 otherwise.
    int32_t Moved() {
        // E.g. last 3 and Value 5 returns 5 and stores 5, so the next call returns -1 until the
        // bar moves again. Because -1 is the "not moved" answer, slider ranges must start at 0 or
        // above, as all of them here do.
        const int32_t v = Value();
        if (v == last) return -1;
        last = v;
        return v;
    }
    // Starting at -1 makes the first Moved report the current value if Show was never called.
    int32_t last = -1;
};

// The brush preview: the chosen floor or wall frame.
class Preview : public ui::Window {
public:
    Preview(ui::Window* parent, const ui::Region& area, MapEditor& editor) : ui::Window(parent, area), editor(editor) {}
    void Draw() override {
        ui::Window::Draw();
        const Tool tool = editor.CurrentTool();
        // Floor frames are 64 wide and sit side by side: the source x is (variant & 3) * 64, so
        // variant 6 reads from x 128. The height falls back to 32 when the floor is unknown or its
        // image height is not positive.
        if (tool == Tool::kFloor1 || tool == Tool::kFloor2) {
            const client::data::Floor* floor = client::data::FloorById(editor.Index());
            const int32_t h = floor != nullptr && floor->imageHeight > 0 ? floor->imageHeight : 32;
            ui::DrawBlit(20, 8, 64, h, (editor.Variant() & 3) * 64, 0, kFloorGroup, editor.Index(), ui::kBlitKeyed, 0);
        } else if (tool == Tool::kWall1 || tool == Tool::kWall2) {
            const client::data::Wall* wall = client::data::WallById(editor.Index());
            // An unknown wall draws nothing over the preview.
            if (wall == nullptr) return;
            // Wall sizes fall back to the defaults when not positive; frame n starts at n * w, and
            // the blit is clipped to the preview's size.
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
// One instance of each window at a time; the destructors set these back to null.
ToolWindow* toolWindow = nullptr;
BrushBar* brushBar = nullptr;
ui::Window* questionWindow = nullptr;

class ToolWindow : public EditorFrame {
public:
    ToolWindow(ui::Window* parent, MapEditor& editor)
        : EditorFrame(parent, Box(kToolWindowX, kToolWindowY, kToolWindowWidth, kToolWindowHeight)), editor(editor) {
        // The tool button cycles through the tools on each click.
        toolButton = new CaptionButton(this, Box(0, 0, 120, 16), "", [this] { NextTool(); });
        status = new ui::Label(this, Box(2, 17, 100, 16), "");
        indexSlider = new Slider(this, Box(104, 35, 16, 173), true);
        variantSlider = new Slider(this, Box(0, 208, 104, 16), false);
        new Preview(this, Box(0, 64, 104, 144), editor);
        // Four size buttons stacked 16 pixels apart from y 224; button k chooses radius k, so
        // radius 0 is 1x1 and 3 is 7x7.
        static constexpr std::array<const char*, 4> kSizes{"Draw 1x1", "Draw 3x3", "Draw 5x5", "Draw 7x7"};
        for (int32_t k = 0; k < 4; ++k)
            sizes[static_cast<size_t>(k)] =
                new CaptionButton(this, Box(0, 224 + 16 * k, 104, 16), kSizes[static_cast<size_t>(k)], [this, k] { this->editor.ChooseRadius(k); });
        new CaptionButton(this, Box(0, 288, 120, 32), "Upload", [this] { this->editor.Upload(); });
        levelSlider = new Slider(this, Box(104, 224, 16, 64), true);
        levelSlider->SetRange(0, kLastLevel);
        // Loads the slider ranges and positions before the first tick, so Moved does not report
        // them as user changes.
        Refresh();
    }
    ~ToolWindow() override {
        // Cleared only when the pointer still names this window, so a newer window that replaced
        // it stays tracked.
        if (toolWindow == this) toolWindow = nullptr;
    }
    void NextTool() {
        // A right click steps backwards, any other click forwards, wrapping at both ends; with
        // five tools, going back from index 0 gives (0 + 5 - 1) % 5 = 4. A tool not in kTools
        // gives n equal to the size, so a forward step lands on index 1.
        const auto it = std::find(kTools.begin(), kTools.end(), editor.CurrentTool());
        size_t n = static_cast<size_t>(it - kTools.begin());
        n = ui::LastButtons() == ui::kRightButton ? (n + kTools.size() - 1) % kTools.size() : (n + 1) % kTools.size();
        editor.ChooseTool(kTools[n]);
    }
    // The controls show the editor's choices; a slider the user moved changes them.
    void Refresh() {
        // The index range starts at 0 for the properties and terrain-height tools and at 1 for the
        // rest; the range is set before Show so the new value falls inside it.
        indexSlider->SetRange(editor.CurrentTool() == Tool::kProperties || editor.CurrentTool() == Tool::kTerrainHeight ? 0 : 1,
                              editor.IndexLimit());
        variantSlider->SetRange(0, editor.VariantLimit());
        indexSlider->Show(editor.Index());
        variantSlider->Show(editor.Variant());
        levelSlider->Show(editor.Level());
        // Remembering the revision and tool lets Tick reload only when the editor changed.
        shownRevision = editor.Revision();
        shownTool = editor.CurrentTool();
    }
    void Tick(float) override {
        // Reloading before reading the sliders matters: Show resets each slider's `last`, so
        // values the editor just set are not echoed back to it as moves.
        if (editor.Revision() != shownRevision || editor.CurrentTool() != shownTool) Refresh();
        if (const int32_t v = indexSlider->Moved(); v >= 0) editor.ChooseIndex(v);
        if (const int32_t v = variantSlider->Moved(); v >= 0) editor.ChooseVariant(v);
        if (const int32_t v = levelSlider->Moved(); v >= 0) editor.ChooseLevel(v);
        toolButton->caption = ToolName(editor.CurrentTool());
        status->text = "#" + std::to_string(editor.Index()) + " v" + std::to_string(editor.Variant()) + " L" +
                       std::to_string(editor.Level());
        // Lights only the size button whose index equals the editor's radius.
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
        // The slot was fixed at creation from 0 to kRecentSlots - 1, so it stays inside Recent().
        const Brush& b = editor.Recent()[static_cast<size_t>(slot)];
        // Kinds 0 and 1 show as floor pictures and 2 and 3 as wall frames; any other kind shows
        // only the background.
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
            // Slots sit 72 pixels apart from x 32, so slot 2 starts at x 176; each has a 64 x 16
            // label above a 64 x 128 picture button.
            labels[static_cast<size_t>(k)] = new ui::Label(this, Box(32 + 72 * k, 0, 64, 16), "- - -", style);
            new RecentButton(this, Box(32 + 72 * k, 16, 64, 128), editor, k);
        }
    }
    ~BrushBar() override {
        if (brushBar == this) brushBar = nullptr;
    }
    void Tick(float) override {
        // The labels are rebuilt from the recent brushes every tick, so a new brush shows up
        // without a notice from the editor.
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
        // A black fill under the text, with the bevel, marks the box as a place to type.
        ui::DrawBox(0, 0, Width(), Height(), 0x000000);
        ui::DrawBevel(0, 0, Width(), Height());
        ui::EditBox::Draw();
    }
};

class QuestionWindow : public EditorFrame {
public:
    // The warp question gets a taller 200 x 130 window for its four fields; every other question
    // gets 300 x 80 with one field.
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
            // A script name gets a field length of 11, every other single answer 6.
            fields.push_back(new Field(this, Box(8, 26, 284, 18), question == PropertyQuestion::kScriptName ? 11 : 6));
        }
        // The Okay button is centred along the bottom: an 80-wide button placed at Width() / 2 -
        // 40.
        new CaptionButton(this, Box(Width() / 2 - 40, Height() - 28, 80, 22), "Okay", [this] { Okay(); });
        // Both branches add at least one field, so front() always has a field to focus.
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
        // The window stays open when the editor rejects the answers, so the user can correct them.
        if (editor.AnswerQuestion(answers)) ui::Close(this);
    }
    MapEditor& editor;
    PropertyQuestion question;
    std::vector<Field*> fields;
};

class SpawnWindow;
class ScriptWindow;
SpawnWindow* spawnWindow = nullptr;
ScriptWindow* scriptWindow = nullptr;
ui::Window* monsterList = nullptr;

class MonsterList : public ui::TextList {
public:
    MonsterList(ui::Window* parent, const ui::Region& area, std::function<void(const std::string&)> chosen)
        : ui::TextList(parent, area), chosen(std::move(chosen)) {
        for (const std::string& line : MonsterListLines()) AddLine(line);
    }
    void OnSelect(int32_t index) override {
        // Only an index inside the list passes its text on, but any selection closes the list.
        if (index >= 0 && index < Count() && chosen) chosen(Entry(index).text);
        if (monsterList != nullptr) ui::Close(monsterList);
    }
    std::function<void(const std::string&)> chosen;
};

class ListFrame : public EditorFrame {
public:
    using EditorFrame::EditorFrame;
    // The list's frame is what monsterList names, so its destructor clears that pointer however
    // the list gets closed.
    ~ListFrame() override {
        if (monsterList == this) monsterList = nullptr;
    }
};

class SpawnWindow : public EditorFrame {
public:
    SpawnWindow(ui::Window* parent, SpawnEditor& spawn, std::function<int32_t()> map,
                std::function<void(int32_t*, int32_t*)> ownPosition, std::function<uint32_t()> now)
        : EditorFrame(parent, Box(320, 0, 320, 320)), spawn(spawn), map(std::move(map)), ownPosition(std::move(ownPosition)),
          now(std::move(now)) {
        // One slider position per spawn slot, from 0 to kSpawnSlots - 1.
        slotSlider = new Slider(this, Box(204, 0, 16, 225), true);
        slotSlider->SetRange(0, kSpawnSlots - 1);
        slotLabel = new ui::Label(this, Box(224, 4, 90, 16), "");
        new ui::Label(this, Box(5, 7, 25, 18), "X:");
        new ui::Label(this, Box(5, 27, 25, 18), "Y:");
        x = new Field(this, Box(30, 5, 145, 20), 6);
        y = new Field(this, Box(30, 25, 145, 20), 6);
        // Typed fields are pulled first so the editor assigns with them; without a position
        // callback the position passed is 0, 0.
        new CaptionButton(this, Box(30, 45, 145, 30), "Assign", [this] {
            Pull();
            int32_t px = 0, py = 0;
            if (this->ownPosition) this->ownPosition(&px, &py);
            this->spawn.Assign(px, py);
        });
        new ui::Label(this, Box(5, 82, 45, 18), "Mons:");
        monster = new ui::Label(this, Box(50, 80, 125, 20), kNoMonster);
        new CaptionButton(this, Box(30, 100, 145, 30), "Select", [this] { OpenMonsterList(); });
        new ui::Label(this, Box(5, 135, 45, 16), "SDelay:");
        new ui::Label(this, Box(5, 151, 45, 16), "Region:");
        delay = new Slider(this, Box(50, 135, 125, 16), false);
        delay->SetRange(0, kLastDelay);
        region = new Slider(this, Box(50, 151, 125, 16), false);
        region->SetRange(0, kLastRegion);
        values = new ui::Label(this, Box(178, 135, 26, 32), "");
        new CaptionButton(this, Box(5, 181, 190, 30), "Save", [this] {
            Pull();
            // Map 0 is used when no map callback was given.
            this->spawn.Save(this->map ? this->map() : 0);
        });
        new CaptionButton(this, Box(5, 211, 190, 30), "Copy", [this] {
            Pull();
            this->spawn.Copy();
        });
        // Paste pulls nothing first; the pasted values come back to the window through the change
        // counter in Tick.
        new CaptionButton(this, Box(5, 241, 190, 30), "Paste", [this] { this->spawn.Paste(); });
        new ui::Label(this, Box(5, 279, 45, 18), "Script:");
        script = new Field(this, Box(50, 277, 175, 20), static_cast<int32_t>(kNameBytes));
        new ui::Label(this, Box(230, 279, 40, 18), "Flags:");
        flags = new Field(this, Box(270, 277, 45, 20), 5);
        // Fills the controls from the editor before the window is first shown.
        Push();
    }
    ~SpawnWindow() override {
        if (spawnWindow == this) spawnWindow = nullptr;
        spawn.Close();
    }
    // The fields typed into the window go to the editor; what the editor changed comes back.
    void Pull() {
        SpawnFields& f = spawn.Fields();
        f.x = x->GetText();
        f.y = y->GetText();
        // The monster comes from the label, which only the monster list sets, not from typing.
        f.monster = monster->text;
        f.script = script->GetText();
        f.flags = flags->GetText();
        f.delay = delay->Value();
        f.region = region->Value();
    }
    void Push() {
        const SpawnFields& f = spawn.Fields();
        x->SetText(f.x);
        y->SetText(f.y);
        monster->text = f.monster;
        script->SetText(f.script);
        flags->SetText(f.flags);
        delay->Show(f.delay);
        region->Show(f.region);
        // Recording the counter keeps Tick from reloading the fields and wiping what the user is
        // typing until the editor changes again.
        shownChanges = spawn.Changes();
    }
    void OpenMonsterList() {
        // Only one monster list stays open; opening again closes the earlier one.
        if (monsterList != nullptr) ui::Close(monsterList);
        ui::Window* desktop = ui::GetDesktop();
        if (desktop == nullptr) return;
        monsterList = new ListFrame(desktop, Box(0, 0, 160, 200));
        new MonsterList(monsterList, Box(4, 4, 152, 192), [](const std::string& line) {
            // Goes through spawnWindow rather than a captured window, so a choice made after the
            // spawn window closed writes nothing.
            if (spawnWindow != nullptr) spawnWindow->monster->text = line;
        });
    }
    void Tick(float) override {
        // Editor changes are loaded before the slot is read, so the window shows the current
        // slot's data.
        if (spawn.Changes() != shownChanges) Push();
        const int32_t slot = slotSlider->Value();
        // Moving the slot slider switches slots with the current map and time; otherwise the
        // editor just ticks with them, and 0 stands in for either when its callback is missing.
        if (slot != spawn.Slot()) spawn.ChooseSlot(slot, map ? map() : 0, now ? now() : 0);
        else spawn.Tick(map ? map() : 0, now ? now() : 0);
        slotLabel->text = "Slot " + std::to_string(spawn.Slot());
        // The delay and region values show on two lines beside their sliders.
        values->text = std::to_string(delay->Value()) + "\n" + std::to_string(region->Value());
    }

    SpawnEditor& spawn;
    std::function<int32_t()> map;
    std::function<void(int32_t*, int32_t*)> ownPosition;
    std::function<uint32_t()> now;
    Slider* slotSlider = nullptr;
    ui::Label* slotLabel = nullptr;
    Field* x = nullptr;
    Field* y = nullptr;
    ui::Label* monster = nullptr;
    Slider* delay = nullptr;
    Slider* region = nullptr;
    ui::Label* values = nullptr;
    Field* script = nullptr;
    Field* flags = nullptr;
    uint32_t shownChanges = 0;
};

class ScriptWindow : public EditorFrame {
public:
    ScriptWindow(ui::Window* parent, ScriptEditor& editor) : EditorFrame(parent, Box(0, 0, 176, 320)), editor(editor) {
        for (int32_t k = 0; k < kScriptFieldCount; ++k) {
            new ui::Label(this, Box(8, 8 + 16 * k, 48, 16), kScriptFieldLabels[static_cast<size_t>(k)]);
            // Fields up to kSpeakerName get length 24, the rest 6.
            fields[static_cast<size_t>(k)] = new Field(this, Box(64, 8 + 16 * k, 96, 16), k <= kSpeakerName ? 24 : 6);
        }
        // Load and Save pull the typed fields first; New and Script do not, and their results
        // reach the fields through the change counter.
        const std::array<std::pair<const char*, std::function<void()>>, 5> buttons{{
            {"New", [this] { this->editor.New(); }},
            {"Load", [this] { Pull(); this->editor.Load(); }},
            {"Save", [this] { Pull(); this->editor.Save(); }},
            {"Script", [this] { this->editor.EditScript(); }},
            {"Close", [this] { ui::Close(this); }},
        }};
        // The five buttons stack 24 pixels apart from y 168.
        for (size_t k = 0; k < buttons.size(); ++k)
            new CaptionButton(this, Box(8, 168 + 24 * static_cast<int32_t>(k), 152, 20), buttons[k].first, buttons[k].second);
        Push();
    }
    ~ScriptWindow() override {
        if (scriptWindow == this) scriptWindow = nullptr;
        editor.Close();
    }
    void Pull() {
        // Field k pairs with the editor's field k; both hold kScriptFieldCount entries.
        for (size_t k = 0; k < fields.size(); ++k) editor.Fields()[k] = fields[k]->GetText();
    }
    void Push() {
        for (size_t k = 0; k < fields.size(); ++k) fields[k]->SetText(editor.Fields()[k]);
        shownChanges = editor.Changes();
    }
    void Tick(float) override {
        if (editor.Changes() != shownChanges) Push();
    }
    ScriptEditor& editor;
    std::array<Field*, kScriptFieldCount> fields{};
    uint32_t shownChanges = 0;
};

}  // namespace

void ToggleSpawnWindow(SpawnEditor& spawn, std::function<int32_t()> map, std::function<void(int32_t*, int32_t*)> ownPosition,
                       std::function<uint32_t()> now) {
    // A second toggle closes the window, any monster list, and the editor. The pointer is cleared
    // at once because a closed window can still exist with closePending set, and the next toggle
    // must open a fresh one.
    if (spawnWindow != nullptr) {
        ui::Close(spawnWindow);
        spawnWindow = nullptr;
        if (monsterList != nullptr) ui::Close(monsterList);
        spawn.Close();
        return;
    }
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return;
    // The editor is opened before the window is built, because the constructor's Push reads its
    // fields.
    spawn.Open();
    spawnWindow = new SpawnWindow(desktop, spawn, std::move(map), std::move(ownPosition), std::move(now));
}

bool SpawnWindowOpen() { return spawnWindow != nullptr; }

void ToggleScriptWindow(ScriptEditor& script) {
    if (scriptWindow != nullptr) {
        ui::Close(scriptWindow);
        scriptWindow = nullptr;
        script.Close();
        return;
    }
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return;
    script.Open();
    scriptWindow = new ScriptWindow(desktop, script);
}

bool ScriptWindowOpen() { return scriptWindow != nullptr; }

void OpenEditorWindows(MapEditor& editor) {
    // Closing any earlier set first keeps one tool window and one brush bar at most.
    CloseEditorWindows();
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr) return;
    brushBar = new BrushBar(desktop, editor);
    toolWindow = new ToolWindow(desktop, editor);
}

void CloseEditorWindows() {
    // The question box closes along with the editor's two windows.
    for (ui::Window* w : {static_cast<ui::Window*>(toolWindow), static_cast<ui::Window*>(brushBar), questionWindow})
        if (w != nullptr) ui::Close(w);
    toolWindow = nullptr;
    brushBar = nullptr;
    questionWindow = nullptr;
}

// Only the tool window decides whether the editor windows count as open.
bool EditorWindowsOpen() { return toolWindow != nullptr; }

void AskPropertyQuestion(MapEditor& editor, int32_t entry, PropertyQuestion question) {
    (void)entry;
    ui::Window* desktop = ui::GetDesktop();
    if (desktop == nullptr || question == PropertyQuestion::kNone) return;
    // A new question replaces any box already open.
    if (questionWindow != nullptr) ui::Close(questionWindow);
    questionWindow = new QuestionWindow(desktop, editor, question);
}

bool OverEditorWindow(int32_t x, int32_t y) {
    for (ui::Window* w : {static_cast<ui::Window*>(toolWindow), static_cast<ui::Window*>(brushBar), questionWindow})
        if (w != nullptr && !w->closePending && x >= w->left && x < w->right && y >= w->top && y < w->bottom) return true;
    return false;
}

}  // namespace editor
