// Channel 64 over a real connection: the test peer announces the checksums of the demo
// installation's definition files, as a server holding the same files would, and the client
// with those files loaded goes on; announced checksums of other files stop it with the file's
// message and ends it.
#include <gtest/gtest.h>

#include <fstream>

#include "datakit_install.h"
#include "core/data_file_loaders.h"
#include "data/definition_checksums.h"
#include "data/game_data.h"
#include "peer_session.h"
#include "platform/process.h"

namespace {

using namespace client::data;
using protocol_test::PeerSession;

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class DataCheckPeerTest : public PeerSession {
protected:
    void SetUp() override {
        // Death tests start the test afresh in a child, so the child has its own peer and connection.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        PeerSession::SetUp();
        ClearGameData();
        // The demo installation in the client's folder, loaded as early initialization loads it.
        ASSERT_EQ(testing_support::RunDatakitOnce(QUORIN_DATAKIT_PROGRAM, {"inst", "tree"}, scratch_.Path()), 0);
        std::filesystem::copy(scratch_.Path() / "inst", game_.Path(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        RegisterDataFileLoaders();
        for (const client::DataFileLoader& row : client::DataFileLoaders()) ASSERT_TRUE(row.load()) << row.fileName;
        objects_ = FileChecksum(ReadBytes(game_.Path() / "objects.dat"));
        monsters_ = FileChecksum(ReadBytes(game_.Path() / "monsters.dat"));
        StartPeerAndDriver();
        ASSERT_TRUE(Connect()) << boxes_;
    }
    void TearDown() override {
        PeerSession::TearDown();
        ClearGameData();
    }

    // The peer announces the two checksums; what the client showed while it took them.
    std::string Announce(uint16_t objects, uint16_t monsters, bool capture = true) {
        const auto payload = EncodeDataCheck(objects, monsters);
        if (capture) testing::internal::CaptureStderr();
        testserver::SendPacketNow(peer_, 64, testserver::Bytes(payload.begin(), payload.end()));
        protocol_test::Settle();
        return capture ? testing::internal::GetCapturedStderr() : std::string();
    }

    uint16_t objects_ = 0;
    uint16_t monsters_ = 0;
};

TEST_F(DataCheckPeerTest, TheDemoDatasChecksumsAreAccepted) {
    EXPECT_EQ(Announce(objects_, monsters_), "");
    EXPECT_TRUE(client::g_client.connected);
    EXPECT_FALSE(client::g_client.quit);
    EXPECT_FALSE(client::g_client.unloaded);
    EXPECT_FALSE(g_gameData.items.empty()) << "the tables stay loaded";
}

// A client whose files differ shows the file's message, runs the teardown and ends; the process
// must end inside the handler, since the teardown unloads the comm library that called it.
TEST_F(DataCheckPeerTest, ChangedChecksumsStopTheClientWithTheFilesMessage) {
    EXPECT_EXIT(Announce(static_cast<uint16_t>(objects_ + 1), monsters_, false), testing::ExitedWithCode(0),
                "Error: OBJECTS\\.DAT failed to load\\.\\\\nOld or damaged file format\\..*"
                "Freeing engine library: communications\\..*Finished\\. Sleeping 30 msec\\.");
    EXPECT_EXIT(Announce(objects_, static_cast<uint16_t>(monsters_ ^ 0x0100), false), testing::ExitedWithCode(0),
                "Error: MONSTERS\\.DAT failed to load\\.\\\\nOld or damaged file format\\..*Finished");
}

}  // namespace
