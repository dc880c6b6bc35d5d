#include "core/client_state.h"

#include "platform/paths.h"

namespace client {

ClientState g_client;

void ResetClientState() {
    CloseMessageFiles(&g_client.messageFiles);
    // Library handles are not freed here: only the teardown frees them, in its own order.
    g_client = ClientState();
}

std::string ProgramDirectoryFor(const std::string& currentFolder) {
    if (currentFolder.empty()) return "./";
    char last = currentFolder.back();
    if (last == '/' || last == '\\') return currentFolder;
    return currentFolder + '/';
}

std::string ProgramFilePath(const std::string& fileName) {
    const std::string& folder = g_client.programDirectory.empty() ? ProgramDirectoryFor(platform::CurrentDirectory())
                                                                  : g_client.programDirectory;
    return platform::NativePathIn(folder, fileName);
}

}  // namespace client
