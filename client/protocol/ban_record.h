// The ban record: per game server, the day until which the server banned this player, kept in the
// per-user store where it outlives the installation. The server tells the client the day (channel
// 53) and, when it bans, the day the ban ends (channel 54).
#pragma once

#include <cstdint>
#include <string>

#include "protocol/channels.h"

namespace protocol {

inline constexpr const char* kBanKeyPath = "Software\\Quorin\\Errors\\ViaNetwork";
inline constexpr uint8_t kServerDayChannel = protocol::channel::kServerDay;
inline constexpr uint8_t kBanUntilChannel = protocol::channel::kBanUntil;
// Records are day × 128 + 1; anything else was changed by hand.
inline constexpr int64_t kDayScale = 128;
inline constexpr int64_t kRecordMark = 1;
// A ban further away than this (1000 days) is not taken as a ban.
inline constexpr int64_t kBanHorizon = 128000;
inline constexpr size_t kDayTextLimit = 255;
inline constexpr const char* kBannedFormat = "You are banned for %d more Quorin-days.";

// The record of the server the client talks to (g_client.server.name); 0 when there is none.
uint32_t StoredBanRecord();

// The day number in a channel 53/54 payload: leading decimal digits, at most kDayTextLimit
// characters. False when there are none or the day is too large for a record.
bool ParseDayText(const uint8_t* payload, size_t length, int64_t* day);

// Channel 53 and 54 handlers.
void OnServerDay(uint8_t* payload, size_t length);
void OnBanUntil(uint8_t* payload, size_t length);

void RegisterBanHandlers();

}  // namespace protocol
