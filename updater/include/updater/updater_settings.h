// Where the updater keeps what outlives a run: the per-user store (the website and the shortcuts
// already made), the patch server's address in quorin.ini, and the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace updater {

inline constexpr const char* kStoreRoot = "Oddwick Studios\\Quorin\\PatchSection";
inline constexpr const char* kPatchesSection = "Patches";
inline constexpr const char* kIconsSection = "Patches\\Icons";
inline constexpr const char* kWebsiteValue = "Website";
inline constexpr const char* kDefaultWebsite = "https://www.oddwick-studios.example/quorin/";

inline constexpr const char* kConfigFileName = "quorin.ini";
inline constexpr const char* kConfigSection = "Updater";
inline constexpr const char* kPatchServerKey = "PatchServer";

std::string StoreKey(const char* section);  // kStoreRoot + "\\" + section

// The website the Website button opens until a description names another.
std::string StoredWebsite();
bool StoreWebsite(const std::string& address);

// [Updater] PatchServer of quorin.ini in the installation; empty when unset.
std::string ConfiguredPatchServer(const std::string& installDir);
// The base address with the slash every remote name is appended after.
std::string BaseAddress(std::string address);

struct CommandLine {
    bool headless = false;
    bool play = false;
    bool help = false;
    int retries = 0;            // headless: how many times a failed file is tried again
    std::string patchServer;    // overrides quorin.ini
    std::string directory;      // the installation, when not the program's own folder
    std::string error;          // non-empty: the command line is wrong
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);
extern const char* const kUsage;

}  // namespace updater
