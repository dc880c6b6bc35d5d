// The test peer's side of the sector traffic: sectors read from its own map files and encoded in
// the plain form and both compressed forms. Written apart from the client's decoders (only the
// file layout is shared), so a fault on one side shows against the other.
#pragma once

#include <cstdint>
#include <vector>

#include "testserver/test_peer.h"

namespace testserver {

inline constexpr size_t kSectorCellsAt = 3;
inline constexpr size_t kSectorRecordsAt = 2051;
// The largest payload one server packet carries (the length counts the channel byte).
inline constexpr size_t kLargestServerPayload = 32766;

// The plain payload of sector `sector` of a map file's bytes: each cell's storeys up to its highest
// one that holds something (at most eight), the links as offsets into the payload.
Bytes PeerPlainSector(const Bytes& mapFile, int map, int sector);
// The compressed forms of a plain payload; empty when the form cannot carry it (form 3 has no room
// for a ground floor's variant, form 7 none for property bytes without a kind).
Bytes PeerForm3(const Bytes& plain);
Bytes PeerForm7(const Bytes& plain);
// The message of the sector channel for the plain payload in `form` (1, 3 or 7; 0 for the smallest),
// falling back to the smallest form that can carry it and fits one packet. Empty when none fits.
Bytes PeerSectorMessage(const Bytes& plain, uint16_t revision, int form, int* formUsed = nullptr);

// Damaged sector traffic for `map`: cut payloads, links into the cells, past the end, misaligned
// and looping, sector numbers above 1023, compressed forms announcing records they do not send,
// short revision lists, empty payloads, and a flood of requests to fetch one sector again.
std::vector<Bytes> HostileSectorTraffic(int map);

}  // namespace testserver
