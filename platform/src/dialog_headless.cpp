// Headless boxes and dialogs. Every one writes one line to stderr, so a log shows what a player
// would have been asked, and takes the next scripted answer, so tests and CI can walk every path of
// a program without a display. Nothing here waits.
#include "dialog_headless.h"

#include <charconv>
#include <cstdio>
#include <optional>

#include "dialog_captions.h"
#include "headless_answers.h"
#include "message_box_buttons.h"

namespace platform {
namespace {

// The answer that closes a dialog through its window instead of pressing a button.
constexpr std::string_view kCloseAnswer = "[close]";
constexpr std::string_view kBlanks = " \t";

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view TrimmedView(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Answers match captions without regard to letter case, blanks around them and accelerator marks.
bool SameAnswer(std::string_view answer, std::string_view caption) {
    // Marks are stripped from both, so a script may copy a caption as the program spells it.
    const std::string plainAnswer = StripAccelerators(answer);
    const std::string plainCaption = StripAccelerators(caption);
    const std::string_view a = TrimmedView(plainAnswer);
    const std::string_view b = TrimmedView(plainCaption);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

std::optional<int> ParseWholeNumber(std::string_view text) {
    text = TrimmedView(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

void WriteLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void WarnUnmatched(const std::string& answer, const std::string& title, const std::string& taken) {
    WriteLine("headless: answer \"" + OneLine(answer) + "\" matches no button of \"" + OneLine(title) +
              "\"; pressing \"" + OneLine(taken) + "\"");
}

bool IsPressable(const DialogControl& control) {
    return control.kind == DialogControl::Kind::Button && control.enabled && control.visible;
}

// A disabled or hidden button cannot be pressed by a player either, so an answer naming one does
// not match.
std::optional<int> MatchDialogButton(const DialogDescription& dialog, const std::string& answer) {
    for (const DialogControl& control : dialog.controls) {
        if (IsPressable(control) && SameAnswer(answer, control.caption)) return control.id;
    }
    if (const std::optional<int> number = ParseWholeNumber(answer)) {
        for (const DialogControl& control : dialog.controls) {
            if (IsPressable(control) && control.id == *number) return control.id;
        }
    }
    return std::nullopt;
}

// The button Enter would press: the enabled one marked default, else the first enabled button.
const DialogControl* DefaultDialogButton(const DialogDescription& dialog) {
    for (const DialogControl& control : dialog.controls) {
        if (IsPressable(control) && control.isDefault) return &control;
    }
    for (const DialogControl& control : dialog.controls) {
        if (IsPressable(control)) return &control;
    }
    return nullptr;
}

}  // namespace

std::string OneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            line += "\\n";
        } else {
            line += c;
        }
    }
    return line;
}

int HeadlessMessageBox(const std::string& title, const std::string& text, BoxButtons buttons) {
    WriteLine(OneLine(title) + ": " + OneLine(text));
    const std::vector<int> results = BoxButtonResults(buttons);
    const int defaultResult = results.front();
    const std::optional<std::string> answer = TakeHeadlessAnswer();
    if (!answer || answer->empty()) return defaultResult;
    for (const int result : results) {
        if (SameAnswer(*answer, BoxResultCaption(result))) return result;
    }
    if (const std::optional<int> number = ParseWholeNumber(*answer)) {
        for (const int result : results) {
            if (result == *number) return result;
        }
    }
    WarnUnmatched(*answer, title, BoxResultCaption(defaultResult));
    return defaultResult;
}

int HeadlessRunDialog(DialogDescription& dialog) {
    std::string line = OneLine(dialog.title) + ":";
    for (const DialogControl& control : dialog.controls) {
        if (control.kind == DialogControl::Kind::Button && control.visible) {
            line += " [" + OneLine(StripAccelerators(control.caption)) + "]";
        }
    }
    WriteLine(line);

    // Each pass presses one button. A press the command handler does not end the dialog with moves
    // on to the next answer; once the answers are used up the default button is pressed, and if even
    // that does not end the dialog it is closed, because nobody is left to press anything else.
    while (true) {
        const std::optional<std::string> answer = TakeHeadlessAnswer();
        std::optional<int> pressed;
        if (answer && !answer->empty()) {
            if (SameAnswer(*answer, kCloseAnswer)) return kResultCancel;
            pressed = MatchDialogButton(dialog, *answer);
        }
        if (!pressed) {
            const DialogControl* fallback = DefaultDialogButton(dialog);
            if (fallback == nullptr) {
                WriteLine("headless: dialog \"" + OneLine(dialog.title) + "\" has no button to press; closing it");
                return kResultCancel;
            }
            if (answer && !answer->empty()) WarnUnmatched(*answer, dialog.title, StripAccelerators(fallback->caption));
            pressed = fallback->id;
        }
        if (!dialog.onCommand || dialog.onCommand(dialog, *pressed)) return *pressed;
        if (!answer) {
            WriteLine("headless: dialog \"" + OneLine(dialog.title) +
                      "\" did not end on its default button and no answers are left; closing it");
            return kResultCancel;
        }
    }
}

}  // namespace platform
