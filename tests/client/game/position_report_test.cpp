// The position report: its bytes, the limits of the record it is made from, and the game loop
// sending it every six seconds from the character login's start position, over the real comm
// driver to the test peer, never from (0, 0).
#include <functional>

#include "core/frame_timing.h"
#include "game/main_loops.h"
#include "game/player_position.h"
#include "peer_session.h"
#include "platform/termination.h"

namespace {

using protocol_test::PeerSession;
using protocol_test::virtualNow;

struct ReportCase {
    client::PlayerPosition position;
    std::vector<uint8_t> bytes;
};

TEST(PositionReport, IsLevelPlusEightTimesDirectionThenPacked15XAndY) {
    const std::vector<ReportCase> cases = {
        {{100, 300, 0, 2}, {0x10, 0xE4, 0x01, 0x2C}},
        {{1, 127, 3, 0}, {0x03, 0x81, 0xFF}},
        {{128, 0, 0, 7}, {0x38, 0x00, 0x80, 0x80}},
        {{511, 511, 15, 7}, {0x47, 0x01, 0xFF, 0x01, 0xFF}},
    };
    for (const ReportCase& c : cases) {
        uint8_t out[client::kPositionReportMaxBytes] = {};
        const size_t length = client::EncodePositionReport(c.position, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + length), c.bytes) << c.position.x << "," << c.position.y;
    }
}

TEST(PlayerPosition, EveryFieldIsKeptInItsRange) {
    client::SetPlayerPosition(-5, 900, 40, 9);
    const client::PlayerPosition& p = client::ThePlayerPosition();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 511);
    EXPECT_EQ(p.level, 15);
    EXPECT_EQ(p.direction, 7);
    client::SetPlayerPosition(12, 34, -1, -1);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 34);
    EXPECT_EQ(p.level, 0);
    EXPECT_EQ(p.direction, 0);
}

class GamePositionReports : public PeerSession {
protected:
    void SetUp() override {
        PeerSession::SetUp();
        client::ResetFrameTiming();
        platform::ClearTerminationRequest();
    }
    void TearDown() override {
        platform::ClearTerminationRequest();
        client::SetPlayerPosition(0, 0, 0, 0);
        PeerSession::TearDown();
    }

    // Runs the game loop from the start position given, one second per frame, for `frames` frames;
    // returns the channel-4 packets with their times since the loop started.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Run(int32_t startX, int32_t startY, int frames) {
        StartPeerAndDriver();
        EXPECT_TRUE(Connect()) << boxes_;
        protocol::Connection().startX = startX;
        protocol::Connection().startY = startY;
        client::g_client.drivers.display.updateViewport = Present;
        presented_ = 0;
        frames_ = frames;
        const uint32_t start = virtualNow;
        client::GameLoop();
        protocol_test::Settle();
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> reports;
        for (const auto& entry : Sent(client::kPositionReportChannel))
            reports.emplace_back(entry.atMs - start, std::vector<uint8_t>(entry.payload.begin(), entry.payload.end()));
        return reports;
    }

    static int32_t Present() {
        // The frame's report step comes after its present: the clock moves here, once what the last
        // frame sent has reached the peer.
        protocol_test::VirtualSleep(1000);
        if (++presented_ == frames_) platform::RequestTermination();
        return 1;
    }

    static inline int presented_ = 0;
    static inline int frames_ = 0;
};

TEST_F(GamePositionReports, GoEverySixSecondsFromTheLoginStartPosition) {
    const auto reports = Run(100, 300, 16);
    ASSERT_EQ(reports.size(), 3u);
    // Entering the login's map is reported at once; then, the player standing still, only the
    // periodic reports: "more than 6000 ms", the seventh second, then seven seconds later (six is
    // not more than six).
    EXPECT_LT(reports[0].first, 1000u);
    EXPECT_GE(reports[1].first, 7000u);
    EXPECT_LT(reports[1].first, 8000u);
    EXPECT_GE(reports[2].first, 14000u);
    EXPECT_LT(reports[2].first, 15000u);
    for (const auto& report : reports) EXPECT_EQ(report.second, (std::vector<uint8_t>{0x00, 0xE4, 0x01, 0x2C}));
}

TEST_F(GamePositionReports, AreNotSentFromZeroZeroAndStartPositionsAreLimitedToTheMap) {
    EXPECT_TRUE(Run(0, 0, 16).empty());
    EXPECT_EQ(client::ThePlayerPosition().x, 0);
}

TEST_F(GamePositionReports, StartPositionsBeyondTheMapAreBroughtToItsEdge) {
    const auto reports = Run(5000, -3, 8);
    ASSERT_EQ(reports.size(), 2u) << "on entering the map and after seven seconds";
    // (511, 0): not (0, 0), so it is reported; the own character stands there too.
    for (const auto& report : reports) EXPECT_EQ(report.second, (std::vector<uint8_t>{0x00, 0x01, 0xFF, 0x80}));
}

}  // namespace
