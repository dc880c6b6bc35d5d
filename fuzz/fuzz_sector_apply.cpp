// Sector traffic comes from the server in four forms and with revision lists and requests beside
// them. Whatever arrives, the client applies a sector whole or not at all, never reads outside the
// message, and keeps at most one request per sector queued.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "world/world_lines.h"
#include "world/world_session.h"

namespace {

void Quiet(const std::string&) {}

world::WorldSession& Session() {
    static world::WorldSession* session = [] {
        // The map file and the ledger live in a scratch folder of this process.
        const auto folder = std::filesystem::temp_directory_path() /
                            ("quorin-fuzz-world-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        world::SetLineSink(Quiet);
        auto* created = new world::WorldSession;
        created->SetGameDirectory(folder.string());
        created->SetSender([](uint8_t, const uint8_t*, size_t) { return true; });
        created->SetPlayerTile(258, 258);
        if (!created->EnterMap(3, 258, 258, 0)) std::abort();
        return created;
    }();
    return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    world::WorldSession& session = Session();
    std::vector<uint8_t> message(data, data + size);  // the handler may see only these bytes
    session.OnSectorTraffic(message.data(), message.size(), 0);
    session.Pump(0);
    if (session.Pending().size() + session.Awaiting().size() > 2 * world::kSectorCount) std::abort();
    // Whatever was applied reads back within the store's limits.
    for (int k = 0; k < world::kLevelCount; ++k) (void)session.Store().Level(256, 256, k);
    if (session.Store().StackHeight(256, 256) > 7) std::abort();
    return 0;
}
