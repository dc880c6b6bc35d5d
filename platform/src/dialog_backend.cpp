// Loading of the Qt back end. It lives beside the platform library and is found through the
// library's own file name, so programs in any folder find the one that belongs to their layer.
#include "dialog_backend.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace platform {
namespace {

std::once_flag loadOnce;
DialogBackend backend{};
bool backendLoaded = false;

std::once_flag fallbackReportOnce;

std::string PlatformLibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LoadedDialogBackend), &info) == 0 || info.dli_fname == nullptr) return {};
    const std::string path(info.dli_fname);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void LoadBackend() {
    const std::string folder = PlatformLibraryFolder();
    if (folder.empty()) {
        ReportDialogFallback("the folder of the platform library is unknown");
        return;
    }
    const std::string path = folder + "/" + kDialogBackendFile;
    // Never unloaded: Qt keeps threads and global state that cannot be torn down safely.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        const std::string reason = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
        ReportDialogFallback(reason.c_str());
        return;
    }
    backend.showMessageBox =
        reinterpret_cast<QuorinDialogsQtMessageBoxFunction>(dlsym(handle, kDialogBackendMessageBoxEntry));
    backend.runDialog = reinterpret_cast<QuorinDialogsQtRunDialogFunction>(dlsym(handle, kDialogBackendRunDialogEntry));
    if (backend.showMessageBox == nullptr || backend.runDialog == nullptr) {
        ReportDialogFallback((path + " lacks its entries").c_str());
        return;
    }
    // A back end that cannot pump still shows boxes; the program then waits as it did before.
    if (auto setPump = reinterpret_cast<QuorinDialogsQtSetModalPumpFunction>(dlsym(handle, kDialogBackendSetModalPumpEntry)))
        setPump(&RunModalPump);
    backendLoaded = true;
}

}  // namespace

const DialogBackend* LoadedDialogBackend() {
    std::call_once(loadOnce, LoadBackend);
    return backendLoaded ? &backend : nullptr;
}

void ReportDialogFallback(const char* reason) {
    std::call_once(fallbackReportOnce, [reason] {
        std::fprintf(stderr, "dialogs: %s; boxes and dialogs are answered as in headless mode\n", reason);
        std::fflush(stderr);
    });
}

}  // namespace platform
