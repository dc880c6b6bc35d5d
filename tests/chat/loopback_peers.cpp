/*
 * Starts real IRC and SOCKS servers as child processes for the chat tests. Each peer's constructor
 * takes a free loopback port, writes a configuration file into the peer's own temporary folder and
 * calls Launch. Launch checks that the program is executable, starts it, then polls the port every
 * 5 ms for up to 10 seconds. The outcome is left in ready_ or, on any failure, in failure_ for the
 * test to print. The destructor sends SIGTERM to a process still recorded and waits for it.
 */
#include "loopback_peers.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "../ident/loopback_client.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/sockets.h"

namespace peers {
namespace {

constexpr char kNgircd[] = "/usr/sbin/ngircd";
constexpr char kDanted[] = "/usr/sbin/danted";
constexpr uint32_t kStartLimitMilliseconds = 10000;

}  // namespace

// Makes one connect attempt to the loopback address; the socket is closed whichever way the
// attempt went.
bool Accepting(uint16_t port) {
    const platform::Socket probe = platform::CreateTcpSocket();
    const bool ok = platform::ConnectSocket(probe, loopback::kLoopbackAddress, port) == 0;
    platform::CloseSocket(probe);
    return ok;
}

Peer::~Peer() {
    if (processId_ > 0) {
        kill(processId_, SIGTERM);
        // Blocks until the server has exited and reaps it, so no zombie outlives the peer.
        waitpid(processId_, nullptr, 0);
    }
}

void Peer::Launch(const std::string& program, const std::vector<std::string>& arguments) {
    if (access(program.c_str(), X_OK) != 0) {
        failure_ = program + " is missing: run scripts/install-deps.sh";
        return;
    }
    processId_ = platform::StartProgram(program, arguments, folder_.String());
    if (processId_ <= 0) {
        failure_ = "cannot start " + program;
        return;
    }
    const uint32_t start = platform::MillisecondTimer();
    while (platform::MillisecondTimer() - start < kStartLimitMilliseconds) {
        if (Accepting(port_)) {
            ready_ = true;
            return;
        }
        // A child that has already exited is reaped here, and its id is cleared so the destructor
        // does not signal it.
        if (waitpid(processId_, nullptr, WNOHANG) == processId_) {
            processId_ = -1;
            failure_ = program + " ended at start";
            return;
        }
        platform::SleepFor(5, false);
    }
    // Timed out: ready_ stays false, and the still-running process is left for the destructor to
    // stop.
    failure_ = program + " did not accept connections on port " + std::to_string(port_);
}

Ngircd::Ngircd(const IrcOptions& options) {
    // Below the ports the proxy refuses, so the proxy lets every test reach its server.
    port_ = loopback::FreePort(20000, kLastProxiedPort);
    const std::string config = (folder_.Path() / "ngircd.conf").string();
    std::ofstream(config) << "[Global]\nName = irc.test.local\nInfo = test server\nAdminInfo1 = test\n"
                             "AdminInfo2 = loopback\nAdminEMail = test@localhost\nListen = 127.0.0.1\n"
                          << "Ports = " << port_ << "\n"
                          << "MotdPhrase = \"" << options.motd << "\"\n"
                          << "ServerUID = nobody\nServerGID = nogroup\n"
                             "[Limits]\nMaxConnectionsIP = 0\nMaxPenaltyTime = 0\nMaxNickLength = 30\n"
                             "[Options]\nDNS = no\nIdent = no\nPAM = no\n"
                          << "RequireAuthPing = " << (options.authPing ? "yes" : "no") << "\n";
    // The ofstream above was a temporary, so the file was flushed and closed before the server
    // reads it.
    Launch(kNgircd, {"-n", "-f", config});
}

DanteProxy::DanteProxy() {
    port_ = loopback::FreePort();
    const std::string config = (folder_.Path() / "danted.conf").string();
    std::ofstream file(config);
    file << "logoutput: stderr\n"
         << "internal: 127.0.0.1 port = " << port_ << "\n"
         << "external: 127.0.0.1\nclientmethod: none\nsocksmethod: none\n";
    // The privileged and unprivileged user lines are written only when the test runs as root.
    if (geteuid() == 0) file << "user.privileged: root\nuser.unprivileged: nobody\n";
    // Only loopback destinations up to kLastProxiedPort are let through, so a test can ask for a refused one.
    file << "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
            "socks pass {\n from: 127.0.0.0/8 to: 127.0.0.0/8 port 1 - "
         << kLastProxiedPort << "\n command: connect\n"
            " protocol: tcp\n proxyprotocol: socks_v4 socks_v5\n}\n"
            "socks block { from: 0.0.0.0/0 to: 0.0.0.0/0 }\n";
    // Closing flushes the file before dante reads it.
    file.close();
    Launch(kDanted, {"-f", config});
}

}  // namespace peers
