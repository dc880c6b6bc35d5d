// Entries of QuorinDialogsQt.so, and the application object every box and dialog needs.
#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>

#include <clocale>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "../src/dialog_backend.h"
#include "dialogs_qt.h"
#include "platform/exports.h"

namespace platform {
namespace {

constexpr const char* kApplicationName = "quorin";
constexpr int kModalPumpMs = 20;

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// Qt ends the process when its platform plugin finds no display, so look before creating anything.
bool DisplayReachable() {
    return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

}  // namespace

bool EnsureQtApplication() {
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        // A console or GUI-only application cannot hold widgets, and widgets live on its thread only.
        return qobject_cast<QApplication*>(existing) != nullptr && QThread::currentThread() == existing->thread();
    }
    if (!DisplayReachable()) return false;
    // Qt sets the C locale from the environment while it starts; the rest of the program formats and
    // parses numbers in the locale it chose itself, so that is put back.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string savedLocale = current != nullptr ? current : "C";
    static int argc = 1;
    static char programName[] = "quorin";
    static char* argv[] = {programName, nullptr};
    // Kept for the life of the process: later boxes reuse it, and tearing Qt down at exit is not safe
    // from inside a library.
    new QApplication(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    std::setlocale(LC_ALL, savedLocale.c_str());
    return true;
}

void (*modalPump)() = nullptr;

void ExecWithModalPump(QDialog& dialog) {
    QTimer pumpTimer;
    if (modalPump != nullptr) {
        QObject::connect(&pumpTimer, &QTimer::timeout, [] { modalPump(); });
        pumpTimer.start(kModalPumpMs);
    }
    dialog.exec();
}

}  // namespace platform

extern "C" QUORIN_EXPORT_API void QuorinDialogsQtSetModalPump(void (*pump)()) { platform::modalPump = pump; }

extern "C" QUORIN_EXPORT_API int QuorinDialogsQtMessageBox(const char* title, const char* text, int buttons, int icon) {
    if (!platform::EnsureQtApplication()) return platform::kDialogBackendUnavailable;
    return platform::ShowQtMessageBox(title != nullptr ? title : "", text != nullptr ? text : "",
                                      static_cast<platform::BoxButtons>(buttons), static_cast<platform::BoxIcon>(icon));
}

extern "C" QUORIN_EXPORT_API int QuorinDialogsQtRunDialog(platform::DialogDescription* dialog) {
    if (dialog == nullptr) return platform::kResultCancel;
    if (!platform::EnsureQtApplication()) return platform::kDialogBackendUnavailable;
    return platform::RunQtDialog(*dialog);
}

// Checked at compile time so the layer and the back end cannot drift apart.
static_assert(std::is_same_v<decltype(&QuorinDialogsQtMessageBox), QuorinDialogsQtMessageBoxFunction>);
static_assert(std::is_same_v<decltype(&QuorinDialogsQtRunDialog), QuorinDialogsQtRunDialogFunction>);
static_assert(std::is_same_v<decltype(&QuorinDialogsQtSetModalPump), QuorinDialogsQtSetModalPumpFunction>);

QUORIN_EXPORT_TABLE({platform::kDialogBackendMessageBoxEntry, reinterpret_cast<void*>(&QuorinDialogsQtMessageBox)},
                    {platform::kDialogBackendRunDialogEntry, reinterpret_cast<void*>(&QuorinDialogsQtRunDialog)},
                    {platform::kDialogBackendSetModalPumpEntry, reinterpret_cast<void*>(&QuorinDialogsQtSetModalPump)})
