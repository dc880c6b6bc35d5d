// The first window: nickname, and behind "Options >>" the server, port and channel.
#pragma once

#include <optional>

#include "chat/chat_client.h"

constexpr char kDefaultServerHost[] = "irc.quorin.example";
constexpr char kDefaultChannel[] = "#oddwick";

// The settings to connect with, or nothing when the user cancelled. `initial` fills the fields.
std::optional<chat::ConnectionSettings> RunLoginDialog(const chat::ConnectionSettings& initial);
