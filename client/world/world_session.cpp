/*
 * Runs the world side of the game: entering a map opens its file, converts the older form, or
 * recreates it; incoming sector traffic is checked, decoded, written to the store and recorded in
 * the ledger; Pump sends queued requests and uploads at a paced rate. Requests move from pending_
 * to awaiting_ when sent. They leave awaiting_ when their sector arrives or is discarded, and
 * awaited ones are sent again until then. While the editor is open, arriving sectors wait in held_
 * until ReloadMap. Hooks let the rest of the client react to map changes and patches.
 */
#include "world/world_session.h"

#include <cstdio>
#include <algorithm>

#include "core/debug_switches.h"
#include "platform/paths.h"
#include "formats/byte_fields.h"
#include "formats/whole_file.h"
#include "world/legacy_map.h"
#include "world/world_lines.h"

namespace world {
namespace {

// The view around the player, as the screen geometry lays tiles out: a tile one step along x lies
// 32 pixels right and 16 down, one step along y 32 left and 16 down; the player's tile is drawn
// near the middle of the 640 x 352 view.
constexpr int kViewLeft = -64, kViewRight = 704, kViewTop = -64, kViewBottom = 384;
constexpr int kPlayerScreenX = 288, kPlayerScreenY = 160;
// These are cheap bounds on a sector centre's offset from the player; OnScreen rejects centres
// outside them before it projects any tile.
constexpr int kCentreNearest = -21, kCentreFarthest = 45;

// True when the tile at offset (dx, dy) from the player lands in the view plus its margin; for
// example (0, 0) gives (288, 160), which is inside, while (10, -10) gives x 928, past 704.
bool Projects(int dx, int dy) {
    const int sx = kPlayerScreenX + 32 * (dx - dy);
    const int sy = kPlayerScreenY + 16 * (dx + dy);
    return sx >= kViewLeft && sx <= kViewRight && sy >= kViewTop && sy <= kViewBottom;
}

// Unsigned subtraction keeps elapsed times right across a wrap of the millisecond clock: now 5 and
// then 0xFFFFFFFB give 10.
uint32_t Since(uint32_t now, uint32_t then) { return now - then; }

}  // namespace

WorldSession::WorldSession() {
    // Every note starts out not fetched, so ViewMovedTo asks for a sector's note the first time
    // the view stands on it.
    for (auto& note : notes_) note.fill(kNoteNotFetched);
}

void WorldSession::SetGameDirectory(const std::string& nativeFolder) {
    gameDirectory_ = nativeFolder;
    ledger_.SetPath(platform::NativePathIn(nativeFolder, kLedgerFileName));
    // A game stopped while it recorded a sector leaves the new ledger beside the old, never renamed.
    formats::RemoveLeftTemporaries(ledger_.Path());
}

std::string WorldSession::MapPath(int map) const {
    return platform::NativePathIn(gameDirectory_, "NM" + std::to_string(map) + ".MAP");
}

bool WorldSession::EnterMap(int map, int x, int y, int z) {
    // Checking first means a bad call leaves the map, store and view untouched; on the same map
    // only the view moves.
    if (map < 0 || map >= kMapCount || !OnMap(x, y) || z < 0 || z >= kLevelCount) return false;
    if (map != currentMap_) {
        // Notes belong to one map, so they are all marked not fetched again before the new map
        // opens.
        for (auto& note : notes_) note.fill(kNoteNotFetched);
        store_.Close();
        const std::string path = MapPath(map);
        LoadResult result = store_.Open(path);
        // Only a missing new-form file falls back to the older M<map>.MAP; after a successful
        // conversion the new file is opened again.
        if (result == LoadResult::kMissing) {
            const std::string legacy = platform::NativePathIn(gameDirectory_, "M" + std::to_string(map) + ".MAP");
            if (platform::FileExists(legacy) && ConvertLegacyMap(legacy, path)) result = store_.Open(path);
        }
        if (result == LoadResult::kShort) {
            // A cut-off file would otherwise stay empty while the ledger says its sectors are
            // current, and they would never be fetched again.
            const std::string aside = path + ".short";
            std::rename(path.c_str(), aside.c_str());
            WorldLine("The map file " + path + " was damaged; it was set aside as " + aside + " and will be fetched again.");
            result = LoadResult::kMissing;
        }
        if (result == LoadResult::kMissing) {
            // The ledger forgets the map's sectors before the empty file is made: stopped between the
            // two the other way round, the next start would find an empty map whose sectors the ledger
            // still calls current, and never fetch them.
            if (!ledger_.Reset(map)) WorldLine("The sector ledger " + ledger_.Path() + " could not be written.");
            result = store_.Create(path);
        }
        if (result != LoadResult::kLoaded) WorldLine("The map file " + path + " could not be opened.");
        // This reset stops ViewMovedTo below from skipping the note request when the new map's
        // entry tile equals the last tile on the old map.
        lastNoteX_ = lastNoteY_ = -1;
        if (hooks_.leftMap) hooks_.leftMap(map);
    }
    if (hooks_.moveView) hooks_.moveView(x, y, z);
    // currentMap_ changes after moveView has run and before ViewMovedTo and reportPosition.
    currentMap_ = map;
    ViewMovedTo(x, y);
    if (hooks_.reportPosition) hooks_.reportPosition();
    return true;
}

bool WorldSession::Send(uint8_t channel, const Bytes& payload) {
    return send_ && send_(channel, payload.data(), payload.size());
}

void WorldSession::OnSectorTraffic(const uint8_t* payload, size_t length, uint32_t now) {
    if (length == 0) return;
    // The first byte picks the message. A server request is [2][map][16-bit sector], and
    // QueueRequest drops any map but the current one.
    switch (payload[0]) {
        case kRevisionList: OnRevisionList(payload, length); break;
        case kPlainSector:
        case kForm3Sector:
        case kForm7Sector: OnSector(payload[0], payload, length); break;
        case kServerRequest: {
            if (length < 4) {
                WorldLine("Ignored a cut-off sector request from the server.");
                break;
            }
            const int sector = formats::LoadU16(payload + 2);
            if (sector >= kSectorCount) {
                WorldLine("Ignored a request for map sector " + std::to_string(sector) + ", which does not exist.");
                break;
            }
            QueueRequest(payload[1], sector);
            break;
        }
        default: break;
    }
}

void WorldSession::OnRevisionList(const uint8_t* payload, size_t length) {
    if (length < kRevisionListBytes) {
        WorldLine("Ignored a cut-off list of map sector revisions.");
        return;
    }
    // A list is [0][map][one 16-bit revision per sector], and lists for any other map are ignored.
    const int map = payload[1];
    if (map != currentMap_) return;
    const std::array<int, kSectorCount> local = ledger_.Revisions(map);
    // While the console's "zones on" keeps its table, it shows the revisions this client holds.
    std::array<uint16_t, client::kZoneSectorCount>* zones = client::Debug().zones.get();
    for (int sector = 0; sector < kSectorCount; ++sector) {
        const int held = local[static_cast<size_t>(sector)];
        // In the debug table, held revisions below zero show as 0.
        if (zones != nullptr) (*zones)[static_cast<size_t>(sector)] = static_cast<uint16_t>(held < 0 ? 0 : held);
        const int server = formats::LoadU16(payload + 2 + 2 * sector);
        // A server revision of 0 never queues anything; any other value that differs from the held
        // one does, for example server 5 against held 3.
        if (server != 0 && server != local[static_cast<size_t>(sector)]) QueueRequest(map, sector);
    }
}

void WorldSession::OnSector(uint8_t form, const uint8_t* payload, size_t length) {
    if (length < 3) {
        WorldLine("Discarded a map sector: its message is cut off.");
        return;
    }
    // A sector message is [form][16-bit revision][body]. Forms 3 and 7 are decoded into decoded,
    // and plain then views it, so decoded has to live until parsing ends.
    const int revision = formats::LoadU16(payload + 1);
    const std::span<const uint8_t> body(payload + 3, length - 3);
    Bytes decoded;
    std::string problem;
    std::span<const uint8_t> plain = body;
    if (form == kForm3Sector || form == kForm7Sector) {
        const bool ok = form == kForm3Sector ? DecodeForm3(body, &decoded, &problem) : DecodeForm7(body, &decoded, &problem);
        if (!ok) {
            WorldLine("Discarded a damaged map sector: " + problem + ".");
            return;
        }
        plain = decoded;
    }
    SectorContents contents;
    if (!ParsePlainSector(plain, &contents, &problem)) {
        WorldLine("Discarded a damaged map sector: " + problem + ".");
        return;
    }
    if (contents.map != currentMap_) {
        WorldLine("Received patch for map " + std::to_string(contents.map) + " while on map " +
                  std::to_string(currentMap_) + ". Discarding.");
        // Forgetting the awaited entry stops Pump from asking again for a sector that would only
        // be discarded.
        Forget(contents.map, contents.sector);
        return;
    }
    if (editorOpen_) {
        // Written now, the sector would be wiped when the editor restores its backup.
        held_.push_back({contents, revision});
        // It is forgotten now so Pump does not repeat the request while the sector is held.
        Forget(contents.map, contents.sector);
        return;
    }
    ApplySector(contents, revision);
}

void WorldSession::ApplySector(const SectorContents& contents, int revision) {
    WorldLine(kPatchingLine);
    const bool applied = store_.ReplaceSector(contents);
    // The redraw runs whether or not the store took the sector.
    if (hooks_.redraw) hooks_.redraw();
    // Recorded only when the whole sector reached the file: otherwise it is fetched again.
    if (!applied) {
        WorldLine("Map sector " + std::to_string(contents.sector) + " could not be saved; it will be fetched again.");
        // Returning before Forget leaves the entry in awaiting_, so Pump asks again after
        // kRepeatRequestMs times the pacing factor.
        return;
    }
    if (!ledger_.Record(contents.map, contents.sector, revision))
        WorldLine("The sector ledger " + ledger_.Path() + " could not be written.");
    // The awaited entry goes even when the ledger could not be written.
    Forget(contents.map, contents.sector);
}

bool WorldSession::ReloadMap(int x, int y, int z) {
    if (currentMap_ < 0) return false;
    store_.Close();
    const bool loaded = store_.Open(MapPath(currentMap_)) == LoadResult::kLoaded;
    if (!loaded) WorldLine("The map file " + MapPath(currentMap_) + " could not be opened.");
    // The held list is taken out and cleared first. A held sector is dropped, not kept, when the
    // file failed to load or when it names another map.
    std::vector<HeldSector> held = std::move(held_);
    held_.clear();
    for (const HeldSector& h : held)
        if (loaded && h.contents.map == currentMap_) ApplySector(h.contents, h.revision);
    // The view moves only for an on-map tile and a valid level; the redraw always runs.
    if (OnMap(x, y) && z >= 0 && z < kLevelCount && hooks_.moveView) hooks_.moveView(x, y, z);
    if (hooks_.redraw) hooks_.redraw();
    return loaded;
}

void WorldSession::Forget(int map, int sector) {
    // Only awaited entries are removed; a pending entry for the same sector stays queued.
    std::erase_if(awaiting_, [&](const AwaitingEntry& e) { return e.map == map && e.sector == sector; });
}

void WorldSession::OnSectorNote(const uint8_t* payload, size_t length) {
    if (length < 2) return;
    const int sector = formats::LoadU16(payload);
    if (sector >= kSectorCount) return;
    auto& note = notes_[static_cast<size_t>(sector)];
    note.fill(0);
    // A note is [16-bit sector][up to kNoteBytes bytes]. A short one is padded with zeros and a
    // long one is cut: a 10-byte message gives 8 note bytes followed by 24 zeros.
    std::copy_n(payload + 2, std::min(length - 2, kNoteBytes), note.begin());
}

void WorldSession::OnBuilderFlag(const uint8_t* payload, size_t length) {
    // Any nonzero first byte sets builder mode, and in that mode Pump skips its on-screen choice
    // and serves the queue in order.
    if (length >= 1) builder_ = payload[0] != 0;
}

void WorldSession::ViewMovedTo(int x, int y) {
    // Calls on an unchanged tile return at once, so a view that stays put sends nothing.
    if (x == lastNoteX_ && y == lastNoteY_) return;
    lastNoteX_ = x;
    lastNoteY_ = y;
    if (!OnMap(x, y)) return;
    const int sector = SectorOf(x, y);
    auto& note = notes_[static_cast<size_t>(sector)];
    // The first note byte holds the state. Only a note still marked kNoteNotFetched is asked for,
    // and it is marked kNoteAsked before the request goes out.
    if (note[0] != kNoteNotFetched) return;
    note.fill(kNoteAsked);
    Bytes request(2);
    formats::StoreU16(request.data(), static_cast<uint16_t>(sector));
    Send(kSectorNoteChannel, request);
}

bool WorldSession::Near(int sector) const {
    // Distance is measured from the sector's first tile, not its centre: with the player at x 100,
    // a sector starting at x 120 counts as near on that axis, since 20 is within kNearTiles.
    return std::abs(playerX_ - SectorFirstX(sector)) <= kNearTiles && std::abs(playerY_ - SectorFirstY(sector)) <= kNearTiles;
}

bool WorldSession::OnScreen(int sector) const {
    // The centre offset is tested against the cheap bounds first. Then the tiles on the four edges
    // of the square 8 tiles each way from the centre are projected, and the answer is true as soon
    // as one lands in view.
    const int cx = SectorFirstX(sector) + kSectorSide / 2, cy = SectorFirstY(sector) + kSectorSide / 2;
    const int dx = cx - playerX_, dy = cy - playerY_;
    if (dx < kCentreNearest || dx > kCentreFarthest || dy < kCentreNearest || dy > kCentreFarthest) return false;
    for (int t = -8; t <= 8; ++t) {
        if (Projects(dx + t, dy - 8) || Projects(dx + t, dy + 8) || Projects(dx - 8, dy + t) || Projects(dx + 8, dy + t))
            return true;
    }
    return false;
}

void WorldSession::QueueRequest(int map, int sector) {
    // Only the current map's sectors are asked for: entering another map brings that map's revision
    // list, which queues what it needs. Kept, requests naming other maps would let a server fill the
    // queue with a quarter of a million entries that each later request and every frame's pump walk.
    if (map != currentMap_ || sector < 0 || sector >= kSectorCount) return;
    const auto same = [&](const auto& e) { return e.map == map && e.sector == sector; };
    // A sector already awaited, or already queued as a request, is not queued twice; a queued
    // upload of the same sector does not block a request.
    if (std::any_of(awaiting_.begin(), awaiting_.end(), same)) return;
    if (std::any_of(pending_.begin(), pending_.end(),
                    [&](const PendingEntry& e) { return e.kind == PendingEntry::kRequest && same(e); }))
        return;
    PendingEntry entry;
    entry.map = map;
    entry.sector = sector;
    // Near sectors go ahead of the queue, and others wait behind everything already pending.
    if (Near(sector)) pending_.push_front(std::move(entry));
    else pending_.push_back(std::move(entry));
}

void WorldSession::QueueUpload(int sector) {
    if (currentMap_ < 0 || sector < 0 || sector >= kSectorCount || !store_.Loaded()) return;
    PendingEntry entry;
    entry.kind = PendingEntry::kUpload;
    entry.map = currentMap_;
    entry.sector = sector;
    // The payload, attributes and header are built from the store now, so edits made after queuing
    // are not part of the upload.
    entry.payload = BuildSectorPayload(store_, currentMap_, sector);
    entry.attributes = BuildAttributeBlock(store_, currentMap_, sector);
    entry.header = BuildSectorHeader(currentMap_, sector);
    pending_.push_front(std::move(entry));
}

// Each frame first repeats awaited requests older than kRepeatRequestMs times the pacing factor.
// Then it sends at most one queued item, gated by the time since the last frame that sent
// anything. A pacing factor of 0 removes the gaps.
void WorldSession::Pump(uint32_t now) {
    bool sent = false;
    if (!editorOpen_) {
        for (auto it = awaiting_.begin(); it != awaiting_.end(); ++it) {
            if (it->map != currentMap_) {
                awaiting_.erase(it);
                return;
            }
            if (Since(now, it->requestedAt) > kRepeatRequestMs * pacing_) {
                Bytes request = BuildSectorHeader(it->map, it->sector);
                if (Send(kSectorRequestChannel, request)) {
                    // requestedAt moves only when the send succeeds, so a refused repeat is tried
                    // again on the next frame.
                    it->requestedAt = now;
                    sent = true;
                }
            }
        }
    }
    // The first send is never held back. After that, with lastSend_ 1000 and now 2200 at factor 1,
    // the 1200 ms that passed clear the 1000 ms on-screen gap but not the 1500 ms queued gap.
    const auto elapsed = [&](uint32_t pace) { return !sentBefore_ || Since(now, lastSend_) >= pace * pacing_; };
    if (!pending_.empty() && !editorOpen_) {
        bool done = false;
        if (!builder_ && elapsed(kVisibleRequestMs)) {
            // The nearest sector on screen first, so the surroundings arrive in the order seen.
            auto best = pending_.end();
            long bestDistance = 0;
            for (auto it = pending_.begin(); it != pending_.end(); ++it) {
                if (it->kind != PendingEntry::kRequest || it->map != currentMap_ || !OnScreen(it->sector)) continue;
                // This is the squared distance to the tile 8 along each axis from the sector's
                // first tile. The smallest wins, and on a tie the first one found wins.
                const long dx = SectorFirstX(it->sector) + 8 - playerX_, dy = SectorFirstY(it->sector) + 8 - playerY_;
                const long distance = dx * dx + dy * dy;
                if (best == pending_.end() || distance < bestDistance) {
                    best = it;
                    bestDistance = distance;
                }
            }
            if (best != pending_.end()) {
                if (Send(kSectorRequestChannel, BuildSectorHeader(best->map, best->sector))) {
                    awaiting_.push_back({best->map, best->sector, now});
                    pending_.erase(best);
                    sent = true;
                }
                // Once an on-screen sector has been chosen, the queue front is not tried this
                // frame, even if the send was refused.
                done = true;
            }
        }
        if (!done) {
            PendingEntry& front = pending_.front();
            // An entry for another map is dropped without being sent.
            if (front.map != currentMap_) {
                pending_.pop_front();
            } else if (front.kind == PendingEntry::kUpload) {
                if (elapsed(kUploadMs)) {
                    const Bytes ping{'P', 'I', 'N', 'G', '!'};
                    // The five sends run in this order and stop at the first refusal. The entry
                    // then stays at the front to be sent whole again, and sent is set either way
                    // so the upload gap also applies to the retry.
                    const bool all = Send(kUploadAttributesChannel, front.attributes) &&
                                     Send(kUploadPayloadChannel, front.payload) && Send(kUploadEndChannel, {}) &&
                                     Send(kKeepAliveChannel, ping) && Send(kUploadHeaderChannel, front.header);
                    sent = true;
                    WorldLine(all ? kUploadSuccessLine : kUploadFailedLine);
                    if (all) pending_.pop_front();
                }
            } else if (elapsed(kQueuedRequestMs)) {
                if (Send(kSectorRequestChannel, BuildSectorHeader(front.map, front.sector))) {
                    // The sent request moves to awaiting_ with its send time, which the repeat
                    // loop measures from.
                    awaiting_.push_back({front.map, front.sector, now});
                    pending_.pop_front();
                    sent = true;
                }
            }
        }
    }
    // Only frames that sent something restart the pacing clock.
    if (sent) {
        lastSend_ = now;
        sentBefore_ = true;
    }
}

uint8_t WorldSession::GroundReportByte(int floorKind) {
    // Floor kinds 2 to 7 each have their own byte; every other kind gives 0, which
    // SendGroundReport takes as nothing to send.
    switch (floorKind) {
        case 2: return 2;
        case 3: return 9;
        case 4: return 40;
        case 5: return 60;
        case 6: return 90;
        case 7: return 1;
        default: return 0;
    }
}

void WorldSession::SendGroundReport(int x, int y) {
    if (!store_.Loaded()) return;
    // Coordinates are clamped into 1..kMapSide-1, so x 0 reads tile 1 and any larger x reads
    // column kMapSide-1.
    x = std::clamp(x, 1, kMapSide - 1);
    y = std::clamp(y, 1, kMapSide - 1);
    const uint8_t value = GroundReportByte(store_.GroundKind(x, y));
    if (value == 0) return;
    Send(kGroundReportChannel, Bytes{value});
}

}  // namespace world
