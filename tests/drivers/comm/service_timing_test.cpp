// When a service pass sends: the interval follows the server's address, and enough queued bytes send
// at once.
#include <gtest/gtest.h>

#include "platform/sockets.h"
#include "service_timing.h"

namespace {

TEST(ServiceTiming, ServersOnTheFastNetworkAreServedEveryTenMilliseconds) {
    struct Case {
        const char* address;
        uint32_t interval;
    };
    // The mask takes the high half of the first octet and the low half of the second.
    const Case cases[] = {
        {"64.1.0.1", 10}, {"79.241.200.3", 10}, {"127.0.0.1", 200}, {"64.2.0.1", 200},
        {"1.64.0.0", 200}, {"255.255.255.255", 200},
    };
    for (const Case& c : cases) {
        uint32_t address = 0;
        ASSERT_TRUE(platform::ParseIPv4(c.address, &address)) << c.address;
        EXPECT_EQ(comm::ServiceIntervalFor(comm::FastServerMaskOf(address)), c.interval) << c.address;
    }
}

TEST(ServiceTiming, FlushIsDueAfterTheIntervalEitherWayOrAtEightHundredBytes) {
    struct Case {
        size_t queued;
        uint32_t now, last, interval;
        bool due;
    };
    const Case cases[] = {
        {10, 1200, 1000, 200, false},     {10, 1201, 1000, 200, true},
        {799, 1001, 1000, 200, false},    {800, 1000, 1000, 200, true},
        {0, 1011, 1000, 10, true},        {10, 700, 1000, 200, true},  // clock went back
        {10, 5, 0xFFFFFFF0u, 200, false},  // the 32-bit clock wrapped: 21 ms
    };
    for (const Case& c : cases)
        EXPECT_EQ(comm::ServiceFlushDue(c.queued, c.now, c.last, c.interval), c.due)
            << c.queued << " " << c.now << " " << c.last;
}

}  // namespace
