// The loopback servers. POSIX sockets and processes are used directly: these are test peers, not
// part of the suite.
#include "loopback_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// Provides two loopback HTTP peers for the updater tests. BusyboxHttpServer picks a free port,
// spawns busybox httpd in the foreground to serve a folder, probes with connects until it accepts
// or exits, and stops it on destruction. ScriptedHttpServer listens on its own socket and answers
// one connection at a time on a background thread, serving per-path response lists under a mutex
// and recording each requested path. Held and Stall responses park that thread on a condition
// variable shared by Release, WaitUntilHolding, destruction and client hang-up. environ lets
// posix_spawn hand busybox the test's own environment.
extern char** environ;

namespace updater_test {
namespace {

constexpr auto kStartLimit = std::chrono::seconds(10);
// Caps the request head so a client that never sends the blank line cannot make it grow without
// bound.
constexpr size_t kMaxRequestHead = 16 * 1024;
// How often a held answer checks whether the client has hung up.
constexpr auto kHangUpPoll = std::chrono::milliseconds(20);

// Binds port 0 so the kernel picks a port, reads it back and closes the socket, leaving the port
// for busybox to bind afterwards. Returns 0 if bind or getsockname fails.
int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

bool Accepting(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE. The loop continues
// after partial sends.
bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

// Splits PATH on ':' and uses "/usr/bin:/bin" when it is unset. The <= test lets a trailing ':'
// yield a final empty entry, which gives "/" + name. Returns empty when no executable is found.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

BusyboxHttpServer::BusyboxHttpServer(const std::string& folder) {
    const std::string busybox = FindProgram("busybox");
    if (busybox.empty()) {
        ADD_FAILURE() << "busybox is not installed: run scripts/install-deps.sh (Debian package busybox)";
        return;
    }
    port_ = FreeLoopbackPort();
    const std::string listen = "127.0.0.1:" + std::to_string(port_);
    // -f keeps httpd in the foreground so the spawned pid is the server itself; -p binds only the
    // loopback address and -h sets the served folder.
    std::vector<std::string> arguments = {busybox, "httpd", "-f", "-p", listen, "-h", folder};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawn(&child, busybox.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        ADD_FAILURE() << "cannot start " << busybox;
        return;
    }
    processId_ = child;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Accepting(port_)) {
            ready_ = true;
            return;
        }
        // WNOHANG reaps a server that has already exited. Clearing processId_ keeps the destructor
        // from signalling a pid that is gone.
        if (waitpid(processId_, nullptr, WNOHANG) == processId_) {
            processId_ = -1;
            ADD_FAILURE() << "busybox httpd ended at start (port " << port_ << ")";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "busybox httpd did not accept connections on port " << port_;
}

// Waits after SIGTERM so the child is reaped before the test moves on.
BusyboxHttpServer::~BusyboxHttpServer() {
    if (processId_ > 0) {
        kill(processId_, SIGTERM);
        waitpid(processId_, nullptr, 0);
    }
}

std::string BusyboxHttpServer::BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

ScriptedHttpServer::ScriptedHttpServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed port makes the kernel choose one; getsockname reads it back into port_ before the
    // thread starts.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ADD_FAILURE() << "cannot listen on 127.0.0.1";
        return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Loop(); });
}

// Sets stopping and releases any held answer first, then shuts the listener down to wake accept.
// close follows join so the loop never calls accept on a closed descriptor.
ScriptedHttpServer::~ScriptedHttpServer() {
    stopping_.store(true);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
    // Wakes the accept call.
    shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    close(listener_);
}

void ScriptedHttpServer::Serve(const std::string& path, const ScriptedResponse& response) {
    ServeSequence(path, {response});
}

void ScriptedHttpServer::ServeAll(const std::map<std::string, std::string>& files) {
    // Each body becomes a one-response sequence.
    for (const auto& [path, body] : files) Serve(path, body);
}

void ScriptedHttpServer::ServeSequence(const std::string& path, const std::vector<ScriptedResponse>& responses) {
    std::lock_guard<std::mutex> lock(mutex_);
    responses_[path] = responses;
    // Resets the count so a replaced sequence starts again from its first response.
    served_[path] = 0;
}

std::string ScriptedHttpServer::BaseAddress() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

std::vector<std::string> ScriptedHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void ScriptedHttpServer::ClearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

// True once an answer is parked within limit, false on timeout.
bool ScriptedHttpServer::WaitUntilHolding(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return holding_; });
}

// released_ is never cleared, so after a Release every later Held or Stall answer ends its wait at
// once.
void ScriptedHttpServer::Release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

// Connections are answered one after another; an accept failure ends the loop only once stopping
// is set.
void ScriptedHttpServer::Loop() {
    while (!stopping_.load()) {
        const int connection = accept(listener_, nullptr, nullptr);
        if (connection < 0) {
            if (stopping_.load()) return;
            continue;
        }
        Answer(connection);
        close(connection);
    }
}

void ScriptedHttpServer::Answer(int connection) {
    std::string head;
    char buffer[1024];
    // Reads until the blank line that ends the head, the size cap, or a closed or failed
    // connection.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        head.append(buffer, static_cast<size_t>(got));
    }
    // "GET /path HTTP/1.1"
    const size_t pathStart = head.find(' ');
    const size_t pathEnd = pathStart == std::string::npos ? std::string::npos : head.find(' ', pathStart + 1);
    if (pathEnd == std::string::npos) return;
    std::string path = head.substr(pathStart + 1, pathEnd - pathStart - 1);
    // The leading slash is removed, so keys look like "r.txt"; unknown paths get a 404.
    if (!path.empty() && path[0] == '/') path.erase(0, 1);

    ScriptedResponse response{404, "not here"};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(path);
        auto found = responses_.find(path);
        if (found != responses_.end() && !found->second.empty()) {
            size_t& index = served_[path];
            // The last response repeats once the list is used up: {500, 500, 200} serves 500, 500,
            // 200, 200, and so on.
            response = found->second[std::min(index, found->second.size() - 1)];
            ++index;
        }
    }
    // Content-Length is always the full body size, so a CutShort, Stall or Held answer reaches the
    // client as an early close or a pause.
    const std::string header = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) +
                               "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                               std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (!SendAll(connection, header.data(), header.size())) return;
    // Whole sends the entire body now; the other modes send sendFirst bytes, capped at the body
    // size.
    const size_t first = response.mode == ScriptedResponse::Mode::Whole ? response.body.size()
                                                                        : std::min(response.sendFirst, response.body.size());
    if (!SendAll(connection, response.body.data(), first)) return;
    switch (response.mode) {
        case ScriptedResponse::Mode::Whole:
        case ScriptedResponse::Mode::CutShort:
            return;
        case ScriptedResponse::Mode::Stall:
        case ScriptedResponse::Mode::Held: {
            std::unique_lock<std::mutex> lock(mutex_);
            holding_ = true;
            changed_.notify_all();
            // Holds until released, stopped, or the client hangs up (a cancelled or timed-out
            // download), so the next request is answered.
            bool hungUp = false;
            while (!changed_.wait_for(lock, kHangUpPoll, [this] { return released_ || stopping_.load(); })) {
                char probe;
                // A peek that returns 0 means an orderly close by the client.
                if (recv(connection, &probe, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {
                    hungUp = true;
                    break;
                }
            }
            holding_ = false;
            if (hungUp) return;
            // Stall never sends the rest of the body; Held sends it once released, outside the
            // lock.
            if (response.mode == ScriptedResponse::Mode::Stall || stopping_.load()) return;
            lock.unlock();
            SendAll(connection, response.body.data() + first, response.body.size() - first);
            return;
        }
    }
}

}  // namespace updater_test
