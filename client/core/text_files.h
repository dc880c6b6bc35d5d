// The two text files a player sees before the client starts: the licence agreement, until it is
// accepted, and the what's-new notice of each new version.
//
// license.txt is shown whole. whatsnew.txt starts with its version number as decimal text in the
// first 8 bytes; the notice follows.
#pragma once

#include <cstddef>
#include <string>

namespace client {

inline constexpr const char* kLicenseFileName = "license.txt";
inline constexpr const char* kWhatsNewFileName = "whatsnew.txt";

inline constexpr const char* kVersionSection = "Version";
// The keys are the file names: [Version] license.txt = 1 once accepted, [Version] whatsnew.txt =
// the number of the last notice seen.
inline constexpr const char* kLicenseKey = "license.txt";
inline constexpr const char* kWhatsNewKey = "whatsnew.txt";
inline constexpr int kLicenseAccepted = 1;

inline constexpr size_t kWhatsNewNumberBytes = 8;

// The dialog both texts appear in.
inline constexpr int kTextDialogResource = 101;
inline constexpr int kTextDialogFirstButton = 1;
inline constexpr int kTextDialogSecondButton = 2;
inline constexpr int kTextDialogTextControl = 1001;

inline constexpr const char* kLicenseTitle = "License Agreement";
inline constexpr const char* kLicenseAgree = "I Agree";
inline constexpr const char* kLicenseDisagree = "I Disagree";

inline constexpr const char* kWhatsNewTitle = "What's New";
inline constexpr const char* kWhatsNewQuestion = "Would you like to see what is new in this version?";
inline constexpr const char* kWhatsNewContinue = "Continue";
inline constexpr const char* kWhatsNewExit = "Exit";

// Shows the licence unless it was accepted before. False when license.txt cannot be read or the
// player disagrees; agreeing stores the acceptance.
bool RunLicenseStep();

// Offers the notice when it is newer than the last one seen and stores its number (also when the
// player leaves through "Exit"). False when whatsnew.txt cannot be read or holds no notice
// (8 bytes or fewer), or the player chose "Exit".
bool RunWhatsNewStep();

// Shows a text in dialog 101; 1 for the first button, 2 for the second or a closed window.
int ShowTextDialog(const std::string& title, const std::string& firstButton, const std::string& secondButton,
                   const std::string& text);

}  // namespace client
