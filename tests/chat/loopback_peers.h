// Real peers for the chat tests, each started by the test on a free loopback port with its own
// configuration and stopped by process id: ngircd (IRC) and dante (SOCKS4).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../support/temp_folder.h"

namespace peers {

// The SOCKS4 proxy lets loopback destinations up to this port through and refuses the ones above.
constexpr uint16_t kLastProxiedPort = 29999;

class Peer {
public:
    ~Peer();
    bool Ready() const { return ready_; }
    uint16_t Port() const { return port_; }
    const std::string& Failure() const { return failure_; }

protected:
    // Starts `program` with `arguments` and waits until it accepts connections on `port_`.
    void Launch(const std::string& program, const std::vector<std::string>& arguments);
    testing_support::TempFolder folder_;
    uint16_t port_ = 0;
    int processId_ = -1;
    bool ready_ = false;
    std::string failure_;
};

struct IrcOptions {
    bool authPing = true;  // PING registering clients (the chat program waits for it)
    std::string motd = "hello";
};

class Ngircd : public Peer {
public:
    explicit Ngircd(const IrcOptions& options = {});
};

class DanteProxy : public Peer {
public:
    DanteProxy();
};

bool Accepting(uint16_t port);

}  // namespace peers
