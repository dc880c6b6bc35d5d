/*
 * Runs the licence and what's-new steps that come before the start, and shows their texts. Each
 * step reads its file whole from the program folder and compares it with a number stored under the
 * Version section. It shows the text through ShowTextDialog only when that number calls for it,
 * then stores the new number. Text that already forms valid UTF-8 goes to the dialog as it is.
 * Anything else is converted from the system's 8-bit code page.
 */
#include "core/text_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/client_state.h"
#include "core/config_file.h"
#include "platform/codepage.h"
#include "platform/dialog.h"

namespace client {
namespace {

// The text files come from installations written on the classic system, in its 8-bit code page;
// ours may be UTF-8 already. Dialogs take UTF-8.
bool IsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra;
        // The lead byte gives the count of continuation bytes (0x00-0x7F none, 0xC0-0xDF one,
        // 0xE0-0xEF two, 0xF0-0xF7 three). A lone continuation byte or 0xF8 and above fails at
        // once.
        if (c < 0x80) extra = 0;
        else if ((c & 0xE0) == 0xC0) extra = 1;
        else if ((c & 0xF0) == 0xE0) extra = 2;
        else if ((c & 0xF8) == 0xF0) extra = 3;
        else return false;
        // Written as size - i - 1 so the subtraction cannot wrap: a two-byte lead as the last byte
        // leaves 0 bytes, fewer than 1, and fails.
        if (text.size() - i - 1 < extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string ToDialogText(const std::string& text) {
    // Plain ASCII passes the check, so it is never converted.
    if (IsUtf8(text)) return text;
    return platform::Utf16ToUtf8(platform::CodePageToWide(platform::SystemAnsiCodePage(), text));
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    // Binary mode and the buffer iterators copy every byte, line ends and zero bytes included.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::nullopt;
    return bytes;
}

// The leading decimal number of the first 8 bytes, as the classic integer reader takes it.
int32_t LeadingNumber(const std::string& bytes) {
    // Only the first 8 bytes are parsed, so digits opening the notice cannot join the number. atol
    // stops at the first non-digit, so "00000012" gives 12 and a head starting with letters gives
    // 0.
    std::string head = bytes.substr(0, kWhatsNewNumberBytes);
    return static_cast<int32_t>(std::atol(head.c_str()));
}

}  // namespace

int ShowTextDialog(const std::string& title, const std::string& firstButton, const std::string& secondButton,
                   const std::string& text) {
    platform::DialogDescription dialog;
    dialog.title = title;
    dialog.width = 320;
    dialog.height = 240;

    platform::DialogControl textArea;
    textArea.kind = platform::DialogControl::Kind::TextArea;
    textArea.id = kTextDialogTextControl;
    textArea.x = 7;
    textArea.y = 7;
    textArea.width = 306;
    textArea.height = 204;
    textArea.editable = false;
    textArea.text = ToDialogText(text);

    platform::DialogControl first;
    first.kind = platform::DialogControl::Kind::Button;
    first.id = kTextDialogFirstButton;
    first.caption = firstButton;
    first.x = 186;
    first.y = 218;
    first.width = 60;
    first.height = 15;
    first.isDefault = true;

    // The second button copies the first's kind, size and row. It differs only in id, caption,
    // default flag and x, sitting 67 units to the right.
    platform::DialogControl second = first;
    second.id = kTextDialogSecondButton;
    second.caption = secondButton;
    second.x = 253;
    second.isDefault = false;

    dialog.controls = {textArea, first, second};
    dialog.onCommand = [](platform::DialogDescription& shown, int buttonId) {
        if (buttonId != kTextDialogFirstButton && buttonId != kTextDialogSecondButton) return false;
        // The text can be long; it is not kept once the player answered.
        if (platform::DialogControl* control = shown.Find(kTextDialogTextControl)) control->text.clear();
        return true;
    };
    int result = platform::RunDialog(dialog);
    // Any other result, such as a closed window, counts as the second button: a closed licence
    // reads as disagreeing, a closed notice as Exit.
    return result == kTextDialogFirstButton ? kTextDialogFirstButton : kTextDialogSecondButton;
}

bool RunLicenseStep() {
    std::optional<std::string> text = ReadWholeFile(ProgramFilePath(kLicenseFileName));
    if (!text) return false;
    // The file is read before the acceptance is checked, so an unreadable license.txt stops the
    // start even after the player agreed.
    if (ReadConfigNumber(kVersionSection, kLicenseKey, 0) == kLicenseAccepted) return true;
    if (ShowTextDialog(kLicenseTitle, kLicenseAgree, kLicenseDisagree, *text) != kTextDialogFirstButton) return false;
    WriteConfigNumber(kVersionSection, kLicenseKey, kLicenseAccepted);
    return true;
}

bool RunWhatsNewStep() {
    std::optional<std::string> bytes = ReadWholeFile(ProgramFilePath(kWhatsNewFileName));
    // At least one byte must follow the 8-byte number, so 9 bytes is the smallest file that
    // passes.
    if (!bytes || bytes->size() <= kWhatsNewNumberBytes) return false;
    int32_t number = LeadingNumber(*bytes);

    bool keepGoing = true;
    // With nothing stored, the default 0 makes any positive number new. A number equal to or below
    // the stored one shows nothing.
    if (ReadConfigNumber(kVersionSection, kWhatsNewKey, 0) < number) {
        int answer = platform::ShowMessageBox(kWhatsNewTitle, kWhatsNewQuestion, platform::BoxButtons::YesNo,
                                              platform::BoxIcon::Question);
        // Answering No skips the notice, but the start continues and the number is still stored.
        if (answer == platform::kResultYes) {
            std::string notice = bytes->substr(kWhatsNewNumberBytes);
            keepGoing = ShowTextDialog(kWhatsNewTitle, kWhatsNewContinue, kWhatsNewExit, notice) ==
                        kTextDialogFirstButton;
        }
    }
    // Stored also when the player leaves, so the same notice is not offered again.
    WriteConfigNumber(kVersionSection, kWhatsNewKey, number);
    return keepGoing;
}

}  // namespace client
