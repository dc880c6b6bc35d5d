// Arbitrary spawn entries (channel 45) and script records (channel 76) from the game server, to the
// builders' open editors: the first byte picks the record, the rest is its payload in a buffer of
// exactly its length. No reader may read past it; the names it keeps fit their 16 bytes, the
// region stays on its slider, the script file holds exactly the record's text, and saving what
// came back sends a packet of the form the server reads.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "storage_fuzz_file.h"
#include "windows/editor/spawn_script.h"

namespace {

constexpr size_t kScriptFixedBytes = 2 * editor::kNameBytes + 7 * 2 + 1 + 2;

std::string ScratchFolder() {
    static const std::string folder = std::filesystem::path(FuzzInputFile("folder-mark", nullptr, 0)).parent_path().string();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> payload(data + 1, data + size);
    const uint8_t* bytes = payload.empty() ? nullptr : payload.data();
    std::vector<uint8_t> sent;
    const editor::PacketSender send = [&sent](uint8_t, const uint8_t* p, size_t n) {
        sent.assign(p, p + n);
        return true;
    };
    if (data[0] % 2 == 0) {
        editor::SpawnEditor spawns(send, nullptr);
        spawns.Open();
        const bool taken = spawns.OnSpawnEntry(bytes, payload.size());
        if (taken != (payload.size() >= editor::kSpawnEntryBytes)) __builtin_trap();
        if (!taken) return 0;
        const editor::SpawnFields& fields = spawns.Fields();
        if (fields.script.size() > editor::kNameBytes || fields.region < 1 || fields.region > editor::kLastRegion ||
            fields.delay < 0 || fields.delay > 255)
            __builtin_trap();
        if (spawns.Save(3) && sent.size() != editor::kSpawnSaveBytes) __builtin_trap();
        return 0;
    }
    editor::ScriptEditor scripts(ScratchFolder(), send, nullptr);
    scripts.Open();
    const bool taken = scripts.OnScriptRecord(bytes, payload.size());
    if (!taken) return 0;
    if (payload.size() < kScriptFixedBytes) __builtin_trap();
    const size_t textLength = static_cast<size_t>(payload[kScriptFixedBytes - 2] | payload[kScriptFixedBytes - 1] << 8);
    if (kScriptFixedBytes + textLength > payload.size()) __builtin_trap();
    std::ifstream in(scripts.ScriptPath(), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (written != std::string(payload.begin() + kScriptFixedBytes, payload.begin() + static_cast<ptrdiff_t>(kScriptFixedBytes + textLength)))
        __builtin_trap();
    for (const std::string& field : scripts.Fields())
        if (field.size() > editor::kNameBytes) __builtin_trap();
    return 0;
}
