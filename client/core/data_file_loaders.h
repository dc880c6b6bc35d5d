// The data files early initialization loads, in their order, each with the procedure that reads it
// and the one that deletes what it built. The game-data subsystems fill their rows as they are
// written; a row without a loader fails the start with that file's message, exactly as a file that
// cannot be read does.
#pragma once

#include <span>

namespace client {

// Reads the file from the program directory into the loader's tables; false when it cannot.
using DataFileLoad = bool (*)();
// Deletes what the loader built; safe when nothing was loaded, and when called twice.
using DataFileClear = void (*)();

struct DataFileLoader {
    const char* fileName;
    DataFileLoad load;
    DataFileClear clear;
};

// Every row, in load order ("objects.dat" first).
std::span<DataFileLoader> DataFileLoaders();

// Replaces the procedures of the named row; false when no row has that name.
bool SetDataFileLoader(const char* fileName, DataFileLoad load, DataFileClear clear);

// The chat colours, read before the data files. Until the chat subsystem sets its reader there are
// no colours to read, and the step does nothing.
using SettingsLoad = void (*)();
void SetChatColoursLoader(SettingsLoad load);
SettingsLoad ChatColoursLoader();

}  // namespace client
