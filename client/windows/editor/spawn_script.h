// The spawn editor (the server's monster spawn entries, one per slot) and the script editor (a
// named script and its speaker, the text edited in an external editor through SCRIPT.TXT): their
// requests, answers and saves, without windows. The windows in editor_windows.cpp show the fields.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace editor {

inline constexpr int32_t kSpawnSlots = 1024;
inline constexpr int32_t kLastDelay = 2000;
inline constexpr int32_t kLastRegion = 17;
inline constexpr int32_t kWideRegionRadius = 80;  // what the region slider's last step means
inline constexpr uint32_t kSpawnRequestMs = 126;
inline constexpr size_t kSpawnEntryBytes = 32;
inline constexpr size_t kSpawnSaveBytes = 36;
inline constexpr size_t kNameBytes = 16;
inline constexpr const char* kNoMonster = "0 [none]";

inline constexpr const char* kMaxLengthLine = "Max length is 16.";
inline constexpr const char* kNoScriptLine = "Can't find script!";
inline constexpr const char* kScriptSentLine = "Script sent to server for approval.";
inline constexpr const char* kScriptFileName = "SCRIPT.TXT";
inline constexpr const char* kScriptEditorSection = "Script Editor";
inline constexpr const char* kScriptEditorPathKey = "Path";

// Sends a packet; true when the connection took it.
using PacketSender = std::function<bool(uint8_t channel, const uint8_t* payload, size_t length)>;
using LineSink = std::function<void(const std::string&)>;

// The region slider's step for a spawn rectangle around (x, y).
int32_t RegionOf(int32_t x, int32_t y, int32_t x1, int32_t x2, int32_t y1, int32_t y2);
// "0 [None]", then "%d [%s]" for every monster type from 1 (its name).
std::vector<std::string> MonsterListLines();

struct SpawnFields {
    std::string x, y, monster = kNoMonster, script, flags;
    int32_t delay = 0, region = 0;
    bool operator==(const SpawnFields&) const = default;
};

class SpawnEditor {
public:
    SpawnEditor(PacketSender send, LineSink line) : send_(std::move(send)), line_(std::move(line)) {}

    void Open() { open_ = true; }
    void Close() { open_ = false; }
    bool IsOpen() const { return open_; }

    // The slot slider; the request for a new slot goes out at most every 126 ms (Tick sends a slot
    // that had to wait).
    void ChooseSlot(int32_t slot, int32_t map, uint32_t nowMs);
    void Tick(int32_t map, uint32_t nowMs);
    int32_t Slot() const { return slot_; }
    // Channel 45; false (with a line) for a message too short.
    bool OnSpawnEntry(const uint8_t* payload, size_t length);
    void Assign(int32_t x, int32_t y);
    // False (with a line, nothing sent) when X, Y or the monster is missing or not a number.
    bool Save(int32_t map);
    void Copy() { clipboard_ = fields_; }
    void Paste() {
        fields_ = clipboard_;
        ++changes_;
    }

    SpawnFields& Fields() { return fields_; }
    const SpawnFields& Fields() const { return fields_; }
    // Bumped when the fields changed outside the window (an entry, Assign, Paste).
    uint32_t Changes() const { return changes_; }

private:
    void Request(int32_t map, uint32_t nowMs);

    PacketSender send_;
    LineSink line_;
    bool open_ = false;
    int32_t slot_ = 0;
    int32_t lastRequested_ = -1;
    bool sentBefore_ = false;
    uint32_t lastSent_ = 0;
    SpawnFields fields_, clipboard_;
    uint32_t changes_ = 0;
};

// The script window's ten fields, in the window's order.
enum ScriptField { kScriptName, kSpeakerName, kPicture, kWeapon, kShield, kHelmet, kGauntlet, kBoots, kArmour, kGender, kScriptFieldCount };
inline constexpr std::array<const char*, kScriptFieldCount> kScriptFieldLabels{
    "SCRIPT:", "Name:", "Picture:", "Weapon:", "Shield:", "Helmet:", "Gauntlet:", "Boots:", "Armour:", "Gender:"};

class ScriptEditor {
public:
    // `folder` is where SCRIPT.TXT lives (the client's current directory).
    ScriptEditor(std::string folder, PacketSender send, LineSink line);

    std::string ScriptPath() const;
    void Open();
    void Close() { open_ = false; }
    bool IsOpen() const { return open_; }

    void New();
    void Load();
    // Channel 76: SCRIPT.TXT written anew and the fields filled; false (with a line) when short.
    bool OnScriptRecord(const uint8_t* payload, size_t length);
    // Channel 53 with the fields and SCRIPT.TXT; false (with a line, nothing sent) when refused.
    bool Save();
    // The command line that edits SCRIPT.TXT: [Script Editor] "Path", else $VISUAL, else xdg-open,
    // then the file's path. Run through the shell, the path quoted.
    std::string EditCommand() const;
    // Starts the external editor; false when it could not be started.
    bool EditScript() const;

    std::array<std::string, kScriptFieldCount>& Fields() { return fields_; }
    uint32_t Changes() const { return changes_; }

private:
    void Line(const std::string& text) const {
        if (line_) line_(text);
    }

    std::string folder_;
    PacketSender send_;
    LineSink line_;
    bool open_ = false;
    std::array<std::string, kScriptFieldCount> fields_;
    uint32_t changes_ = 0;
};

}  // namespace editor
