// What the files that define ChatClient share and nobody else needs.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>

#include "platform/sockets.h"

namespace chat::client_parts {

inline constexpr char kWinsockErrorTitle[] = "Winsock Error";
inline constexpr char kProxyErrorTitle[] = "Firewall Gate Error";
inline constexpr char kProxyFailure[] = "Winsock error connecting to proxy.";
inline constexpr char kServerFailure[] = "Winsock error connecting to server.";

inline std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A dotted address as it is, else a name lookup; the address comes in network byte order.
inline bool ResolveAddress(const std::string& host, uint32_t* address) {
    return platform::ParseIPv4(host.c_str(), address) || platform::ResolveHost(host.c_str(), address);
}

}  // namespace chat::client_parts
