// An input script for the client (the lines QUORIN_INPUT_SCRIPT plays), written as a player's
// clicks, keys and typing. Each line is stamped with the script's clock, which the helpers advance:
// a line's wait comes before it, and a click's or key's `after` is the pause that follows it.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <utility>

namespace client_test {

class InputScript {
public:
    // How long a click holds the pointer still before the button goes down, and the button down.
    // The end-to-end tests run a sanitized client that may draw a frame every 100 ms or more on a busy
    // machine; a button held shorter than a frame can be missed.
    struct ClickHold {
        int beforeDown = 60;
        int down = 60;
    };

    InputScript() = default;
    // Carries on after `text`, whose last line was at `now`.
    InputScript(std::string text, int now) : text_(std::move(text)), now_(now) {}

    void SetClickHold(ClickHold hold) { hold_ = hold; }

    void Add(int wait, const std::string& what) {
        now_ += wait;
        text_ += std::to_string(now_) + " " + what + "\n";
    }
    void Wait(int ms) { now_ += ms; }

    void Click(const std::string& at, int after, int button = 0) {
        Add(0, "move " + at);
        Add(hold_.beforeDown, "button down " + std::to_string(button));
        Add(hold_.down, "button up " + std::to_string(button));
        now_ += after;
    }
    void RightClick(const std::string& at, int after) { Click(at, after, 1); }

    void Press(const std::string& key, int after, int hold = 30) {
        Add(0, "key down " + key);
        Add(hold, "key up " + key);
        now_ += after;
    }
    // Press with a modifier (e.g. "Left Shift") held round it.
    void PressWith(const std::string& modifier, const std::string& key, int after) {
        Add(0, "key down " + modifier);
        Press(key, 30);
        Add(0, "key up " + modifier);
        now_ += after;
    }

    // Letters and digits by their keys, with their text; a capital with Shift held.
    void Type(const std::string& text) {
        for (char c : text) {
            const bool capital = std::isupper(static_cast<uint8_t>(c)) != 0;
            const std::string key = KeyOf(c);
            if (capital) Add(0, "key down Left Shift");
            Add(capital ? 30 : 0, "key down " + key);
            Add(0, "text " + std::string(1, c));
            Add(30, "key up " + key);
            if (capital) Add(30, "key up Left Shift");
            now_ += 30;
        }
    }

    // F10, then the exit window's quit button.
    void Quit(int afterF10 = 600) {
        Press("F10", afterF10);
        Click("381 184", 500);
    }

    const std::string& Text() const { return text_; }
    int Now() const { return now_; }

private:
    // The digit keys are named by their scan codes (1 is "2" ... 9 is "10", 0 is "11"); letters by
    // themselves in lower case.
    static std::string KeyOf(char c) {
        if (c >= '1' && c <= '9') return std::to_string(c - '0' + 1);
        if (c == '0') return "11";
        return std::string(1, static_cast<char>(std::tolower(static_cast<uint8_t>(c))));
    }

    std::string text_;
    int now_ = 0;
    ClickHold hold_;
};

}  // namespace client_test
