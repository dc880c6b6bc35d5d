// The file association of PicBook on a freedesktop desktop.
#include "file_association.h"

#include <optional>
#include <vector>

#include "formats/whole_file.h"
#include "platform/desktop_entry.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/user_folders.h"

namespace picbook {
namespace {

constexpr char kTypeDescription[] = "Quorin Picture Book 3.1";
constexpr char kEntryName[] = "Picture Book";
constexpr char kMimeFolder[] = "mime";
constexpr char kMimePackagesFolder[] = "mime/packages";
constexpr char kApplicationsFolder[] = "applications";
constexpr char kMimeAppsFile[] = "mimeapps.list";
constexpr char kDefaultApplicationsSection[] = "Default Applications";
constexpr char kMimeDatabaseUpdater[] = "update-mime-database";

// Escapes the characters that would break XML text or a double-quoted attribute. Single quotes
// pass through unchanged. It is used for the description placed in the package's comment element.
std::string XmlEscape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Writes the file unless it already holds exactly this text. Nothing written: nullopt on failure,
// false when it was already so, true when it changed.
std::optional<bool> WriteIfDifferent(const std::string& folder, const std::string& name, const std::string& text) {
    const std::string path = platform::JoinPath(folder, name);
    // A missing or unreadable file counts as different. An identical file is left alone and
    // reports false, so callers can skip follow-up work such as rebuilding the MIME database.
    if (const auto existing = formats::ReadWholeFile(path); existing && std::string(existing->begin(), existing->end()) == text)
        return false;
    // The folder is created only when something must be written.
    if (!platform::MakeDirectories(folder)) return std::nullopt;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // The whole text goes in as one byte span.
    if (!formats::ReplaceFile(path, {{bytes, text.size()}})) return std::nullopt;
    return true;
}

}  // namespace

AssociationFolders UserAssociationFolders() {
    return {platform::UserDataHome(), platform::UserConfigHome()};
}

std::string MimePackageText() {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    text += "  <mime-type type=\"" + std::string(kScreenshotMimeType) + "\">\n";
    text += "    <comment>" + XmlEscape(kTypeDescription) + "</comment>\n";
    // A file is recognised either by the bytes QSA at offset 0 or by the *.qsa name pattern below.
    text += "    <magic priority=\"50\">\n";
    text += "      <match type=\"string\" offset=\"0\" value=\"QSA\"/>\n";
    text += "    </magic>\n";
    text += "    <glob pattern=\"*.qsa\"/>\n";
    text += "  </mime-type>\n";
    text += "</mime-info>\n";
    return text;
}

std::string DesktopEntryText(const std::string& programPath) {
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + std::string(kEntryName) + "\n";
    text += "Comment=" + std::string(kTypeDescription) + "\n";
    // The program path is made into a single Exec argument and then escaped as a desktop entry
    // value. The %f field code hands the program one file path.
    text += "Exec=" + platform::DesktopEntryValue(platform::DesktopExecArgument(programPath)) + " %f\n";
    // The desktop entry list format ends each MIME type with a semicolon.
    text += "MimeType=" + std::string(kScreenshotMimeType) + ";\n";
    text += "Terminal=false\n";
    return text;
}

bool RegisterFileAssociation(const std::string& programPath, const AssociationFolders& folders) {
    // Empty folders would make every joined path relative, so nothing is written and the call
    // fails at once.
    if (folders.dataHome.empty() || folders.configHome.empty() || programPath.empty()) return false;
    bool ok = true;

    const std::optional<bool> typeChanged =
        WriteIfDifferent(platform::JoinPath(folders.dataHome, kMimePackagesFolder), kMimePackageName, MimePackageText());
    // A failed type write is recorded but does not stop the desktop entry write below.
    ok = ok && typeChanged.has_value();
    if (typeChanged.value_or(false)) {
        // Desktops read the compiled database, not the packages; without the tool the type waits
        // for the next time anything rebuilds it.
        const int updater = platform::StartProgram(kMimeDatabaseUpdater, {platform::JoinPath(folders.dataHome, kMimeFolder)});
        // The call waits so the database is rebuilt before returning. A non-positive id means the
        // tool did not start; that is not waited on and does not make ok false.
        if (updater > 0) platform::WaitProgram(updater);
    }

    const std::optional<bool> entryChanged = WriteIfDifferent(
        platform::JoinPath(folders.dataHome, kApplicationsFolder), kDesktopEntryName, DesktopEntryText(programPath));
    // Only success matters for the desktop entry. A changed entry triggers no rebuild, unlike a
    // changed type.
    ok = ok && entryChanged.has_value();

    // The player's own choice for the type is kept only until PicBook starts again, as it always was.
    ok = ok && platform::MakeDirectories(folders.configHome) &&
         platform::ProfileWriteString(kDefaultApplicationsSection, kScreenshotMimeType, kDesktopEntryName,
                                      platform::JoinPath(folders.configHome, kMimeAppsFile));
    // True only when both files were written or already current and the default was stored.
    // Because of the && chain, mimeapps.list is touched only when both earlier writes succeeded.
    return ok;
}

}  // namespace picbook
