// The commands of quorin-art. Each takes the words after the command name, prints what it did to
// stdout and what went wrong to stderr, and returns the program's exit code.
#pragma once

#include <string>
#include <vector>

namespace art_tool {

using Arguments = std::vector<std::string>;

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int ListArchive(const Arguments& arguments);
int ExtractRecord(const Arguments& arguments);
int AddRecord(const Arguments& arguments);
int BuildSprite(const Arguments& arguments);
int ExtractFrames(const Arguments& arguments);
int Convert(const Arguments& arguments);
int Defragment(const Arguments& arguments);

// "quorin-art: <message>" on stderr; returns kExitFailed.
int Fail(const std::string& message);
// The usage line of one command on stderr and a pointer to --help; returns kExitUsage.
int UsageError(const std::string& problem, const char* usage);

}  // namespace art_tool
