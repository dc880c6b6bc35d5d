// The world of the running game: the current map and its store, the sector ledger, the sector
// notes, and the transfer that brings stale sectors up to date (requests queued nearest first and
// sent at a measured pace, answers applied and recorded) and carries the editor's uploads.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "protocol/channels.h"
#include "world/map_store.h"
#include "world/sector_codec.h"
#include "world/sector_ledger.h"

namespace world {

// Channels of the sector traffic (named once in the protocol's channel list).
inline constexpr uint8_t kSectorChannel = protocol::channel::kSectorTraffic;
inline constexpr uint8_t kSectorChannelAlternate = protocol::channel::kSectorTrafficAlternate;
inline constexpr uint8_t kBuilderFlagChannel = protocol::channel::kBuilderFlag;
inline constexpr uint8_t kSectorRequestChannel = protocol::channel::kSectorRequest;
inline constexpr uint8_t kSectorNoteChannel = protocol::channel::kSectorNote;
inline constexpr uint8_t kGroundReportChannel = protocol::channel::kGroundReport;
inline constexpr uint8_t kUploadAttributesChannel = protocol::channel::kUploadAttributes;
inline constexpr uint8_t kUploadPayloadChannel = protocol::channel::kUploadPayload;
inline constexpr uint8_t kUploadEndChannel = protocol::channel::kUploadEnd;
inline constexpr uint8_t kKeepAliveChannel = protocol::channel::kKeepAlive;
inline constexpr uint8_t kUploadHeaderChannel = protocol::channel::kUploadHeader;

// First byte of the sector traffic.
inline constexpr uint8_t kRevisionList = 0;
inline constexpr uint8_t kPlainSector = 1;
inline constexpr uint8_t kServerRequest = 2;
inline constexpr uint8_t kForm3Sector = 3;
inline constexpr uint8_t kForm7Sector = 7;
inline constexpr size_t kRevisionListBytes = 2 + 2 * kSectorCount;

inline constexpr size_t kNoteBytes = 32;
inline constexpr uint8_t kNoteNotFetched = 0xFF;
inline constexpr uint8_t kNoteAsked = 0xEE;

// Pacing with the factor 1 ("osoi"); "hayai" makes it 0.
inline constexpr uint32_t kRepeatRequestMs = 10000;
inline constexpr uint32_t kVisibleRequestMs = 1000;
inline constexpr uint32_t kUploadMs = 3520;
inline constexpr uint32_t kQueuedRequestMs = 1500;
// Requests for sectors this close to the player (tiles, both axes) go to the front of the queue.
inline constexpr int kNearTiles = 32;

inline constexpr const char* kPatchingLine = "Patching map sector...";
inline constexpr const char* kUploadSuccessLine = "Patching map upload...(success)";
inline constexpr const char* kUploadFailedLine = "Patching map upload...(failed)";

struct PendingEntry {
    enum Kind : uint8_t { kRequest = 0, kUpload = 1 } kind = kRequest;
    int map = 0;
    int sector = 0;
    Bytes payload, attributes, header;  // uploads only
};

struct AwaitingEntry {
    int map = 0;
    int sector = 0;
    uint32_t requestedAt = 0;
};

class WorldSession {
public:
    // Sends a packet; true when the connection took it.
    using Sender = std::function<bool(uint8_t channel, const uint8_t* payload, size_t length)>;

    // What later parts of the client do when the map changes: drop entities and effects, move the
    // view, report the position.
    struct Hooks {
        std::function<void(int map)> leftMap;  // the store holds the new map; the old one is gone
        std::function<void(int x, int y, int z)> moveView;
        std::function<void()> reportPosition;
        std::function<void()> redraw;  // after a sector was patched
    };

    WorldSession();

    void SetGameDirectory(const std::string& nativeFolder);
    void SetSender(Sender sender) { send_ = std::move(sender); }
    Hooks& HookSlots() { return hooks_; }

    // Moves the player to (x, y, z) of map m, loading it first when it is another map: the file is
    // opened, converted from the older form or created; a file shorter than its tile index is set
    // aside as NM<m>.MAP.short and made anew with the ledger reset. Out-of-range arguments do
    // nothing (false).
    bool EnterMap(int map, int x, int y, int z);
    int CurrentMap() const { return currentMap_; }
    MapStore& Store() { return store_; }
    const SectorLedger& Ledger() const { return ledger_; }
    std::string MapPath(int map) const;

    // Where the player stands, as the pump measures distances (updated by the game each frame).
    void SetPlayerTile(int x, int y) {
        playerX_ = x;
        playerY_ = y;
    }

    // Incoming messages; each ignores (with a line) what it cannot read whole.
    void OnSectorTraffic(const uint8_t* payload, size_t length, uint32_t now);
    void OnSectorNote(const uint8_t* payload, size_t length);
    void OnBuilderFlag(const uint8_t* payload, size_t length);

    // One frame of the transfer: repeats and paced requests, uploads.
    void Pump(uint32_t now);

    // The view origin moved onto (x, y): asks for the sector's note once.
    void ViewMovedTo(int x, int y);
    const std::array<uint8_t, kNoteBytes>& Note(int sector) const { return notes_[static_cast<size_t>(sector)]; }

    // Queues a request (no second entry for a sector already pending or awaited) or an upload.
    void QueueRequest(int map, int sector);
    void QueueUpload(int sector);

    // Settings of the debug commands and the editor.
    void SetPacingFactor(uint32_t factor) { pacing_ = factor; }
    // While the map editor is open its file holds local edits that its backup will overwrite, so
    // sectors that arrive then are held back; ReloadMap applies them once the file is restored.
    void SetEditorOpen(bool open) { editorOpen_ = open; }
    bool EditorOpen() const { return editorOpen_; }
    size_t HeldSectorCount() const { return held_.size(); }
    // Reads the current map's file again (after something replaced it on disk), moves the view to
    // (x, y, z) and applies the sectors held while the editor was open. False when the file could not
    // be loaded.
    bool ReloadMap(int x, int y, int z);
    bool Builder() const { return builder_; }

    const std::deque<PendingEntry>& Pending() const { return pending_; }
    const std::deque<AwaitingEntry>& Awaiting() const { return awaiting_; }
    // The console's "force allow": requests sent and not yet answered are forgotten.
    void ClearAwaiting() { awaiting_.clear(); }

    // Sends the ground report for the tile (nothing off the map or for other grounds).
    void SendGroundReport(int x, int y);
    // The byte the ground report sends for a floor kind; 0 when none is sent.
    static uint8_t GroundReportByte(int floorKind);

private:
    bool Send(uint8_t channel, const Bytes& payload);
    void OnRevisionList(const uint8_t* payload, size_t length);
    void OnSector(uint8_t form, const uint8_t* payload, size_t length);
    void ApplySector(const SectorContents& contents, int revision);
    void Forget(int map, int sector);
    bool Near(int sector) const;
    bool OnScreen(int sector) const;
    void RequestVisible(uint32_t now);

    std::string gameDirectory_;
    Sender send_;
    Hooks hooks_;
    MapStore store_;
    SectorLedger ledger_;
    int currentMap_ = -1;
    int playerX_ = 0, playerY_ = 0;
    std::array<std::array<uint8_t, kNoteBytes>, kSectorCount> notes_{};
    int lastNoteX_ = -1, lastNoteY_ = -1;
    std::deque<PendingEntry> pending_;
    std::deque<AwaitingEntry> awaiting_;
    struct HeldSector {
        SectorContents contents;
        int revision = 0;
    };
    std::vector<HeldSector> held_;
    uint32_t lastSend_ = 0;
    bool sentBefore_ = false;
    uint32_t pacing_ = 1;
    bool editorOpen_ = false;
    bool builder_ = false;
};

}  // namespace world
