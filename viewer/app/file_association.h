// PicBook as the program that opens screenshots: a freedesktop MIME type for .qsa files, a desktop
// entry that opens them, and the user's default for the type. Made at every start; a desktop that
// cannot take them simply goes without.
#pragma once

#include <string>

namespace picbook {

inline constexpr char kScreenshotMimeType[] = "application/x-quorin-screenshot";
inline constexpr char kMimePackageName[] = "quorin-picbook.xml";
inline constexpr char kDesktopEntryName[] = "quorin-picbook.desktop";

// Where the three files go.
struct AssociationFolders {
    std::string dataHome;    // $XDG_DATA_HOME, else ~/.local/share
    std::string configHome;  // $XDG_CONFIG_HOME, else ~/.config
};
// Empty members when neither the variable nor HOME gives an absolute folder.
AssociationFolders UserAssociationFolders();

std::string MimePackageText();
std::string DesktopEntryText(const std::string& programPath);

// Writes what is missing or different and refreshes the MIME database when the type changed.
// False when something could not be written; callers ignore it, as a player would never notice.
bool RegisterFileAssociation(const std::string& programPath, const AssociationFolders& folders);

}  // namespace picbook
