/*
 * Runs the map editor: it backs up the map file when the editor opens, paints brushes into the
 * session's store, marks the sectors it touched, and on Upload queues them before the backup goes
 * back. Open copies the current map file to the backup through a temporary name and records the
 * map under the "Current Map" key. Close and RecoverAtStart later rename that backup back over the
 * map file and reset the key. Paint turns the brush radius into tiles and hands each one to
 * PaintTile, which marks its sector and writes the store. Property entries that ask a question
 * wait for AnswerQuestion to set prepared_ before they write anything.
 */
#include "windows/editor/map_editor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/config_file.h"
#include "formats/byte_fields.h"
#include "platform/paths.h"
#include "protocol/send_path.h"
#include "world/map_file_layout.h"
#include "world/sector_codec.h"

namespace editor {
namespace {

// Writes all of `bytes` to a new file at `path` and flushes it to the disk; false on any short
// write (a full disk), with nothing removed.
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // O_TRUNC means an existing file at the path is overwritten from its start rather than
    // appended to.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write cut short by a signal is simply retried.
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write counts as failure too, so a disk that accepts nothing cannot keep the
        // loop spinning forever.
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The fsync comes before close, so the rename in MakeBackup only ever gives the backup's name
    // to bytes already on the disk; a failed close also counts as failure.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    return ok;
}

// Reads the file in 64 KiB chunks until end of file. `bytes` is left untouched when the open
// fails, and may hold a partial read when a later read fails and false is returned.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bytes->clear();
    uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes->insert(bytes->end(), buffer, buffer + n);
    }
    ::close(fd);
    return true;
}

// A whole number, sign allowed; false for anything else (an empty text is 0).
bool ReadNumber(const std::string& text, int64_t* value) {
    // Only spaces are trimmed, so for example " -42 " becomes "-42", which gives -42.
    std::string t = text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    size_t start = 0;
    while (start < t.size() && t[start] == ' ') ++start;
    t = t.substr(start);
    if (t.empty()) {
        *value = 0;
        return true;
    }
    size_t at = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    // A lone sign is refused, and at most 9 digits are allowed, so the value always fits in 32
    // bits and std::stoll never throws on the digits already checked.
    if (at == t.size() || t.size() - at > 9) return false;
    for (size_t i = at; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    *value = std::stoll(t);
    return true;
}

// Maps outside 0 to kMapCount-1 have no file name; map 3, for example, is "NM3.MAP" in
// `directory`.
bool MapName(const std::string& directory, int map, std::string* path) {
    if (map < 0 || map >= world::kMapCount) return false;
    *path = platform::NativePathIn(directory, "NM" + std::to_string(map) + ".MAP");
    return true;
}

}  // namespace

const char* ToolName(Tool tool) {
    switch (tool) {
        case Tool::kFloor1: return "Floor 1";
        case Tool::kFloor2: return "Floor 2";
        case Tool::kWall1: return "Wall 1";
        case Tool::kWall2: return "Wall 2";
        case Tool::kProperties: return "Properties";
        case Tool::kTerrainHeight: return "Terrain Height";
    }
    // Reached for a value outside the enum, such as a Tool cast from a stored number.
    return "";
}

// Only entries 0 and 2 to 5 ask a question; entry 1 and entries 6 to 12 are built without answers.
PropertyQuestion QuestionOf(int32_t entry) {
    switch (entry) {
        case 0: return PropertyQuestion::kWarp;
        case 2: return PropertyQuestion::kScriptName;
        case 3: return PropertyQuestion::kTemperature;
        case 4: return PropertyQuestion::kGuild;
        case 5: return PropertyQuestion::kHouse;
        default: return PropertyQuestion::kNone;
    }
}

const char* QuestionText(PropertyQuestion question) {
    switch (question) {
        case PropertyQuestion::kScriptName: return "What script name?";
        case PropertyQuestion::kTemperature: return "What temperature is the ground (celsius)?";
        case PropertyQuestion::kGuild: return "What guild number?";
        case PropertyQuestion::kHouse: return "What house number?";
        default: return "";
    }
}

bool BuildProperty(int32_t entry, const PropertyAnswers& answers, world::PropertyBytes* out, std::string* problem) {
    // The bytes start zeroed, so every byte an entry does not set stays 0.
    world::PropertyBytes p{};
    int64_t a = 0, b = 0, c = 0, d = 0;
    const auto bad = [&](const char* field) {
        if (problem != nullptr) *problem = std::string("The field ") + field + " must hold a number.";
        return false;
    };
    switch (entry) {
        case 0: {
            // X is checked with its spaces removed because ReadNumber accepts an empty text as 0;
            // X is the only warp field that must be filled.
            std::string x = answers.x;
            x.erase(std::remove(x.begin(), x.end(), ' '), x.end());
            if (x.empty()) {
                if (problem != nullptr) *problem = "The field X must not be empty.";
                return false;
            }
            if (!ReadNumber(answers.map, &a)) return bad("MAP");
            if (!ReadNumber(answers.x, &b)) return bad("X");
            if (!ReadNumber(answers.y, &c)) return bad("Y");
            if (!ReadNumber(answers.z, &d)) return bad("Z");
            // Warp layout: byte 0 is the kind, X is at bytes 1-2, Y at 3-4, the map at 5 and Z at
            // 6.
            p[0] = world::property::kWarp;
            formats::StoreU16(p.data() + 1, static_cast<uint16_t>(b));
            formats::StoreU16(p.data() + 3, static_cast<uint16_t>(c));
            p[5] = static_cast<uint8_t>(a);
            p[6] = static_cast<uint8_t>(d);
            break;
        }
        case 1:
            p[0] = world::property::kBank;
            p[1] = '1';
            break;
        case 2: {
            p[0] = world::property::kScript;
            // The script name fills bytes 1 to 11 at most; a longer text is cut, and a shorter one
            // such as "gate" leaves zeros after it.
            const size_t n = std::min<size_t>(answers.text.size(), 11);
            std::copy_n(answers.text.begin(), n, p.begin() + 1);
            break;
        }
        case 3:
        case 4:
        case 5:
            if (!ReadNumber(answers.text, &a)) return bad("answer");
            // Temperature, guild and house share one layout, the kind byte followed by one value
            // byte.
            p[0] = entry == 3 ? world::property::kHotGround : entry == 4 ? world::property::kGuild : world::property::kHouse;
            p[1] = static_cast<uint8_t>(a);
            break;
        case 6:
        case 7:
            p[0] = world::property::kWallOverride;
            // Paired entries differ only in the value byte: entry 6 gives 0 and entry 7 gives 1,
            // and entries 8/9 and 10/11 work the same way.
            p[1] = static_cast<uint8_t>(entry - 6);
            break;
        case 8:
        case 9:
            p[0] = world::property::kAlignment;
            p[1] = static_cast<uint8_t>(entry - 8);
            break;
        case 10:
        case 11:
            p[0] = world::property::kLiquid;
            p[1] = static_cast<uint8_t>(entry - 10);
            break;
        case 12: p[0] = world::property::kSeeThrough; break;
        default:
            if (problem != nullptr) *problem = "There is no property entry " + std::to_string(entry) + ".";
            return false;
    }
    *out = p;
    return true;
}

std::string BrushLabel(const Brush& brush) {
    char text[32];
    // Record is called only from the floor and wall brushes, so kinds 0 to 3 are the only brushes
    // the recent slots can hold; empty slots show "- - -".
    switch (brush.kind) {
        case 0: std::snprintf(text, sizeof text, "F1(%d)", brush.index); break;
        case 1: std::snprintf(text, sizeof text, "F2(%d)", brush.index); break;
        case 2: std::snprintf(text, sizeof text, "W1(%d[%d])", brush.index, brush.variant); break;
        case 3: std::snprintf(text, sizeof text, "W2(%d[%d])", brush.index, brush.variant); break;
        default: return "- - -";
    }
    return text;
}

void TileUnderPointer(int pointerX, int pointerY, int viewX, int viewY, double scrollX, double scrollY, double scrollZ,
                      int* tileX, int* tileY) {
    // Screen point (320, 160) is the view origin's tile. dx/2 is an integer division that
    // truncates toward zero.
    const int dx = pointerX - 320 - static_cast<int>(scrollX);
    const int dy = pointerY - 160 - static_cast<int>(scrollY) + static_cast<int>(scrollZ);
    *tileX = viewX + static_cast<int>(std::floor((dy + dx / 2) / 32.0));
    *tileY = viewY + static_cast<int>(std::floor((dy - dx / 2) / 32.0));
}

// The session is held by reference and must outlive the editor.
MapEditor::MapEditor(world::WorldSession& session, std::string gameDirectory)
    : session_(session), gameDirectory_(std::move(gameDirectory)) {}

std::string MapEditor::BackupPath() const { return platform::NativePathIn(gameDirectory_, kBackupFileName); }

void MapEditor::Line(const std::string& text) const {
    if (services_.chatLine) services_.chatLine(text);
}

bool MapEditor::Open() {
    // Opening an editor that is already open takes no new backup and keeps the marks.
    if (open_) return true;
    // Opening is refused while the session still holds pending or awaited sectors.
    if (!session_.Pending().empty() || !session_.Awaiting().empty()) {
        Line(kPatchingInProgressLine);
        return false;
    }
    if (!session_.Store().Loaded() || session_.CurrentMap() < 0) {
        Line(kMapFileEmptyLine);
        return false;
    }
    // The backup is taken before open_ is set, so a failed backup leaves the editor closed.
    if (!MakeBackup(session_.CurrentMap())) return false;
    open_ = true;
    session_.SetEditorOpen(true);
    marks_.fill(0);
    recent_.fill(Brush{});
    prepared_ = asking_ = false;
    // The configured floor limit is never allowed to fall below the floor count already known.
    floorLimit_ = std::max(client::ReadConfigNumber(kEditorSection, kFloorMaxKey, kDefaultFloorMax), floorCount_);
    // Bumping the revision makes the windows redraw the choices that were reset.
    ++revision_;
    if (services_.opened) services_.opened();
    return true;
}

bool MapEditor::MakeBackup(int map) {
    std::vector<uint8_t> bytes;
    const std::string backup = BackupPath();
    // The copy goes under another name first and takes the backup's name only once it is whole, so a
    // crash or a full disk never leaves a partial backup that the next start would restore.
    const std::string part = backup + ".part";
    // A map file shorter than the tile index is reported as empty, and no backup is made.
    if (!ReadWholeFile(session_.Store().Path(), &bytes) || bytes.size() < world::layout::kIndexSize) {
        Line(kMapFileEmptyLine);
        return false;
    }
    // On failure both the part file and any backup are removed, so no stale backup can be restored
    // later.
    if (!WriteWholeFile(part, bytes) || std::rename(part.c_str(), backup.c_str()) != 0) {
        std::remove(part.c_str());
        std::remove(backup.c_str());
        Line(kOutOfSpaceLine);
        return false;
    }
    // The key is written only after the backup has its name.
    client::WriteConfigNumber(kEditorSection, kCurrentMapKey, map);
    map_ = map;
    return true;
}

void MapEditor::Close() {
    // Closing twice does nothing the second time, so the backup is renamed back only once.
    if (!open_) return;
    open_ = false;
    marks_.fill(0);
    asking_ = false;
    if (services_.closed) services_.closed();
    Restore();
}

void MapEditor::Restore() {
    int x = -1, y = -1, z = -1;
    // The view position is read before the store reloads, so ReloadMap can put the view back where
    // it stood.
    if (services_.viewPosition) services_.viewPosition(&x, &y, &z);
    const std::string backup = BackupPath();
    std::string mapPath;
    // The backup belongs to the map that was open when the editor opened, even if the player has
    // been moved to another one since.
    const bool present = platform::FileExists(backup) && MapName(gameDirectory_, map_, &mapPath);
    // The backup takes the map file's place in one step: a crash leaves either the backup (which the
    // next start restores) or the restored file.
    if (present && std::rename(backup.c_str(), mapPath.c_str()) != 0)
        Line("The map file " + mapPath + " could not be restored from " + backup + ".");
    // The session leaves editor mode before the reload.
    session_.SetEditorOpen(false);
    // The store still holds the edited storeys: it reads the restored file again, then takes the
    // sectors that arrived while the editor was open.
    session_.ReloadMap(x, y, z);
    if (present) client::WriteConfigNumber(kEditorSection, kCurrentMapKey, kNoCurrentMap);
}

bool MapEditor::RecoverAtStart(const std::string& gameDirectory, const std::function<void(const std::string&)>& line) {
    const int32_t map = client::ReadConfigNumber(kEditorSection, kCurrentMapKey, kNoCurrentMap);
    // With no map recorded, the last session closed normally and there is nothing to repair.
    if (map == kNoCurrentMap) return true;
    const auto say = [&](const std::string& text) {
        if (line) line(text);
    };
    const std::string backup = platform::NativePathIn(gameDirectory, kBackupFileName);
    std::string mapPath;
    bool restored = false;
    struct stat info {};
    if (!MapName(gameDirectory, map, &mapPath)) {
        say("The map editor's last map (" + std::to_string(map) + ") does not exist; nothing was restored.");
    } else if (::stat(backup.c_str(), &info) != 0) {
        say("No backup of map " + std::to_string(map) + " was found; its file was left as it is.");
    } else if (static_cast<uint64_t>(info.st_size) < world::layout::kIndexSize) {
        say("The backup of map " + std::to_string(map) + " is damaged; its file was left as it is.");
    } else if (std::rename(backup.c_str(), mapPath.c_str()) != 0) {
        say("The map file " + mapPath + " could not be restored from " + backup + ".");
        // This is the one branch that keeps the key.
        return false;  // the key stays: the next start tries again
    } else {
        restored = true;
        say("Map " + std::to_string(map) + " was restored from the map editor's backup.");
    }
    // Every other outcome clears the key, so a missing or damaged backup is reported once and not
    // again.
    client::WriteConfigNumber(kEditorSection, kCurrentMapKey, kNoCurrentMap);
    return restored;
}

bool MapEditor::Upload() {
    if (!open_) return false;
    const int map = session_.CurrentMap();
    // A map change is caught here because the marks and the backup belong to map_.
    if (map != map_) {
        // The marks belong to the map left behind; its edits go with its backup.
        Line("The map changed while the editor was open; nothing was uploaded.");
        Close();
        return false;
    }
    // A sector that cannot travel in one packet would block the front of the transfer for good and
    // its edits would go with the backup: nothing is queued, the editor stays open.
    for (int sector = 0; sector < world::kSectorCount; ++sector) {
        if (marks_[static_cast<size_t>(sector)] == 0) continue;
        const size_t size = world::BuildSectorPayload(session_.Store(), map, sector).size();
        if (size > protocol::kMaxSendPayload) {
            Line("Map sector " + std::to_string(sector) + " is too large to upload (" + std::to_string(size) + " bytes, at most " +
                 std::to_string(protocol::kMaxSendPayload) + "); nothing was uploaded.");
            return false;
        }
    }
    for (int sector = 0; sector < world::kSectorCount; ++sector) {
        if (marks_[static_cast<size_t>(sector)] == 0) continue;
        Line("Upload map (to buffer) - (Map " + std::to_string(map) + ", Sector " + std::to_string(sector) + ")");
        session_.QueueUpload(sector);
    }
    // Close follows the queuing, so the map file returns to its backup and the store is read
    // again.
    Close();
    return true;
}

int32_t MapEditor::IndexLimit() const {
    switch (tool_) {
        case Tool::kFloor1:
        case Tool::kFloor2: return floorLimit_;
        case Tool::kWall1:
        // Walls keep a limit of at least 1, so the clamp range starting at 1 is never empty.
        case Tool::kWall2: return std::max<int32_t>(wallCount_, 1);
        case Tool::kProperties: return kLastPropertyEntry;
        // Terrain height uses no index; only 0 is allowed.
        case Tool::kTerrainHeight: return 0;
    }
    return 0;
}

void MapEditor::SetFloorAndWallCounts(int32_t floors, int32_t walls) {
    floorCount_ = std::max(floors, 0);
    floorLimit_ = std::max(floorLimit_, floorCount_);
    wallCount_ = std::max(walls, 0);
}

void MapEditor::ChooseTool(Tool tool) {
    tool_ = tool;
    // A property prepared for another tool or entry must not be painted, so both flags drop.
    prepared_ = asking_ = false;
    // Floors and walls count from 1, properties and terrain from 0. For example, going from Floor
    // 1 index 200 to Properties gives clamp(200, 0, 12) = 12.
    const int32_t first = tool == Tool::kProperties || tool == Tool::kTerrainHeight ? 0 : 1;
    index_ = std::clamp(index_, first, std::max(first, IndexLimit()));
    // The variant range depends on the tool: terrain uses kMaxTerrainHeight, the others 0 to 7.
    variant_ = std::clamp(variant_, 0, VariantLimit());
    ++revision_;
}

void MapEditor::ChooseIndex(int32_t index) {
    const int32_t first = tool_ == Tool::kProperties || tool_ == Tool::kTerrainHeight ? 0 : 1;
    const int32_t chosen = std::clamp(index, first, std::max(first, IndexLimit()));
    // The answer is dropped only when the entry really changes, so choosing the same entry again
    // keeps it.
    if (chosen != index_) prepared_ = asking_ = false;
    index_ = chosen;
}

void MapEditor::ChooseVariant(int32_t variant) { variant_ = std::clamp(variant, 0, VariantLimit()); }
void MapEditor::ChooseRadius(int32_t radius) { radius_ = std::clamp(radius, 0, kLargestRadius); }

void MapEditor::ChooseLevel(int32_t level) { level_ = std::clamp(level, 0, kLastLevel); }

void MapEditor::ChooseRecent(int32_t slot) {
    if (slot < 0 || slot >= kRecentSlots) return;
    const Brush brush = recent_[static_cast<size_t>(slot)];
    // An empty slot (kind -1) is ignored.
    if (brush.kind < 0) return;
    ChooseTool(static_cast<Tool>(brush.kind));
    index_ = brush.index;
    variant_ = brush.variant;
}

void MapEditor::SetMark(int32_t sector, uint8_t value) {
    if (sector >= 0 && sector < world::kSectorCount) marks_[static_cast<size_t>(sector)] = value;
}

void MapEditor::Record() {
    const Brush brush{static_cast<int32_t>(tool_), index_, variant_};
    // A brush already in any slot is not moved.
    if (std::find(recent_.begin(), recent_.end(), brush) != recent_.end()) return;
    std::rotate(recent_.begin(), recent_.begin() + 1, recent_.end());
    recent_.back() = brush;
    ++revision_;
}

void MapEditor::Paint(int32_t tileX, int32_t tileY, bool left, bool shift) {
    if (!open_) return;
    if (tool_ == Tool::kProperties && left && !prepared_) {
        // Entries that ask first paint nothing until their question is answered.
        const PropertyQuestion question = QuestionOf(index_);
        if (question != PropertyQuestion::kNone) {
            // asking_ keeps the question from opening again on every frame while the button is
            // held.
            if (!asking_) {
                asking_ = true;
                if (services_.ask) services_.ask(index_, question);
            }
            // The sectors under the brush are marked even though nothing is written until the
            // answer comes.
            for (int32_t x = tileX - radius_; x <= tileX + radius_; ++x)
                for (int32_t y = tileY - radius_; y <= tileY + radius_; ++y)
                    if (world::OnMap(x, y)) marks_[static_cast<size_t>(world::SectorOf(x, y))] = 1;
            return;
        }
        // Entries without a question are built for every paint.
        BuildProperty(index_, PropertyAnswers{}, &property_, nullptr);
    }
    // Radius r covers a (2r+1)-by-(2r+1) square, so radius 3 covers 49 tiles; tiles off the map
    // are skipped.
    for (int32_t x = tileX - radius_; x <= tileX + radius_; ++x)
        for (int32_t y = tileY - radius_; y <= tileY + radius_; ++y)
            if (world::OnMap(x, y)) PaintTile(x, y, left, shift);
}

void MapEditor::PaintTile(int32_t x, int32_t y, bool left, bool shift) {
    // The sector is marked before any tool's early return, so a tile that ends up unchanged still
    // counts as marked.
    marks_[static_cast<size_t>(world::SectorOf(x, y))] = 1;
    world::MapStore& store = session_.Store();
    const int k = level_;
    // The index goes in the low bits and the variant from bit 14 upward: index 5 with variant 2
    // gives 5 + 0x8000 = 32773.
    const uint16_t floorWord = static_cast<uint16_t>(index_ + variant_ * 0x4000);
    switch (tool_) {
        case Tool::kFloor1:
        case Tool::kFloor2: {
            const bool overlay = tool_ == Tool::kFloor2;
            // The overlay floor exists only at level 0.
            if (overlay && k != 0) return;
            // Shift with the left button picks the floor under the tile instead of painting,
            // splitting the word back into index and variant; the revision bump makes the windows
            // show the picked brush.
            if (left && shift) {
                if (k != 0) return;
                const world::TileCell* cell = store.Cell(x, y);
                if (cell == nullptr) return;
                const uint16_t word = overlay ? cell->overlayFloor : cell->groundFloor;
                index_ = word & world::kFloorIdMask;
                variant_ = word >> 14;
                ++revision_;
                return;
            }
            // The right button writes 0, which clears the floor.
            const uint16_t word = left ? floorWord : 0;
            if (overlay) store.SetOverlayFloor(x, y, 0, word);
            else store.SetFloor(x, y, k, word);
            if (left) Record();
            return;
        }
        case Tool::kWall1:
            if (shift && left) return;
            store.SetWall(x, y, k, left ? static_cast<uint16_t>(index_) : 0, left ? static_cast<uint8_t>(variant_) : 0);
            if (left) Record();
            return;
        case Tool::kWall2: {
            if (shift && left) return;
            if (!left) {
                // The second wall lives in the tile's property, so clearing it removes whatever
                // property the tile holds.
                store.ClearProperty(x, y, k);
                return;
            }
            world::PropertyBytes p{};
            // Second-wall layout: the index is at bytes 1-2 and the variant at byte 3.
            p[0] = world::property::kSecondWall;
            formats::StoreU16(p.data() + 1, static_cast<uint16_t>(index_));
            p[3] = static_cast<uint8_t>(variant_);
            store.SetProperty(x, y, k, p);
            Record();
            return;
        }
        case Tool::kProperties:
            if (left) store.SetProperty(x, y, k, property_);
            else store.ClearProperty(x, y, k);
            return;
        case Tool::kTerrainHeight:
            if (k != 0) return;
            // The height is the variant; the right button sets it back to 0.
            store.SetHeight(x, y, left ? variant_ : 0);
            return;
    }
}

bool MapEditor::AnswerQuestion(const PropertyAnswers& answers) {
    std::string problem;
    world::PropertyBytes built{};
    // The entry is index_ as it is now, and the answer is built for that entry.
    if (!BuildProperty(index_, answers, &built, &problem)) {
        Line(problem);
        // asking_ stays set on failure, so painting does not open a second question.
        return false;
    }
    property_ = built;
    // Once prepared_ is set, Paint goes straight to PaintTile with property_ until the tool or the
    // entry changes.
    prepared_ = true;
    asking_ = false;
    return true;
}

}  // namespace editor
