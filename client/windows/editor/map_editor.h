// The map editor's working state and its edits: the backup of the map file taken when it opens and
// put back when it closes (so local edits never outlive the editor), the brushes that paint floors,
// walls, properties and terrain height straight into the store (write-through), the sector marks,
// the recent brushes, and Upload, which queues every marked sector for the server before the
// backup returns. No windows here: the tool window and brush bar drive this class.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "world/map_store.h"
#include "world/world_session.h"

namespace editor {

inline constexpr const char* kEditorSection = "Map Editor";
inline constexpr const char* kCurrentMapKey = "Current Map";
inline constexpr const char* kFloorMaxKey = "MEFloorMax";
inline constexpr int32_t kDefaultFloorMax = 256;
inline constexpr int32_t kNoCurrentMap = -1;
inline constexpr const char* kBackupFileName = "backup.map";

inline constexpr const char* kPatchingInProgressLine = "Patching is in progress, cannot open editor.";
inline constexpr const char* kMapFileEmptyLine = "Map file is empty.";
inline constexpr const char* kOutOfSpaceLine = "Out of hard drive space.";

// Brush kinds, as the recent brushes store them.
enum class Tool : int32_t { kFloor1 = 0, kFloor2 = 1, kWall1 = 2, kWall2 = 3, kProperties = 5, kTerrainHeight = 9 };
inline constexpr std::array<Tool, 6> kTools{Tool::kFloor1, Tool::kFloor2, Tool::kWall1, Tool::kWall2, Tool::kProperties,
                                            Tool::kTerrainHeight};
const char* ToolName(Tool tool);

inline constexpr int32_t kLastPropertyEntry = 12;
inline constexpr int32_t kLastVariant = 7;
inline constexpr int32_t kLastLevel = 6;
inline constexpr int32_t kLargestRadius = 3;
inline constexpr int32_t kRecentSlots = 8;
// Below this screen line the brush bar lies: the pointer paints nothing there.
inline constexpr int32_t kPaintLimitY = 320;

// The property entries that ask before they are built, and what they ask.
enum class PropertyQuestion { kNone, kWarp, kScriptName, kTemperature, kGuild, kHouse };
PropertyQuestion QuestionOf(int32_t entry);
const char* QuestionText(PropertyQuestion question);  // the one-field questions

// The answers of a property question: the warp dialog's four fields, or the one field of the others.
struct PropertyAnswers {
    std::string map, x, y, z;
    std::string text;
};
// The 15 bytes of entry 0-12 built from the answers; false (nothing built) when a number field holds
// something else than a number, or the warp's X is empty. Empty fields other than X count as 0.
bool BuildProperty(int32_t entry, const PropertyAnswers& answers, world::PropertyBytes* out, std::string* problem);

struct Brush {
    int32_t kind = -1;  // -1: the slot is empty
    int32_t index = 0;
    int32_t variant = 0;
    bool operator==(const Brush&) const = default;
};
// "F1(%d)", "F2(%d)", "W1(%d[%d])", "W2(%d[%d])" or "- - -".
std::string BrushLabel(const Brush& brush);

// The tile under a screen point, with the view origin and scroll offsets.
void TileUnderPointer(int pointerX, int pointerY, int viewX, int viewY, double scrollX, double scrollY, double scrollZ,
                      int* tileX, int* tileY);

class MapEditor {
public:
    struct Services {
        std::function<void(const std::string&)> chatLine;
        // Where the view stands, so closing can put it back after the store is read again.
        std::function<void(int* x, int* y, int* z)> viewPosition;
        // The windows follow the editor: made when it opens, dropped when it closes.
        std::function<void()> opened, closed;
        // A property entry that asks first: the windows open its question.
        std::function<void(int32_t entry, PropertyQuestion question)> ask;
    };

    MapEditor(world::WorldSession& session, std::string gameDirectory);

    Services& ServiceSlots() { return services_; }
    std::string BackupPath() const;

    // Opening and closing, with the refusals and the backup of the map file.
    bool Open();
    void Close();
    bool IsOpen() const { return open_; }
    // The next start's repair: when "Current Map" names a map, its backup goes back into its file.
    // False (with a line, the key reset, the file untouched) when the backup is missing or shorter
    // than the tile index.
    static bool RecoverAtStart(const std::string& gameDirectory, const std::function<void(const std::string&)>& line);

    // Queues an upload for every marked sector and closes; false (the editor stays open, nothing
    // queued) when a sector is larger than one packet can carry.
    bool Upload();

    // The brush.
    void ChooseTool(Tool tool);
    void ChooseIndex(int32_t index);
    void ChooseVariant(int32_t variant);
    void ChooseRadius(int32_t radius);
    void ChooseLevel(int32_t level);
    void ChooseRecent(int32_t slot);
    Tool CurrentTool() const { return tool_; }
    int32_t Index() const { return index_; }
    int32_t Variant() const { return variant_; }
    int32_t Radius() const { return radius_; }
    int32_t Level() const { return level_; }
    int32_t IndexLimit() const;
    int32_t VariantLimit() const { return tool_ == Tool::kTerrainHeight ? world::kMaxTerrainHeight : kLastVariant; }
    int32_t FloorLimit() const { return floorLimit_; }
    void SetFloorAndWallCounts(int32_t floors, int32_t walls);

    // One frame of painting at tile (x, y): the left or right button, Shift held.
    void Paint(int32_t tileX, int32_t tileY, bool left, bool shift);
    // The question's answer: builds the prepared property; false (with a line) for bad fields.
    bool AnswerQuestion(const PropertyAnswers& answers);
    bool PropertyPrepared() const { return prepared_; }
    const world::PropertyBytes& PreparedProperty() const { return property_; }

    const std::array<uint8_t, world::kSectorCount>& Marks() const { return marks_; }
    void SetMark(int32_t sector, uint8_t value);
    const std::array<Brush, kRecentSlots>& Recent() const { return recent_; }
    // Bumped whenever a choice the windows show changed outside them (a pick, a recent brush).
    uint32_t Revision() const { return revision_; }

private:
    bool MakeBackup(int map);
    void Restore();
    void PaintTile(int32_t x, int32_t y, bool left, bool shift);
    void Record();
    void Line(const std::string& text) const;

    world::WorldSession& session_;
    std::string gameDirectory_;
    Services services_;
    bool open_ = false;
    std::array<uint8_t, world::kSectorCount> marks_{};
    Tool tool_ = Tool::kFloor1;
    int32_t index_ = 1, variant_ = 0, radius_ = 0, level_ = 0;
    int32_t floorLimit_ = kDefaultFloorMax, floorCount_ = 0, wallCount_ = 0;
    int map_ = -1;  // the map whose file the backup holds
    bool prepared_ = false;
    bool asking_ = false;
    world::PropertyBytes property_{};
    std::array<Brush, kRecentSlots> recent_{};
    uint32_t revision_ = 0;
};

}  // namespace editor
