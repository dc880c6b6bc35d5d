// The peer's sector encoders.
#include "testserver/peer_sectors.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "formats/map_layout.h"

namespace testserver {
namespace {


// Reads a little-endian 16-bit value from two bytes the caller has already bounds-checked. For
// example, the bytes 34 12 read as 0x1234.
uint16_t U16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
// Little-endian 32-bit read. The top byte is widened to uint32_t before its shift so that setting
// bit 31 does not shift into the sign of an int.
uint32_t U32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24; }
// Appends the low byte first, so U16 reads back what Put16 wrote.
void Put16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Overwrites four bytes in place, so out must already hold at + 4 bytes. It patches cell words and
// record links after their space has been reserved or copied.
void Set32(Bytes& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A storey that draws or does something (a second wall without its id does not).
bool Holds(const uint8_t* record) {
    // A nonzero 16-bit field at 20 or 22 keeps the record whatever its kind byte holds. These are
    // the same two fields that form 7 sends under flags 0x10 and 2.
    if (U16(record + 20) != 0 || U16(record + 22) != 0) return true;
    if (record[4] == 0) return false;
    return record[4] != '&' || record[5] != 0 || record[6] != 0;
}

// Maps the nine listed kind bytes to 7..15 so that each fits the high nibble of form 7's kind
// byte. For example, 'L' at index 1 gives 8 and 'W' at index 8 gives 15. Any other kind gives 0,
// and form 7 then writes the kind byte in full.
uint8_t KindNibble(uint8_t kind) {
    static constexpr uint8_t kKinds[] = {'*', 'L', 'z', 'y', 'x', 'H', 'G', 's', 'W'};
    for (uint8_t i = 0; i < sizeof kKinds; ++i)
        if (kKinds[i] == kind) return static_cast<uint8_t>(0x7 + i);
    return 0;
}

}  // namespace

// Builds the form 1 body: map byte, sector as 16-bit little-endian, a zero-filled area up to
// kSectorRecordsAt, then the appended storey records. If the map file cannot be viewed, every cell
// stays zero.
Bytes PeerPlainSector(const Bytes& mapFile, int map, int sector) {
    Bytes out{static_cast<uint8_t>(map), static_cast<uint8_t>(sector), static_cast<uint8_t>(sector >> 8)};
    out.resize(kSectorRecordsAt, 0);
    const std::optional<formats::MapFileView> view = formats::MapFileView::Over(mapFile);
    if (!view) return out;
    // Bits 5..9 of the sector pick the x block and bits 0..4 the y block, each 16 tiles wide. For
    // example, sector 529 (16 * 32 + 17) gives x0 = 256 and y0 = 272.
    const int x0 = (sector >> 5 & 31) * 16, y0 = (sector & 31) * 16;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            const size_t tile = formats::MapTile(static_cast<size_t>(x0 + row), static_cast<size_t>(y0 + column));
            const uint8_t* cell = view->Cell(tile);
            const uint32_t word = view->CellWord(tile);
            const uint8_t* chain[formats::kMapChainLimit];
            const size_t length = view->Chain(tile, chain);
            // kept ends one past the last record Holds accepts. Trailing empty storeys are
            // dropped, but empty ones before a kept storey stay so the chain keeps its positions.
            size_t kept = 0;
            for (size_t k = 0; k < length; ++k)
                if (Holds(chain[k])) kept = k + 1;
            const size_t at = kSectorCellsAt + static_cast<size_t>(row * 16 + column) * 8;
            // The link is the record's offset from the start of the body, taken before appending.
            // 0 means the cell has no storeys, and the map word contributes only its height bits.
            const uint32_t first = kept > 0 ? static_cast<uint32_t>(out.size()) : 0;
            Set32(out, at, (word & formats::kCellHeightMask) | first);
            std::copy_n(cell + 4, 4, out.begin() + static_cast<std::ptrdiff_t>(at + 4));
            for (size_t k = 0; k < kept; ++k) {
                const size_t recordAt = out.size();
                out.insert(out.end(), chain[k], chain[k] + formats::kLevelRecordSize);
                // Each copied record's first four bytes are rewritten to the next copied record's
                // offset, with 0 on the last, so links never point back into the map file.
                Set32(out, recordAt, k + 1 < kept ? static_cast<uint32_t>(recordAt + formats::kLevelRecordSize) : 0);
            }
        }
    }
    return out;
}

// Form 3 writes each cell as a 16-bit ground whose bit 14 announces the word and bit 15 the
// overlay; the overlay comes first, then the word. For example, ground 0x0123 with an overlay and
// a nonzero word becomes 0xC123. Records are copied unchanged, so links still use form 1 offsets.
Bytes PeerForm3(const Bytes& plain) {
    if (plain.size() < kSectorRecordsAt) return {};
    Bytes out(plain.begin(), plain.begin() + kSectorCellsAt);
    for (size_t c = 0; c < 256; ++c) {
        const uint8_t* cell = plain.data() + kSectorCellsAt + c * 8;
        const uint32_t word = U32(cell);
        const uint16_t ground = U16(cell + 4), overlay = U16(cell + 6);
        // A ground that already uses the two top bits cannot carry the flags. Form 3 is then given
        // up with an empty result, which PeerSectorMessage drops.
        if ((ground & 0xC000) != 0) return {};
        const uint16_t form = static_cast<uint16_t>((word != 0 ? 1 : 0) | (overlay != 0 ? 2 : 0));
        Put16(out, static_cast<uint16_t>(ground | form << 14));
        if ((form & 2) != 0) Put16(out, overlay);
        if ((form & 1) != 0) Put32(out, word);
    }
    out.insert(out.end(), plain.begin() + kSectorRecordsAt, plain.end());
    return out;
}

// Each cell becomes one byte with the height in the high nibble. 1 repeats the previous cell's
// ground, overlay and storey presence. Otherwise 2 marks an overlay and 4 marks storeys, followed
// by the ground and any overlay. Links are not written; the record order stands for them.
Bytes PeerForm7(const Bytes& plain) {
    if (plain.size() < kSectorRecordsAt) return {};
    Bytes out(plain.begin(), plain.begin() + kSectorCellsAt);
    // Records go in the order the receiver hands out their slots: every cell's first storey, then
    // each record's next as the records come.
    std::deque<uint32_t> order;
    // These starting values make a first cell with ground 0, no overlay and no storeys encode as
    // the single repeat byte.
    uint16_t lastGround = 0, lastOverlay = 0;
    bool lastLevels = false;
    for (size_t c = 0; c < 256; ++c) {
        const uint8_t* cell = plain.data() + kSectorCellsAt + c * 8;
        const uint32_t word = U32(cell), link = word & formats::kCellLinkMask;
        const uint16_t ground = U16(cell + 4), overlay = U16(cell + 6);
        const bool levels = link != 0;
        const uint8_t height = static_cast<uint8_t>(word >> 28);
        if (ground == lastGround && overlay == lastOverlay && levels == lastLevels) {
            out.push_back(static_cast<uint8_t>(height << 4 | 1));
        } else {
            out.push_back(static_cast<uint8_t>(height << 4 | (overlay != 0 ? 2 : 0) | (levels ? 4 : 0)));
            Put16(out, ground);
            if (overlay != 0) Put16(out, overlay);
        }
        lastGround = ground;
        lastOverlay = overlay;
        lastLevels = levels;
        // First storeys are queued in cell order. The record loop then appends each record's next
        // link, so cells A (a1 then a2) and B (b1) give the order a1, b1, a2.
        if (levels) order.push_back(link);
    }
    static const uint8_t kEmpty[24] = {};
    const uint8_t* previous = kEmpty;
    // The index loop rereads order.size() as links are appended during the pass.
    for (size_t i = 0; i < order.size(); ++i) {
        // Any link before the record area, or whose 24 bytes would run past the body, gives up the
        // whole encoding.
        if (order[i] < kSectorRecordsAt || order[i] + 24 > plain.size()) return {};
        const uint8_t* record = plain.data() + order[i];
        const uint32_t next = U32(record);
        if (next != 0) order.push_back(next);
        const uint8_t more = next != 0 ? 4 : 0;
        // Repeat means bytes 4..23 match the record before it in this send order, not the one
        // before it in the same chain. The zero record makes an all-zero first record a repeat.
        if (std::equal(record + 4, record + 24, previous + 4)) {
            out.push_back(static_cast<uint8_t>(1 | more));
            previous = record;
            continue;
        }
        uint8_t flags = more;
        Bytes fields;
        if (U16(record + 22) != 0) {
            flags |= 2;
            Put16(fields, U16(record + 22));
        }
        const uint16_t wall = U16(record + 20);
        const uint8_t variant = record[19];
        // The wall at 20 and the variant byte at 19 travel together under 0x10. A variant of 0..3
        // rides in bits 6..7; a larger one sets 0x20 and adds a byte. For example, wall 2 with
        // variant 5 gives flags 0x30 and fields 02 00 05.
        if (wall != 0 || variant != 0) {
            flags |= 0x10;
            Put16(fields, wall);
            if (variant <= 3) {
                flags |= static_cast<uint8_t>(variant << 6);
            } else {
                flags |= 0x20;
                fields.push_back(variant);
            }
        }
        const uint8_t kind = record[4];
        // count is the number of bytes from 5..18 left after trailing zeros are trimmed, so it
        // fits the low nibble (at most 14).
        size_t count = 14;
        while (count > 0 && record[4 + count] == 0) --count;
        // Data bytes without a kind byte have no encoding, so form 7 is given up.
        if (kind == 0 && count != 0) return {};
        if (kind != 0) {
            flags |= 8;
            const uint8_t nibble = KindNibble(kind);
            if (nibble != 0) {
                // For example, kind 'L' with three data bytes gives 0x83.
                fields.push_back(static_cast<uint8_t>(nibble << 4 | count));
            } else {
                fields.push_back(static_cast<uint8_t>(count));
                fields.push_back(kind);
            }
            fields.insert(fields.end(), record + 5, record + 5 + count);
        }
        out.push_back(flags);
        out.insert(out.end(), fields.begin(), fields.end());
        previous = record;
    }
    return out;
}

// All three forms are built. Any that failed, or that would exceed kLargestServerPayload with the
// three-byte header, is dropped. The requested form wins if it survives; otherwise the smallest
// does, and min_element keeps the earliest on ties, so form 1 beats an equal-sized 3 or 7. No
// survivor gives an empty message.
Bytes PeerSectorMessage(const Bytes& plain, uint16_t revision, int form, int* formUsed) {
    struct Candidate {
        int form;
        Bytes body;
    };
    std::vector<Candidate> candidates = {{1, plain}, {3, PeerForm3(plain)}, {7, PeerForm7(plain)}};
    std::erase_if(candidates, [](const Candidate& c) { return c.body.empty() || c.body.size() + 3 > kLargestServerPayload; });
    if (candidates.empty()) return {};
    auto chosen = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) { return c.form == form; });
    if (chosen == candidates.end())
        chosen = std::min_element(candidates.begin(), candidates.end(),
                                  [](const Candidate& a, const Candidate& b) { return a.body.size() < b.body.size(); });
    if (formUsed != nullptr) *formUsed = chosen->form;
    Bytes message{static_cast<uint8_t>(chosen->form), static_cast<uint8_t>(revision), static_cast<uint8_t>(revision >> 8)};
    message.insert(message.end(), chosen->body.begin(), chosen->body.end());
    return message;
}

std::vector<Bytes> HostileSectorTraffic(int map) {
    const uint8_t m = static_cast<uint8_t>(map);
    std::vector<Bytes> traffic;
    // A plain sector with one storey at its first cell, to damage in every way.
    Bytes good{1, 9, 0, m, 0x10, 0x02};
    good.resize(3 + kSectorRecordsAt + 24, 0);
    Set32(good, 6, 5u << 28 | kSectorRecordsAt);
    good[3 + kSectorRecordsAt + 20] = 2;
    // The same valid sector cut off at several lengths, down to one byte short of whole.
    for (size_t cut : {size_t{1}, size_t{3}, size_t{5}, size_t{40}, size_t{2053}, good.size() - 1})
        traffic.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    // Three out-of-place values replace the first link.
    for (uint32_t link : {100u, 2052u, 9000u}) {
        Bytes bad = good;
        Set32(bad, 6, link);
        traffic.push_back(bad);
    }
    Bytes loop = good;
    // The record's next link points at itself, so its chain never ends.
    Set32(loop, 3 + kSectorRecordsAt, kSectorRecordsAt);
    traffic.push_back(loop);
    Bytes high = good;
    // 1279 is above 1023, the largest sector whose x and y both fit the five bits each that
    // PeerPlainSector reads.
    high[4] = 0xFF;
    high[5] = 0x04;  // sector 1279
    traffic.push_back(high);
    // Compressed: a form 7 whose first cell announces a storey that never comes, a cut form 3.
    Bytes form7{7, 9, 0, m, 0x10, 0x02, 0x04, 1, 0};
    for (int c = 1; c < 256; ++c) form7.insert(form7.end(), {0, 0, 0});
    traffic.push_back(form7);
    // Ground 0xC005 announces both an overlay and a word, but only one byte follows.
    traffic.push_back(Bytes{3, 9, 0, m, 0x10, 0x02, 0x05, 0xC0, 0x01});
    traffic.push_back(Bytes{7});
    // Revision lists cut short, empty payloads and unknown forms.
    traffic.push_back(Bytes{0, m, 9, 0, 9, 0});
    traffic.push_back(Bytes{});
    traffic.push_back(Bytes{0xC8, 1, 2, 3});
    // Requests to fetch again: a sector that does not exist, cut ones, and a flood for one sector.
    traffic.push_back(Bytes{2, m, 0xFF, 0xFF});
    traffic.push_back(Bytes{2, m});
    // 200 identical fetch requests for one sector in a single batch.
    for (int i = 0; i < 200; ++i) traffic.push_back(Bytes{2, m, 0x11, 0x02});  // sector 529
    return traffic;
}

}  // namespace testserver
