// quorin-testserver run as a program: it listens on 127.0.0.1, challenges a client, checks the
// reply, confirms synchronisation and logs what the client sent. The client side here is a plain
// blocking loopback socket, so the program is judged by the bytes alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/process.h"
#include "platform/sockets.h"
#include "temp_folder.h"
#include "testserver/peer_sectors.h"
#include "testserver/test_peer.h"

namespace {

using testserver::Bytes;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Reads one server packet (length counts the channel byte) from a blocking socket.
bool ReadPacket(platform::Socket socket, uint8_t* channel, Bytes* payload) {
    auto readExactly = [&](uint8_t* out, size_t count) {
        size_t done = 0;
        while (done < count) {
            int32_t got = platform::ReceiveSocket(socket, out + done, count - done);
            if (got <= 0) return false;
            done += static_cast<size_t>(got);
        }
        return true;
    };
    uint8_t first = 0;
    if (!readExactly(&first, 1)) return false;
    size_t length = first & 0x7F;
    if ((first & 0x80) == 0) {
        uint8_t second = 0;
        if (!readExactly(&second, 1)) return false;
        length = (static_cast<size_t>(first) << 8) | second;
    }
    Bytes body(length);
    if (length == 0 || !readExactly(body.data(), length)) return false;
    *channel = body[0];
    payload->assign(body.begin() + 1, body.end());
    return true;
}

void SendClientPacket(platform::Socket socket, uint8_t channel, const Bytes& payload) {
    Bytes packet{static_cast<uint8_t>(payload.size() | 0x80), channel};
    packet.insert(packet.end(), payload.begin(), payload.end());
    platform::SendSocket(socket, packet.data(), packet.size());
}

TEST(TestServerProgram, ChallengesChecksTheReplyAndLogs) {
    testing_support::TempFolder folder;
    auto portFile = folder.Path() / "port";
    auto logFile = folder.Path() / "peer.log";
    int process = platform::StartProgram(QUORIN_TESTSERVER_PROGRAM,
                                         {"--port", "0", "--port-file", portFile.string(), "--log", logFile.string(),
                                          "--run-ms", "20000", "--exit-after-disconnect", "--challenge", "1000", "70000"});
    ASSERT_GE(process, 0);
    // The program writes its port once it listens; this waits for the file, not for a time.
    uint32_t start = platform::MillisecondTimer();
    while (ReadText(portFile).empty() && platform::MillisecondTimer() - start < 15000) platform::SleepFor(10, false);
    int port = std::atoi(ReadText(portFile).c_str());
    ASSERT_GT(port, 0);

    platform::Socket socket = platform::CreateTcpSocket();
    uint32_t loopback = 0;
    platform::ParseIPv4("127.0.0.1", &loopback);
    ASSERT_GE(platform::ConnectSocket(socket, loopback, static_cast<uint16_t>(port)), 0);
    uint8_t channel = 0;
    Bytes payload;
    ASSERT_TRUE(ReadPacket(socket, &channel, &payload));
    ASSERT_EQ(channel, 82);
    ASSERT_EQ(payload.size(), 6u);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] ^= static_cast<uint8_t>(i + 1);
    EXPECT_EQ(testserver::ReadPacked23(payload.data()), 1000u);
    EXPECT_EQ(testserver::ReadPacked23(payload.data() + 3), 70000u);

    SendClientPacket(socket, 50, {'W', 'i', 0, 0, 0, 0, 0, 0});  // wrong numbers
    Bytes reply{'W', 'i', 0, 0, 0, 0, 0, 0};
    testserver::WritePacked23(70000 + 61307, reply.data() + 2);
    testserver::WritePacked23(1000 + 27422, reply.data() + 5);
    SendClientPacket(socket, 50, reply);
    ASSERT_TRUE(ReadPacket(socket, &channel, &payload));
    EXPECT_EQ(channel, 63);
    SendClientPacket(socket, 109, {0x10, 0x32});
    ASSERT_TRUE(ReadPacket(socket, &channel, &payload));
    EXPECT_EQ(channel, 191);
    SendClientPacket(socket, 41, {});
    platform::CloseSocket(socket);

    // The log shows what the client sent, in order, with the peer's verdicts.
    start = platform::MillisecondTimer();
    while (ReadText(logFile).find("disconnected") == std::string::npos && platform::MillisecondTimer() - start < 15000)
        platform::SleepFor(10, false);
    std::string log = ReadText(logFile);
    size_t wrong = log.find("channel 50 (8 bytes) [57 69 00 00 00 00 00 00] challenge reply wrong");
    size_t right = log.find("challenge reply correct, synchronised");
    size_t port109 = log.find("channel 109 (2 bytes) [10 32] datagram port 12816");
    size_t menu = log.find("channel 41 (0 bytes) main menu");
    EXPECT_NE(wrong, std::string::npos) << log;
    EXPECT_NE(right, std::string::npos) << log;
    EXPECT_NE(port109, std::string::npos) << log;
    EXPECT_NE(menu, std::string::npos) << log;
    EXPECT_TRUE(wrong < right && right < port109 && port109 < menu) << log;
    // The program ends once its client has gone.
    EXPECT_EQ(platform::WaitProgram(process), 0);
}

// The world: a builder's character gets the flag at login, its first position report brings the
// revision list of its map, sector requests are answered in the form asked for, notes on 96.
TEST(TestServerProgram, ServesTheWorld) {
    testing_support::TempFolder folder;
    // A map with one storey at tile (0, 1), sector 0 at revision 4.
    Bytes map(0x200000 + 48, 0);
    const uint32_t link = 0x200000 + 24;
    map[8] = static_cast<uint8_t>(link);
    map[9] = static_cast<uint8_t>(link >> 8);
    map[10] = static_cast<uint8_t>(link >> 16);
    map[12] = 3;
    map[0x200000 + 24 + 20] = 2;
    {
        std::ofstream out(folder.Path() / "NM3.MAP", std::ios::binary);
        out.write(reinterpret_cast<const char*>(map.data()), static_cast<std::streamsize>(map.size()));
        std::ofstream(folder.Path() / "revisions3.txt") << "0 4\n5 1\n";
    }
    Bytes password(12, ' ');
    std::copy_n("key1", 4, password.begin());
    testserver::ScramblePassword12(password.data());
    {
        std::ofstream script(folder.Path() / "script.txt");
        script << "account maker secret\ncharacter maker mason key1 3 4 3\nbuilder maker\nsector-form 3\n";
    }
    auto portFile = folder.Path() / "port";
    int process = platform::StartProgram(QUORIN_TESTSERVER_PROGRAM,
                                         {"--port", "0", "--port-file", portFile.string(), "--run-ms", "20000",
                                          "--exit-after-disconnect", "--script", (folder.Path() / "script.txt").string(),
                                          "--world", folder.String()});
    ASSERT_GE(process, 0);
    uint32_t start = platform::MillisecondTimer();
    while (ReadText(portFile).empty() && platform::MillisecondTimer() - start < 15000) platform::SleepFor(10, false);
    int port = std::atoi(ReadText(portFile).c_str());
    ASSERT_GT(port, 0);
    platform::Socket socket = platform::CreateTcpSocket();
    uint32_t loopback = 0;
    platform::ParseIPv4("127.0.0.1", &loopback);
    ASSERT_GE(platform::ConnectSocket(socket, loopback, static_cast<uint16_t>(port)), 0);
    uint8_t channel = 0;
    Bytes payload;
    ASSERT_TRUE(ReadPacket(socket, &channel, &payload));  // the challenge
    // The character login: name, scrambled password, datagrams.
    Bytes login(25, ' ');
    std::copy_n("mason", 5, login.begin());
    std::copy(password.begin(), password.end(), login.begin() + 12);
    login[24] = 0;
    SendClientPacket(socket, 2, login);
    ASSERT_TRUE(ReadPacket(socket, &channel, &payload));
    EXPECT_EQ(channel, 2);
    ASSERT_TRUE(ReadPacket(socket, &channel, &payload));
    EXPECT_EQ(channel, 81);
    EXPECT_EQ(payload, Bytes{1});
    // Then the server's chat filter mask: every kind of message.
    ASSERT_TRUE(ReadPacket(socket, &channel, &payload));
    EXPECT_EQ(channel, 100);
    EXPECT_EQ(payload, (Bytes{'A', 0xFF, 0x07}));
    // The first position report: the revision list (channel 86 comes scrambled).
    SendClientPacket(socket, 4, {0, 0x83, 0x84});
    ASSERT_TRUE(ReadPacket(socket, &channel, &payload));
    EXPECT_EQ(channel, 86);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] ^= static_cast<uint8_t>(i + 1);
    ASSERT_EQ(payload.size(), 2u + 2048u);
    EXPECT_EQ(payload[0], 0);
    EXPECT_EQ(payload[1], 3);
    EXPECT_EQ(payload[2], 4);
    EXPECT_EQ(payload[2 + 10], 1);
    SendClientPacket(socket, 4, {0, 0x83, 0x84});  // no second list
    // Sector 0 in form 3: ground floors and the one storey.
    SendClientPacket(socket, 92, {3, 0, 0});
    ASSERT_TRUE(ReadPacket(socket, &channel, &payload));
    EXPECT_EQ(channel, 86);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] ^= static_cast<uint8_t>(i + 1);
    ASSERT_GE(payload.size(), 6u);
    EXPECT_EQ(Bytes(payload.begin(), payload.begin() + 6), (Bytes{3, 4, 0, 3, 0, 0}));
    const Bytes plain = testserver::PeerPlainSector(map, 3, 0);
    EXPECT_EQ(Bytes(payload.begin() + 3, payload.end()), testserver::PeerForm3(plain));
    SendClientPacket(socket, 96, {5, 0});
    ASSERT_TRUE(ReadPacket(socket, &channel, &payload));
    EXPECT_EQ(channel, 96);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] ^= static_cast<uint8_t>(i + 1);
    EXPECT_EQ(std::string(payload.begin() + 2, payload.end()), "sector 5");
    platform::CloseSocket(socket);
    EXPECT_EQ(platform::WaitProgram(process), 0);
}

TEST(TestServerProgram, RefusesBadArguments) {
    int process = platform::StartProgram(QUORIN_TESTSERVER_PROGRAM, {"--port", "seventy"});
    ASSERT_GE(process, 0);
    EXPECT_EQ(platform::WaitProgram(process), 2);
}

}  // namespace
