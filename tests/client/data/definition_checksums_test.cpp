// The server's data check: file checksums, the three-byte announcement of each, and the client's
// answer to a match, a mismatch and a short message.
#include <gtest/gtest.h>

#include "core/client_state.h"
#include "data/definition_checksums.h"
#include "data/game_data.h"
#include "protocol/definition_check_channel.h"

namespace {

using namespace client::data;

// Adds the 16-bit little-endian word that starts at each byte offset, with a zero byte past the
// end, modulo 0x10000; for {0x01, 0x02} the words are 0x0201 and 0x0002, which give 0x0203.
TEST(DataCheck, ChecksumSumsOverlappingWords) {
    const std::vector<uint8_t> empty;
    EXPECT_EQ(FileChecksum(empty), 0);
    EXPECT_EQ(FileChecksum(std::vector<uint8_t>{0x01, 0x02}), 0x0203);
    EXPECT_EQ(FileChecksum(std::vector<uint8_t>{0xFF}), 0x00FF);
    // 0xFFFF + 0x00FF wraps to 0x00FE.
    EXPECT_EQ(FileChecksum(std::vector<uint8_t>{0xFF, 0xFF}), 0x00FE);
    // Words at 0, 1, 2: 0x2010 + 0x3020 + 0x0030.
    EXPECT_EQ(FileChecksum(std::vector<uint8_t>{0x10, 0x20, 0x30}), 0x5060);
}

// As the expectations show, each three-byte group holds (checksum + 0x8000) mod 0x10000: first bit
// 15 as 0 or 1, then the low 15 bits, low byte first; 0x0203 becomes 0x8203, so 1, 0x03, 0x02.
TEST(DataCheck, AnnouncementLayout) {
    const auto payload = EncodeDataCheck(0x0203, 0x0000);
    EXPECT_EQ(payload, (std::array<uint8_t, 6>{1, 0x03, 0x02, 1, 0x00, 0x00}));
    // (0x8000 + 0x8000) wraps to 0: bit 15 clear.
    EXPECT_EQ(EncodeDataCheck(0x8000, 0xFFFF), (std::array<uint8_t, 6>{0, 0x00, 0x00, 0, 0xFF, 0x7F}));
    // The values cover both sides of bit 15 and both ends of the range; monsters gets the
    // complement, so the two checksums always differ.
    for (uint16_t checksum : {0x0000, 0x0001, 0x7FFF, 0x8000, 0xABCD, 0xFFFF}) {
        const auto announced = EncodeDataCheck(checksum, static_cast<uint16_t>(~checksum));
        EXPECT_EQ(CompareDataCheck(announced, checksum, static_cast<uint16_t>(~checksum)), DataCheckResult::Matches)
            << checksum;
    }
}

TEST(DataCheck, ComparesObjectsFirstAndIgnoresShortMessages) {
    const auto payload = EncodeDataCheck(100, 200);
    struct Case {
        uint16_t objects, monsters;
        size_t length;
        DataCheckResult expected;
    };
    // {1, 2} differs in both yet gives ObjectsDiffer, which shows objects is compared first; any
    // length below six gives Ignored, whatever the bytes.
    const Case cases[] = {
        {100, 200, 6, DataCheckResult::Matches},       {101, 200, 6, DataCheckResult::ObjectsDiffer},
        {100, 199, 6, DataCheckResult::MonstersDiffer}, {1, 2, 6, DataCheckResult::ObjectsDiffer},
        {1, 2, 5, DataCheckResult::Ignored},           {100, 200, 0, DataCheckResult::Ignored},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareDataCheck(std::span(payload.data(), c.length), c.objects, c.monsters), c.expected)
            << c.objects << " " << c.monsters << " " << c.length;
    // Longer messages are read by their first six bytes.
    std::vector<uint8_t> longer(payload.begin(), payload.end());
    longer.push_back(0xEE);
    EXPECT_EQ(CompareDataCheck(longer, 100, 200), DataCheckResult::Matches);
}

class DataCheckHandlerTest : public testing::Test {
protected:
    // With the "threadsafe" style, each EXPECT_EXIT child runs the test again from the start, so
    // it repeats this SetUp and holds the same checksums.
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        client::ResetClientState();
        ClearGameData();
        RegisterDataFileLoaders();
        g_gameData.objectsChecksum = 0x1234;
        g_gameData.monstersChecksum = 0x4321;
    }
    void TearDown() override {
        ClearGameData();
        client::ResetClientState();
    }

    // The connection's channel 64 handler given the announcement; what it showed.
    static std::string Receive(std::array<uint8_t, 6> payload, size_t length = 6) {
        testing::internal::CaptureStderr();
        protocol::OnDataFileCheck(payload.data(), length);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(DataCheckHandlerTest, MatchingOrShortAnnouncementsLeaveTheClientRunning) {
    // A null failure means there is no file message to show.
    EXPECT_EQ(DataCheckFailure(EncodeDataCheck(0x1234, 0x4321).data(), 6), nullptr);
    EXPECT_EQ(Receive(EncodeDataCheck(0x1234, 0x4321)), "");
    // Five bytes are dropped, although both checksums in them differ.
    EXPECT_EQ(Receive(EncodeDataCheck(0, 0), 5), "");
    EXPECT_FALSE(client::g_client.quit);
    EXPECT_FALSE(client::g_client.unloaded);
}

TEST_F(DataCheckHandlerTest, ChangedChecksumsStopTheClientWithTheFilesMessage) {
    const struct {
        uint16_t objects, monsters;
        const char* shown;
    } cases[] = {
        {0x1235, 0x4321, "Error: OBJECTS\\.DAT failed to load\\.\\\\nOld or damaged file format\\."},
        {0x0000, 0x0000, "Error: OBJECTS\\.DAT failed to load\\."},
        {0x1234, 0x4320, "Error: MONSTERS\\.DAT failed to load\\.\\\\nOld or damaged file format\\."},
    };
    // Each mismatch exits with code 0 after the first differing file's message; {0, 0} differs in
    // both but names only OBJECTS.DAT.
    for (const auto& c : cases) {
        EXPECT_EXIT(protocol::OnDataFileCheck(EncodeDataCheck(c.objects, c.monsters).data(), kDataCheckPayloadSize),
                    testing::ExitedWithCode(0), std::string(c.shown) + ".*Finished\\. Sleeping 30 msec\\.")
            << c.objects << " " << c.monsters;
    }
}

}  // namespace
