// HTTP servers for the updater's tests, all on 127.0.0.1 with ports chosen at run time:
// - BusyboxHttpServer: Debian's busybox httpd serving a folder (a real server, started as its own
//   process and stopped by its process id);
// - ScriptedHttpServer: a small server of the test's own, answering each path as told: any status,
//   a body cut short of its announced length, a stall, or a body held back until the test lets go.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace updater_test {

// Full path of a program on PATH, or empty.
std::string FindProgram(const std::string& name);

class BusyboxHttpServer {
public:
    // Fails the current test (ADD_FAILURE) when busybox is missing or the server does not come up;
    // Ready() tells.
    explicit BusyboxHttpServer(const std::string& folder);
    ~BusyboxHttpServer();
    BusyboxHttpServer(const BusyboxHttpServer&) = delete;
    BusyboxHttpServer& operator=(const BusyboxHttpServer&) = delete;

    bool Ready() const { return ready_; }
    std::string BaseAddress() const;  // "http://127.0.0.1:PORT/"

private:
    int processId_ = -1;
    int port_ = 0;
    bool ready_ = false;
};

struct ScriptedResponse {
    enum class Mode {
        Whole,     // status, headers, the whole body, close
        CutShort,  // announces the whole body but sends `sendFirst` bytes, then closes
        Stall,     // sends `sendFirst` bytes, then nothing until the server stops
        Held,      // sends `sendFirst` bytes, waits until Release(), then sends the rest
    };
    int status = 200;
    std::string body;
    Mode mode = Mode::Whole;
    size_t sendFirst = 0;
};

class ScriptedHttpServer {
public:
    ScriptedHttpServer();
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    // `path` without the leading slash. A path never set answers 404.
    void Serve(const std::string& path, const ScriptedResponse& response);
    void Serve(const std::string& path, const std::string& body) { Serve(path, ScriptedResponse{200, body}); }
    void ServeAll(const std::map<std::string, std::string>& files);
    // Answers in turn; the last one repeats.
    void ServeSequence(const std::string& path, const std::vector<ScriptedResponse>& responses);

    std::string BaseAddress() const;
    std::vector<std::string> Requests() const;  // paths requested, in order, without the slash
    void ClearRequests();

    // True once a Held response has sent its first part (waits up to `limit`).
    bool WaitUntilHolding(std::chrono::milliseconds limit);
    void Release();

private:
    void Loop();
    void Answer(int connection);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::vector<ScriptedResponse>> responses_;
    std::map<std::string, size_t> served_;
    std::vector<std::string> requests_;
    bool holding_ = false;
    bool released_ = false;
    std::thread thread_;
};

}  // namespace updater_test
