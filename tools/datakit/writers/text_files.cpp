// The installation's plain text files: the licence the player agrees to, the what's-new notice
// (its first 8 bytes carry the notice's number) and the font faces per language.
#include <cstdio>
#include <string>

#include "datakit.h"
#include "formats/whole_file.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

constexpr const char* kLicense =
    "QUORIN DEMO LICENCE\r\n\r\n"
    "This demo installation was generated for testing the Quorin suite. Its pictures, sounds and\r\n"
    "texts are made by a program and may be copied freely.\r\n";
// The notice's number is kept apart from its text because it is written into the file's first 8
// bytes, ahead of the text.
constexpr int kWhatsNewNumber = 1;
constexpr const char* kWhatsNew =
    "Welcome to the Quorin demo.\r\n\r\n"
    "- A small world with a few creatures and items.\r\n"
    "- A test server on this machine to log in to.\r\n";

// Replaces the whole file with the text; on failure it sets the error to name the path and returns
// false, and on success it leaves the error untouched.
bool WriteText(const std::string& path, const std::string& text, std::string* error) {
    if (formats::ReplaceFile(path, text)) return true;
    *error = "cannot write " + path;
    return false;
}

bool WriteTextFiles(const datakit::DemoPaths& paths, std::string* error) {
    char number[9];
    // "%-8d" left-justifies the number and pads it with spaces to 8 characters, and the ninth byte
    // holds the terminating null. For example, 1 becomes "1" followed by seven spaces.
    std::snprintf(number, sizeof number, "%-8d", kWhatsNewNumber);
    const std::string langlist = platform::JoinPath(paths.installation, "langlist.ini");
    // Short-circuit order: if the licence cannot be written, the what's-new file is not attempted.
    if (!WriteText(platform::JoinPath(paths.installation, "license.txt"), kLicense, error) ||
        !WriteText(platform::JoinPath(paths.installation, "whatsnew.txt"), std::string(number) + kWhatsNew, error))
        return false;
    // Stores the font face under the key "english" in the Languages-Main and Languages-Title
    // sections of langlist.ini; a failure of either write reports the ini path.
    if (!platform::ProfileWriteString("Languages-Main", "english", "Arial", langlist) ||
        !platform::ProfileWriteString("Languages-Title", "english", "Times New Roman", langlist)) {
        *error = "cannot write " + langlist;
        return false;
    }
    return true;
}

}  // namespace

QUORIN_DEMO_WRITER(text_files, 10, &WriteTextFiles);
