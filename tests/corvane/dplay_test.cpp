// The message-session client against a server of the test's own: the send queue's priorities,
// time-outs, bound and synchronous sends, and what Close guarantees.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "corvane/dplay.h"
#include "enet_test_server.h"
#include "platform/clock.h"

namespace {

using corvane::DirectPlay::ApplicationId;
using corvane::DirectPlay::Client;
using testing_support::EnetTestServer;
using Bytes = std::vector<uint8_t>;

// The server is built with a token made from this id and kName, and each Connect below passes the
// same pair.
const ApplicationId kApplication{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
const corvane::WideString kName(u"corvane_test");

// Records the callbacks, which come on the client's service thread.
class RecordingClient final : public Client {
public:
    // Close runs in the derived destructor because events_ and mutex_ are destroyed right after
    // this body, before Client's own destructor runs. The last test shows that no callback arrives
    // once Close has returned.
    ~RecordingClient() override { Close(); }

    // Returns a copy taken under the lock, so the test thread can inspect it while the service
    // thread keeps appending.
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> hold(mutex_);
        return events_;
    }
    bool Has(const std::string& event) {
        std::lock_guard<std::mutex> hold(mutex_);
        for (const std::string& e : events_)
            if (e == event) return true;
        return false;
    }

    // Each callback becomes a text line such as "established 0" or "complete 3 0" for the tests to
    // match exactly. OnMessage keeps only the byte count.
    void OnConnectionEstablished(int32_t result) override { Add("established " + std::to_string(result)); }
    void OnConnectionTerminated(uint32_t data) override { Add("terminated " + std::to_string(data)); }
    void OnMessage(const uint8_t* bytes, size_t count) override { Add("message " + std::to_string(count)); }
    void OnSendComplete(uint64_t id, int32_t result) override {
        Add("complete " + std::to_string(id) + " " + std::to_string(result));
    }

private:
    void Add(std::string event) {
        std::lock_guard<std::mutex> hold(mutex_);
        events_.push_back(std::move(event));
    }
    std::mutex mutex_;
    std::vector<std::string> events_;
};

// Serves the test server one round at a time until the condition holds or about 10000 ms pass on
// the platform timer. The unsigned difference stays correct across a wrap of the 32-bit counter,
// and the final check lets a late success still count.
bool ServeUntil(EnetTestServer& server, const std::function<bool()>& condition) {
    const uint32_t start = platform::MillisecondTimer();
    while (!condition() && platform::MillisecondTimer() - start < 10000) server.Serve(1);
    return condition();
}

TEST(DirectPlayClient, QueuedMessagesLeaveByPriorityAndExpireAfterTheirTimeOut) {
    EnetTestServer server(corvane::DirectPlay::ConnectToken(kApplication, kName));
    ASSERT_TRUE(server.Ready());
    RecordingClient client;
    ASSERT_TRUE(client.Connect(kName, kApplication, server.Port(), "127.0.0.1"));
    // Queued before the server accepts the session (it is not served yet), so all wait together.
    const uint64_t a = client.Send("a", 1, 0, 0, true, true, false);
    // The two numbers after the length are priority and time-out. b and d carry priority 64
    // against a's 0, which puts them ahead in the queue.
    const uint64_t b = client.Send("b", 1, 64, 0, true, true, false);
    // A time-out of 1 together with the 20 ms sleep below makes this message expire while queued.
    // It never reaches the server, and its completion reports -1.
    const uint64_t expired = client.Send("c", 1, 0, 1, true, false, false);
    // Has the same priority as b but is queued later, so it leaves after b. It differs from a in
    // the sixth argument, and only d's completion is expected below.
    const uint64_t d = client.Send("d", 1, 64, 0, true, false, false);
    // Zero is the value Send returns on refusal, so each of these got a real id.
    for (uint64_t id : {a, b, expired, d}) EXPECT_NE(id, 0u);
    platform::SleepFor(20, false);

    // Three, not four, because the expired message never arrives.
    ASSERT_TRUE(ServeUntil(server, [&] { return server.Messages().size() == 3; }));
    EXPECT_EQ(server.Messages(), (std::vector<Bytes>{{'b'}, {'d'}, {'a'}})) << "higher priority first, else in order";
    // The expiry report is awaited on its own, since it may come after the delivered messages.
    ASSERT_TRUE(ServeUntil(server, [&] { return client.Has("complete " + std::to_string(expired) + " -1"); }));
    EXPECT_TRUE(client.Has("complete " + std::to_string(d) + " 0"));
    EXPECT_FALSE(client.Has("complete " + std::to_string(a) + " 0")) << "sent without completion reporting";
    // The connection report precedes every completion in the journal.
    EXPECT_EQ(client.Events().front(), "established 0");

    // A synchronous send returns once the message is on its way.
    EXPECT_NE(client.Send("e", 1, 0, 0, true, true, true), 0u);
    ASSERT_TRUE(ServeUntil(server, [&] { return server.Messages().size() == 4; }));

    // The queue is bounded: what does not fit is refused whole.
    const Bytes tooLarge(Client::kMaximumQueuedBytes + 1);
    // One byte over kMaximumQueuedBytes is enough for the send to be refused with id 0.
    EXPECT_EQ(client.Send(tooLarge.data(), tooLarge.size(), 0, 0, true, true, false), 0u);
}

TEST(DirectPlayClient, ASynchronousSendReturnsWhenTheAttemptFails) {
    uint16_t closedPort = 0;
    {
        // The server is destroyed at the end of this block, so nothing listens on the port it
        // leaves behind.
        EnetTestServer gone(0);
        closedPort = gone.Port();
    }
    RecordingClient client;
    client.SetTimeouts(1000, 1000);
    // Connect succeeds even with no listener; the failure is reported later through callbacks.
    ASSERT_TRUE(client.Connect(kName, kApplication, closedPort, "127.0.0.1"));
    EXPECT_EQ(client.Send("x", 1, 0, 0, true, false, true), 0u) << "never sent: nobody answered";
    // The connection report with -3 comes first, then the completion of message id 1 with -2. Ids
    // in a fresh client start at 1.
    EXPECT_EQ(client.Events(), (std::vector<std::string>{"established -3", "complete 1 -2"}));
    EXPECT_FALSE(client.SessionOpen());
    // With no session open, later sends are refused at once.
    EXPECT_EQ(client.Send("y", 1, 0, 0, true, true, false), 0u);
}

TEST(DirectPlayClient, NothingIsReportedAfterClose) {
    EnetTestServer server(corvane::DirectPlay::ConnectToken(kApplication, kName));
    RecordingClient client;
    client.Close();  // never connected: nothing to do
    ASSERT_TRUE(client.Connect(kName, kApplication, server.Port(), "127.0.0.1"));
    ASSERT_TRUE(ServeUntil(server, [&] { return client.Has("established 0"); }));
    server.Send({1, 2});
    ASSERT_TRUE(ServeUntil(server, [&] { return client.Has("message 2"); }));
    client.Close();
    // The number of events when Close returned; nothing afterwards may add to it.
    const size_t seen = client.Events().size();
    EXPECT_FALSE(client.SessionOpen());
    EXPECT_EQ(client.Send("z", 1, 0, 0, true, false, false), 0u);
    // A message and a disconnect from the server would each raise a callback on an open session.
    // Fifty serve rounds give them time to arrive.
    server.Send({3});
    server.Disconnect();
    for (int i = 0; i < 50; ++i) server.Serve(2);
    EXPECT_EQ(client.Events().size(), seen);
}

}  // namespace
