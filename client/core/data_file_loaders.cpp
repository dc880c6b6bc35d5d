/*
 * Holds the fixed table of data files in load order, each row with empty procedures until a
 * subsystem fills it, plus the one chat colours reader. SetDataFileLoader only replaces the
 * procedures of an existing row; rows are never added or removed, so this table alone fixes their
 * order and count.
 */
#include "core/data_file_loaders.h"

#include <string_view>

namespace client {
namespace {

// Row order is load order; a nullptr pair means the subsystem has not set its procedures yet.
DataFileLoader loaders[] = {
    {"objects.dat", nullptr, nullptr},   {"monsters.dat", nullptr, nullptr}, {"prefsuff.dat", nullptr, nullptr},
    {"resource.wtl", nullptr, nullptr},  {"resource.wt2", nullptr, nullptr}, {"resource.msl", nullptr, nullptr},
    {"resource.obi", nullptr, nullptr},  {"resource.pjl", nullptr, nullptr}, {"resource.pj2", nullptr, nullptr},
    {"resource.aee", nullptr, nullptr},  {"resource.gtl", nullptr, nullptr}, {"resource.blz", nullptr, nullptr},
    {"magic.dat", nullptr, nullptr},     {"skills.dat", nullptr, nullptr},
};

// Stays null until SetChatColoursLoader; callers must test it before calling.
SettingsLoad chatColoursLoader = nullptr;

}  // namespace

std::span<DataFileLoader> DataFileLoaders() { return loaders; }

bool SetDataFileLoader(const char* fileName, DataFileLoad load, DataFileClear clear) {
    for (DataFileLoader& row : loaders) {
        // Exact, case-sensitive compare; only the first row with the name is changed.
        if (std::string_view(row.fileName) == fileName) {
            row.load = load;
            row.clear = clear;
            return true;
        }
    }
    return false;
}

void SetChatColoursLoader(SettingsLoad load) { chatColoursLoader = load; }
SettingsLoad ChatColoursLoader() { return chatColoursLoader; }

}  // namespace client
