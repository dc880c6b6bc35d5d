#include "protocol/ban_record.h"

#include <cstdio>

#include "core/client_state.h"
#include "platform/user_store.h"
#include "protocol/dispatch_table.h"
#include "protocol/player_reports.h"

namespace protocol {
namespace {

// The largest day whose record still fits the store's 32-bit values.
constexpr int64_t kLargestDay = (static_cast<int64_t>(UINT32_MAX) - kRecordMark) / kDayScale;

void StoreRecord(int64_t value) {
    if (value < 0) value = 0;
    platform::UserStoreSetNumber(kBanKeyPath, client::g_client.server.name, static_cast<uint32_t>(value));
}

// The driver's close reports nothing back, so the game learns here that its connection is gone;
// otherwise the game loop would go on running without one.
void CloseConnection() {
    if (client::g_client.drivers.comm.close != nullptr) client::g_client.drivers.comm.close();
    client::g_client.connected = false;
}

void ShowBanned(int64_t days) {
    char text[96];
    std::snprintf(text, sizeof text, kBannedFormat, static_cast<int>(days));
    ShowNotice(text);
}

}  // namespace

uint32_t StoredBanRecord() {
    uint32_t value = 0;
    if (!platform::UserStoreGetNumber(kBanKeyPath, client::g_client.server.name, &value)) return 0;
    return value;
}

bool ParseDayText(const uint8_t* payload, size_t length, int64_t* day) {
    if (length > kDayTextLimit) length = kDayTextLimit;
    int64_t value = 0;
    size_t digits = 0;
    for (; digits < length && payload[digits] >= '0' && payload[digits] <= '9'; ++digits) {
        value = value * 10 + (payload[digits] - '0');
        if (value > kLargestDay) return false;
    }
    if (digits == 0) return false;
    *day = value;
    return true;
}

void OnServerDay(uint8_t* payload, size_t length) {
    int64_t today = 0;
    if (!ParseDayText(payload, length, &today)) return;
    int64_t now = today * kDayScale + kRecordMark;
    int64_t stored = StoredBanRecord();
    if (now < stored && stored < now + kBanHorizon) {
        CloseConnection();
        ShowBanned((stored - now) / kDayScale);
        return;
    }
    if (stored != 0 && stored % kDayScale != kRecordMark) {
        // A record changed by hand locks the player out; leaving is the player's own doing, so no
        // lost-connection box follows.
        client::g_client.quit = true;
        CloseConnection();
        ShowBanned(0);
        return;
    }
    StoreRecord(today * kDayScale - (kDayScale - kRecordMark));
}

void OnBanUntil(uint8_t* payload, size_t length) {
    int64_t day = 0;
    if (!ParseDayText(payload, length, &day)) return;
    StoreRecord(day * kDayScale + kRecordMark);
}

void RegisterBanHandlers() {
    RegisterChannelHandler(kServerDayChannel, OnServerDay);
    RegisterChannelHandler(kBanUntilChannel, OnBanUntil);
}

}  // namespace protocol
