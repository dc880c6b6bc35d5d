// The map editor end to end: the real client on datakit's installation against the test-peer
// program, the demo account a builder. The player opens the editor (F9), paints a 3 x 3 patch of sand
// south of the character and uploads it: the peer takes the five packets in order, applies them and
// sends the sector back, which lands in the map file. The player opens the editor again and paints
// once more, and the client is killed (SIGKILL) with the editor open. Started again on the same
// installation, the client puts the backup back before it loads the map: the map file is the backup
// byte for byte, with the server's sand and without the second patch, and "Current Map" is -1.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "peer_program.h"

namespace {

namespace fs = std::filesystem;
using client_test::ReadFile;
using client_test::Tile;
using client_test::WriteFile;
using Bytes = std::vector<uint8_t>;

Bytes Slurp(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) return {};
    Bytes bytes(size);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    return in ? bytes : Bytes{};
}

uint16_t GroundFloorId(const Bytes& map, int x, int y) {
    const size_t at = (static_cast<size_t>(x) * 512 + static_cast<size_t>(y)) * 8 + 4;
    return map.size() < at + 2 ? 0xFFFF : static_cast<uint16_t>((map[at] | map[at + 1] << 8) & 0x3FFF);
}

class EditorProgram : public client_test::PeerProgramTest {
protected:
    std::vector<std::string> PeerOptions() const override { return {"--builder", account_}; }

    // Runs the client on `installation` (kept from run to run) against a fresh peer until `stopWith`
    // names a signal, which the client then gets (SIGKILL: killed outright; SIGTERM: asked to leave,
    // as closing its window does). Returns the peer's log.
    std::string Run(const fs::path& installation, const client_test::InputScript& script, const std::string& name,
                    const std::function<int()>& stopWith, int* signalSent) {
        const fs::path input = folder_.Path() / (name + "-input.txt");
        WriteFile(input, script.Text());
        const fs::path peerLog = folder_.Path() / (name + "-peer.log");
        const uint16_t port = StartPeer(peerLog, name);
        EXPECT_NE(port, 0) << "the peer did not start";
        using testing_support::ScopedEnvironment;
        ScopedEnvironment configHome("QUORIN_CONFIG_HOME", (folder_.Path() / (name + "-config")).string());
        ScopedEnvironment answers("QUORIN_ANSWERS", "I Agree,No");
        ScopedEnvironment audio("ALSOFT_DRIVERS", "null");
        ScopedEnvironment inputScript("QUORIN_INPUT_SCRIPT", input.string());
        const fs::path suppressions = folder_.Path() / "lsan.supp";
        WriteFile(suppressions, "leak:libfontconfig\n");
        ScopedEnvironment leaks("LSAN_OPTIONS", "suppressions=" + suppressions.string());
        constexpr uint8_t kLoopback[4] = {127, 0, 0, 1};
        constexpr uint16_t kClientPortOffset = 12805;
        const std::string token = client_test::MakeToken(0x2A5C, static_cast<uint16_t>(port - kClientPortOffset), kLoopback);
        const int client = platform::StartProgram(QUORIN_CLIENT_PROGRAM, {token}, installation.string());
        EXPECT_GT(client, 0);
        *signalSent = 0;
        const uint32_t start = platform::MillisecondTimer();
        const uint32_t limit = static_cast<uint32_t>(script.Now()) + 30000;
        while (platform::MillisecondTimer() - start < limit) {
            if (const int signal = stopWith(); signal != 0) {
                ::kill(client, signal);
                *signalSent = signal;
                break;
            }
            platform::SleepFor(200, false);
        }
        if (*signalSent == 0) {
            ADD_FAILURE() << "the client still ran after " << limit << " ms; asked to stop";
            ::kill(client, SIGTERM);
        }
        const int status = platform::WaitProgram(client);
        ::kill(peer_, SIGTERM);
        platform::WaitProgram(peer_);
        if (*signalSent == SIGTERM) {
            EXPECT_EQ(status, 0);
        }
        return ReadFile(peerLog);
    }
};

TEST_F(EditorProgram, UploadReachesThePeerAndAKilledEditorIsRepairedAtTheNextStart) {
    Install();
    const fs::path installation = folder_.Path() / "game";
    fs::copy(folder_.Path() / "inst", installation, fs::copy_options::recursive);
    for (const auto& map : fs::directory_iterator(folder_.Path() / "installed-maps"))
        fs::copy_file(map.path(), installation / map.path().filename(), fs::copy_options::overwrite_existing);
    WriteFile(installation / "quorin.ini", "[Display]\r\nScreenShotPNG=1\r\n");
    const fs::path mapFile = installation / "NM3.MAP", backup = installation / "backup.map";
    ASSERT_NE(GroundFloorId(Slurp(mapFile), 255, 257), 4);

    // The first run: the market's sectors arrive first (the editor refuses to open meanwhile), then
    // F9, sand (floor 4: the index slider's lower arrow three times), the 3 x 3 brush, a paint two
    // tiles south, Upload; F9 again and a paint west of the character, and the editor stays open.
    client_test::InputScript edit = WayInScript();
    edit.Wait(9000);
    edit.Press("F9", 800);
    for (int i = 0; i < 3; ++i) edit.Click("634 203", 100);
    edit.Click("572 248", 100);
    edit.Click(Tile(2, 2), 300);
    edit.Click("580 304", 5000);
    edit.Press("F9", 800);
    edit.Click(Tile(-3, -1), 300);
    edit.Wait(60000);  // idle until killed
    int signal = 0;
    const std::string log = Run(installation, edit, "edit", [&] {
        if (!fs::exists(backup)) return 0;
        if (ReadFile(folder_.Path() / "edit-peer.log").find("upload 5/5") == std::string::npos) return 0;
        const Bytes saved = Slurp(backup), now = Slurp(mapFile);
        return !saved.empty() && !now.empty() && saved != now ? SIGKILL : 0;
    }, &signal);
    ASSERT_EQ(signal, SIGKILL) << log;
    size_t at = 0;
    for (const std::string step : {"upload 1/5: attribute block of map 3 sector 528", "upload 2/5: sector payload of map 3 sector 528",
                                   "upload 3/5: end", "upload 4/5: PING!", "upload 5/5: header of map 3 sector 528 matches; applied"}) {
        const size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << "no \"" << step << "\" after the earlier steps in\n" << log;
        at = found;
    }
    EXPECT_EQ(log.find("upload refused"), std::string::npos) << log;
    EXPECT_NE(ReadFile(installation / "quorin.ini").find("Current Map=3"), std::string::npos);
    const Bytes saved = Slurp(backup);
    // The backup holds the server's sector: the sand came back from the peer.
    EXPECT_EQ(GroundFloorId(saved, 260, 260), 4);
    EXPECT_NE(GroundFloorId(saved, 255, 257), 4);
    EXPECT_EQ(GroundFloorId(Slurp(mapFile), 255, 257), 4);

    // The next start repairs the map file before loading it, enters the game and is asked to leave
    // a few seconds after its first position report.
    const client_test::InputScript again = WayInScript();
    uint32_t entered = 0;
    const std::string againLog = Run(installation, again, "again", [&] {
        if (entered == 0 && ReadFile(folder_.Path() / "again-peer.log").find("position report") != std::string::npos)
            entered = platform::MillisecondTimer();
        return entered != 0 && platform::MillisecondTimer() - entered > 3000 ? SIGTERM : 0;
    }, &signal);
    EXPECT_EQ(signal, SIGTERM);
    EXPECT_EQ(Slurp(mapFile), saved);
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_NE(ReadFile(installation / "quorin.ini").find("Current Map=-1"), std::string::npos);
    EXPECT_EQ(againLog.find("sector request"), std::string::npos) << "the map is up to date\n" << againLog;
}

}  // namespace
