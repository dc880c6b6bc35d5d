// quorin-testserver run as a program: it listens on 127.0.0.1, challenges a client, checks the
// reply, confirms synchronisation and logs what the client sent. The client side here is a plain
// blocking loopback socket, so the program is judged by the bytes alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/process.h"
#include "platform/sockets.h"
#include "temp_folder.h"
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

TEST(TestServerProgram, RefusesBadArguments) {
    int process = platform::StartProgram(QUORIN_TESTSERVER_PROGRAM, {"--port", "seventy"});
    ASSERT_GE(process, 0);
    EXPECT_EQ(platform::WaitProgram(process), 2);
}

}  // namespace
