// Things lying about the square: ground items, an ethereal gate, and decorations (a flickering one
// and one with a direction and a state).
#include "peer_village.h"

namespace testserver {
namespace {

namespace vc = village_channel;

constexpr int kGateType = 25000;

struct Item {
    int id, x, y, type;
    uint8_t alt;
};
// Demo item types: a short sword, a kite shield, a health potion, gold.
constexpr Item kItems[] = {{1, 259, 262, 1, 0}, {2, 261, 262, 9, 1}, {3, 263, 262, 19, 0}, {4, 257, 263, 29, 1}};
constexpr Item kGate = {10, 264, 255, kGateType, 0};

}  // namespace

void StartVillageItems(TestPeer* peer, Session* session, VillageSession&) {
    Bytes items;
    for (const Item& item : kItems) {
        items.push_back('+');
        PutLe16(items, item.id);
        PutLe16(items, item.x);
        PutLe16(items, item.y);
        PutLe16(items, item.type);
        items.push_back(0);
        items.push_back(item.alt);
    }
    items.push_back('+');
    PutLe16(items, kGate.id);
    PutLe16(items, kGate.x);
    PutLe16(items, kGate.y);
    PutLe16(items, kGate.type);
    items.insert(items.end(), {0, 0});
    SendToSession(peer, session, vc::kGroundItems, items);

    Bytes flicker;
    for (int i = 0; i < 2; ++i) {
        PutPacked15(flicker, static_cast<uint32_t>(1 + i));
        flicker.push_back(static_cast<uint8_t>(i));
        flicker.push_back(0);
        PutPacked15(flicker, static_cast<uint32_t>(254 + 8 * i));
        PutPacked15(flicker, 262);
    }
    SendToSession(peer, session, vc::kStaticDecorations, flicker);

    Bytes directed;
    PutPacked15(directed, 3);
    directed.push_back(static_cast<uint8_t>((7 << 3) | 2));
    directed.push_back(1);
    PutPacked15(directed, 266);
    PutPacked15(directed, 259);
    directed.push_back(0);
    SendToSession(peer, session, vc::kDecorations, directed);
    AppendLog(peer, session, 0, {}, "village: 4 ground items, a gate and 3 decorations round the square");
}

}  // namespace testserver
