// The real client against the test-peer program on datakit's installation: the client enters the
// village, finds the four sectors of the market square stale, asks for them (its own sector first,
// a second apart), applies and records them, and its map then equals the peer's, both compacted,
// for every form the peer can send. Started again it asks for nothing. Damaged sector traffic
// leaves its map and ledger as they were, and the client playing on. The living village plays a minute
// into the client: names and looks asked for as they should be, the server's moves of the player
// reported, monsters stepping one tile at a time and staying while the server refreshes them.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "datakit_install.h"
#include "client_run.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "sectorpack/defragment.h"
#include "temp_folder.h"
#include "world/sector_ledger.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnvironment;
using testing_support::TempFolder;

constexpr uint8_t kLoopback[4] = {127, 0, 0, 1};
constexpr uint16_t kClientPortOffset = 12805;
constexpr const char* kPassword = "ember7";
constexpr const char* kFirstMs = "500";
constexpr const char* kPauseMs = "1000";

constexpr const char* kRunScript = R"(
client=$0; token=$1; limit=$2
"$client" "$token" 2>"$QUORIN_CHILD_STDERR" &
child=$!
i=0
while kill -0 $child 2>/dev/null && [ $i -lt $((limit * 20)) ]; do sleep 0.05; i=$((i + 1)); done
kill -0 $child 2>/dev/null && kill -TERM $child
wait $child
)";

struct Request {
    uint32_t session, atMs;
    int sector;
    std::string form;
};

class WorldPeer : public testing::Test {
protected:
    void SetUp() override {
        inst_ = folder_.Path() / "inst";
        ASSERT_EQ(testing_support::RunDatakitOnce(QUORIN_DATAKIT_PROGRAM, {"inst", "tree", "accounts.txt"}, folder_.Path()), 0)
            << client_test::ReadFile(folder_.Path() / "datakit.txt");
        for (const auto& entry : fs::directory_iterator(folder_.Path() / "installed-maps"))
            fs::copy_file(entry.path(), inst_ / entry.path().filename(), fs::copy_options::overwrite_existing);
        std::istringstream lines(client_test::ReadFile(folder_.Path() / "accounts.txt"));
        std::string kind;
        while (lines >> kind && kind != "account") lines.ignore(1 << 20, '\n');
        ASSERT_TRUE(lines >> account_ >> password_);
    }

    int Run(const std::string& command, const std::vector<std::string>& arguments, const std::string& log) {
        std::vector<std::string> shell = {"-c", command + " >\"" + (folder_.Path() / log).string() + "\" 2>&1"};
        shell.insert(shell.end(), arguments.begin(), arguments.end());
        const int process = platform::StartProgram("/bin/sh", shell, folder_.String());
        return process < 0 ? -1 : platform::WaitProgram(process);
    }

    // Starts the peer with the world and `extra` options, plays the demo's way in with a new
    // character that stays `gameMs` in the game, and stops the peer. The client's stderr.
    std::string Play(const std::string& character, int gameMs, std::vector<std::string> extra) {
        const fs::path portFile = folder_.Path() / "peer.port";
        fs::remove(portFile);
        std::vector<std::string> arguments = {"--port", "0", "--port-file", portFile.string(), "--accounts",
                                              (folder_.Path() / "accounts.txt").string(), "--log", PeerLogPath().string(),
                                              "--world", (folder_.Path() / "peer-world").string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const int peer = platform::StartProgram(QUORIN_TESTSERVER_PROGRAM, arguments, folder_.String());
        EXPECT_GE(peer, 0);
        uint16_t port = 0;
        const uint32_t start = platform::MillisecondTimer();
        while (port == 0 && platform::MillisecondTimer() - start < 10000) {
            const std::string text = client_test::ReadFile(portFile);
            if (!text.empty() && text.back() == '\n') port = static_cast<uint16_t>(std::stoi(text));
            else platform::SleepFor(20, false);
        }
        EXPECT_NE(port, 0);
        const std::string inputName = "input-" + character + ".txt";
        const fs::path input = folder_.Path() / inputName;
        // Only the way in: the player then stays gameMs in the game and closes the window.
        EXPECT_EQ(Run("DEMO_WAY_IN_ONLY=1 exec /bin/bash \"$0\" \"$@\"",
                      {std::string(QUORIN_TEST_SOURCE_DIR) + "/scripts/demo-input.sh", account_, password_, character,
                       kPassword, kFirstMs, kPauseMs, std::to_string(gameMs)},
                      inputName),
                  0);
        int scriptEndMs = 0;
        std::istringstream lines(client_test::ReadFile(input));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) scriptEndMs = std::stoi(line);
        ScopedEnvironment configHome("QUORIN_CONFIG_HOME", (folder_.Path() / "config").string());
        ScopedEnvironment answers("QUORIN_ANSWERS", "I Agree,No");
        ScopedEnvironment audio("ALSOFT_DRIVERS", "null");
        ScopedEnvironment script("QUORIN_INPUT_SCRIPT", input.string());
        const fs::path suppressions = folder_.Path() / "lsan.supp";
        client_test::WriteFile(suppressions, "leak:libfontconfig\n");
        ScopedEnvironment leaks("LSAN_OPTIONS", "suppressions=" + suppressions.string());
        const std::string token = client_test::MakeToken(0x2A5C, static_cast<uint16_t>(port - kClientPortOffset), kLoopback);
        const client_test::ChildRun run = client_test::RunChild(
            "/bin/sh", {"-c", kRunScript, QUORIN_CLIENT_PROGRAM, token, std::to_string(scriptEndMs / 1000 + 30)}, inst_,
            folder_.Path());
        if (peer > 0) ::kill(peer, SIGTERM);
        platform::WaitProgram(peer);
        return run.errors;
    }

    fs::path PeerLogPath() const { return folder_.Path() / "peer.log"; }

    std::vector<Request> Requests() const {
        std::vector<Request> requests;
        const std::regex pattern(R"(session (\d+) at (\d+) ms: channel 92 .*sector request: map 3 sector (\d+)(.*))");
        std::istringstream lines(client_test::ReadFile(PeerLogPath()));
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, pattern))
                requests.push_back({static_cast<uint32_t>(std::stoul(m[1])), static_cast<uint32_t>(std::stoul(m[2])),
                                    std::stoi(m[3]), m[4]});
        }
        return requests;
    }

    // The map file compacted into `name` in the test's folder, read whole.
    std::string Compacted(const fs::path& map, const std::string& name) const {
        const fs::path target = folder_.Path() / name;
        EXPECT_EQ(sectorpack::DefragmentMap(map.c_str(), target.c_str()), sectorpack::kDefragmentDone);
        return client_test::ReadFile(target);
    }

    void ExpectTransfer(const std::string& form) {
        const std::vector<Request> requests = Requests();
        std::vector<int> sectors;
        for (const Request& r : requests) sectors.push_back(r.sector);
        ASSERT_EQ(sectors, std::vector<int>({528, 527, 496, 495})) << client_test::ReadFile(PeerLogPath());
        for (size_t i = 0; i < requests.size(); ++i) {
            EXPECT_NE(requests[i].form.find(form), std::string::npos) << requests[i].form;
            // A second apart as the client sends them; a slow frame (sanitizers) may hold one back a little.
            if (i > 0) EXPECT_GE(requests[i].atMs - requests[i - 1].atMs, 600u);
        }
        EXPECT_GE(requests.back().atMs - requests.front().atMs, 2700u);
        const world::SectorLedger ledger((inst_ / "mapdata.csm").string());
        for (int sector : {495, 496, 527, 528}) EXPECT_EQ(ledger.Revision(3, sector), 2) << sector;
        EXPECT_EQ(ledger.Revision(3, 529), 1);
        const std::string client = Compacted(inst_ / "NM3.MAP", "client-compacted.MAP");
        const std::string peer = Compacted(folder_.Path() / "peer-world" / "NM3.MAP", "peer-compacted.MAP");
        EXPECT_EQ(client.size(), peer.size());
        EXPECT_TRUE(client == peer) << "the client's map differs from the peer's";
        EXPECT_FALSE(fs::exists(inst_ / "CRASHES.TXT"));
    }

    TempFolder folder_;
    fs::path inst_;
    std::string account_, password_;
};

TEST_F(WorldPeer, SmallestFormsThenNothingOnTheNextStart) {
    Play("rowan", 7000, {});
    ExpectTransfer("answered in form");
    const size_t before = Requests().size();
    const std::string ledger = client_test::ReadFile(inst_ / "mapdata.csm");
    Play("wren", 3000, {});
    EXPECT_EQ(Requests().size(), before) << client_test::ReadFile(PeerLogPath());
    EXPECT_EQ(client_test::ReadFile(inst_ / "mapdata.csm"), ledger);
    // The second start reported its position on the village and got the revision list.
    const std::string log = client_test::ReadFile(PeerLogPath());
    size_t lists = 0;
    for (size_t at = log.find("revision list of map 3 sent"); at != std::string::npos;
         at = log.find("revision list of map 3 sent", at + 1))
        ++lists;
    EXPECT_EQ(lists, 2u) << log;
}

class WorldPeerForms : public WorldPeer, public testing::WithParamInterface<const char*> {};

TEST_P(WorldPeerForms, EveryFormOnChannel90) {
    Play("rowan", 7000, {"--sector-form", GetParam(), "--sector-channel", "90"});
    ExpectTransfer(std::string("answered in form ") + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Forms, WorldPeerForms, testing::Values("1", "3", "7"));

TEST_F(WorldPeer, HostileTrafficChangesNothing) {
    const std::string map = client_test::ReadFile(inst_ / "NM3.MAP");
    const std::string ledger = client_test::ReadFile(inst_ / "mapdata.csm");
    // The menu's first frame comes a second or two after the connection; the way in takes about
    // seven seconds more. The damaged traffic arrives in the game, and the player stays 14 s.
    const fs::path script = folder_.Path() / "hostile.txt";
    client_test::WriteFile(script, "no-sector-answers\nafter 12000 hostile 3\n");
    const std::string errors = Play("rowan", 14000, {"--script", script.string()});
    EXPECT_TRUE(client_test::ReadFile(inst_ / "NM3.MAP") == map);
    EXPECT_EQ(client_test::ReadFile(inst_ / "mapdata.csm"), ledger);
    EXPECT_FALSE(fs::exists(inst_ / "CRASHES.TXT"));
    const std::string log = client_test::ReadFile(PeerLogPath());
    // Position reports before and after the damaged traffic.
    size_t reports = 0;
    for (size_t at = log.find("position report"); at != std::string::npos; at = log.find("position report", at + 1)) ++reports;
    EXPECT_GE(reports, 3u) << log;
    // The flood of requests to fetch sector 529 again reached the game: one request, repeated only
    // as an unanswered request is, ten seconds later (a loaded machine may keep the game longer, so
    // the spacing is what counts, not how many fit in the run).
    std::vector<uint32_t> again;
    for (const Request& r : Requests())
        if (r.sector == 529) again.push_back(r.atMs);
    EXPECT_GE(again.size(), 1u) << log;
    for (size_t i = 1; i < again.size(); ++i) EXPECT_GE(again[i] - again[i - 1], 9000u) << log;
    EXPECT_EQ(errors.find("ERROR: AddressSanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
}

// The peer's log: the time of the first line holding `text` (at or after `from`), -1 when none.
int64_t LogTime(const std::string& log, const std::string& text, int64_t from = 0) {
    std::istringstream lines(log);
    const std::regex stamp(R"(at (\d+) ms:)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (line.find(text) == std::string::npos || !std::regex_search(line, m, stamp)) continue;
        const int64_t at = std::stoll(m[1]);
        if (at >= from) return at;
    }
    return -1;
}

// The first position report at or after `from`: its time and its text.
std::pair<int64_t, std::string> ReportAfter(const std::string& log, int64_t from) {
    std::istringstream lines(log);
    const std::regex report(R"(at (\d+) ms: channel 4 .*position report (\(\d+, \d+\)))");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, report) && std::stoll(m[1]) >= from) return {std::stoll(m[1]), m[2]};
    }
    return {-1, ""};
}

TEST_F(WorldPeer, LivingVillagePlaysIntoTheClient) {
    const fs::path trace = folder_.Path() / "entities.txt";
    ScopedEnvironment traceFile("QUORIN_ENTITY_TRACE", trace.string());
    const fs::path script = folder_.Path() / "village.txt";
    client_test::WriteFile(script,
                           "village\nvillage-name-delay 2000\nvillage-look-every 400\n"
                           "village-teleport 20000 262 262\n"
                           "village-map-change 25000 200 10 10\n"
                           "village-map-change 30000 3 256 260\n");
    const std::string errors = Play("rowan", 60000, {"--script", script.string()});
    const std::string log = client_test::ReadFile(PeerLogPath());
    EXPECT_EQ(errors.find("ERROR: AddressSanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(inst_ / "CRASHES.TXT"));

    // Every movement of a player without a name is answered by one name request, none after.
    for (const auto& [slot, hex] : {std::pair<std::string, std::string>{"20", "14"}, {"21", "15"}}) {
        std::smatch m;
        const std::regex sent("name of " + slot + " sent \\(\\w+\\) after (\\d+) moves without it");
        ASSERT_TRUE(std::regex_search(log, m, sent)) << log;
        const int moves = std::stoi(m[1]);
        EXPECT_GE(moves, 3) << "the name comes two seconds after the first request";
        size_t requests = 0;
        for (size_t at = log.find("channel 7 (1 bytes) [" + hex + "]"); at != std::string::npos;
             at = log.find("channel 7 (1 bytes) [" + hex + "]", at + 1))
            ++requests;
        EXPECT_EQ(requests, static_cast<size_t>(moves)) << "slot " << slot;
        // New looks every 0.4 s: the client asks at most every 1.5 s by its own clock (the trace),
        // and the peer got each request it queued.
        std::vector<int64_t> asked;
        int64_t lastTraced = 0;
        std::istringstream lines(client_test::ReadFile(trace));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            int64_t at = 0;
            std::string what;
            int channel = 0, about = -1;
            words >> at >> what >> channel >> about;
            lastTraced = std::max(lastTraced, at);
            if (what == "sent" && channel == 51 && about == std::stoi(slot)) asked.push_back(at);
        }
        ASSERT_GE(asked.size(), 5u);
        for (size_t i = 1; i < asked.size(); ++i) EXPECT_GT(asked[i] - asked[i - 1], 1500) << "slot " << slot;
        size_t received = 0;
        for (size_t at = log.find("channel 51 (1 bytes) [" + hex + "]"); at != std::string::npos;
             at = log.find("channel 51 (1 bytes) [" + hex + "]", at + 1))
            ++received;
        // A request queued in the client's last moments may still be in flight when the run ends;
        // every one queued earlier must have arrived, and none arrived that was not asked.
        const size_t settled = static_cast<size_t>(
            std::count_if(asked.begin(), asked.end(), [&](int64_t at) { return at + 3000 <= lastTraced; }));
        EXPECT_GE(received, settled) << "slot " << slot;
        EXPECT_LE(received, asked.size()) << "slot " << slot;
    }

    // The server's moves of the player: each shows in the next position report; map 200 is refused
    // whole and makes no map file.
    const int64_t teleport = LogTime(log, "village: teleport to (262, 262) sent");
    ASSERT_GE(teleport, 0) << log;
    // A report queued before the move arrived may still be on its way (a loaded machine stalls the
    // client for a while); the first report that differs from the place before is the new place.
    const auto firstNewReport = [&log](int64_t from, const std::string& before) {
        for (auto r = ReportAfter(log, from); r.first >= 0; r = ReportAfter(log, r.first + 1))
            if (r.second != before) return r;
        return std::pair<int64_t, std::string>{-1, ""};
    };
    const std::string beforeTeleport = ReportAfter(log, teleport).second;
    EXPECT_EQ(firstNewReport(teleport, beforeTeleport == "(262, 262)" ? "" : beforeTeleport).second, "(262, 262)") << log;
    const int64_t refused = LogTime(log, "village: map change to map 200");
    ASSERT_GE(refused, 0);
    EXPECT_FALSE(fs::exists(inst_ / "NM200.MAP"));
    const int64_t change = LogTime(log, "village: map change to map 3 (256, 260) sent");
    ASSERT_GE(change, 0);
    const auto [between, betweenPlace] = ReportAfter(log, refused);
    if (between >= 0 && between < change) {
        EXPECT_EQ(betweenPlace, "(262, 262)") << "the refused change moved the player";
    }
    const auto [changeReport, changePlace] = firstNewReport(change, "(262, 262)");
    EXPECT_EQ(changePlace, "(256, 260)") << log;
    EXPECT_LT(changeReport - change, 3000) << "reported at once, not with the next periodic report (6 s)\n" << log;

    // The minute in the client: monsters step one tile per completed step and stay while the
    // server refreshes them; only the one it kills goes (and comes back).
    std::istringstream lines(client_test::ReadFile(trace));
    size_t monsterSteps = 0, killed = 0, back = 0;
    std::set<int> seenMonsters;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        uint32_t at = 0;
        std::string what;
        int id = 0;
        words >> at >> what >> id;
        if (id < 8192) continue;
        seenMonsters.insert(id);
        if (what == "step") {
            int x0, y0, x1, y1;
            words >> x0 >> y0 >> x1 >> y1;
            EXPECT_LE(std::abs(x1 - x0), 1) << line;
            EXPECT_LE(std::abs(y1 - y0), 1) << line;
            ++monsterSteps;
        } else if (what == "gone") {
            EXPECT_EQ(id, 8192 + 9) << "a refreshed monster vanished: " << line;
            ++killed;
        } else if (what == "new" && id == 8192 + 9 && killed > 0) {
            ++back;
        }
    }
    EXPECT_GE(seenMonsters.size(), 7u);
    EXPECT_GE(monsterSteps, 20u);
    EXPECT_GE(killed, 2u);
    EXPECT_GE(back, 1u);
    EXPECT_NE(log.find("monster appearance request: map 3 monster 7, sent"), std::string::npos) << log;
}

}  // namespace
