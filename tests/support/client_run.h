// Helpers of the client's tests: launch tokens built from their parts, files read whole, and the
// real client program run as a child in a folder of the test's choosing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/process.h"

namespace client_test {

namespace fs = std::filesystem;

// The token the updater would write for this server, built from the layout rather than from the
// client's decoder.
inline std::string MakeToken(uint16_t key, uint16_t port, const uint8_t (&address)[4]) {
    auto letters = [](uint32_t value, int digits) {
        std::string text;
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) text += static_cast<char>('A' + ((value >> shift) & 0xF));
        return text;
    };
    std::string token = "#qc" + letters(key ^ 0x6B1Eu, 4) + letters(static_cast<uint16_t>(port ^ key), 4);
    for (uint8_t byte : address) token += letters(byte ^ (key & 0xFFu), 2);
    return token;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

struct ChildRun {
    int status = -1;
    std::string errors;  // what the program wrote to stderr
};

// Runs `program` with `arguments` in `folder`, its stderr caught in `scratch` (another folder, so
// the client's folder holds only what the test put there and what the client wrote).
inline ChildRun RunChild(const std::string& program, const std::vector<std::string>& arguments,
                         const fs::path& folder, const fs::path& scratch) {
    fs::path errorsPath = scratch / "child-stderr.txt";
    std::vector<std::string> shellArguments = {"-c", "exec \"$@\" 2>\"$QUORIN_CHILD_STDERR\"", "sh", program};
    shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
    setenv("QUORIN_CHILD_STDERR", errorsPath.c_str(), 1);
    ChildRun run;
    int process = platform::StartProgram("/bin/sh", shellArguments, folder.string());
    run.status = process < 0 ? -1 : platform::WaitProgram(process);
    unsetenv("QUORIN_CHILD_STDERR");
    run.errors = ReadFile(errorsPath);
    return run;
}

}  // namespace client_test
