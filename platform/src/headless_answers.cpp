// Scripted answers for headless mode, shared by every box and dialog of the process so that a script
// written for a whole run is consumed in the order the run asks its questions.
#include "headless_answers.h"

#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

namespace platform {
namespace {

constexpr const char* kAnswersVariable = "QUORIN_ANSWERS";
constexpr char kAnswerSeparator = ',';
constexpr std::string_view kBlanks = " \t\r\n";

std::mutex answersMutex;
bool answersLoaded = false;
std::vector<std::string> answers;
size_t nextAnswer = 0;

std::string Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

// Caller holds answersMutex.
void LoadAnswers() {
    answersLoaded = true;
    answers.clear();
    nextAnswer = 0;
    const char* value = std::getenv(kAnswersVariable);
    if (value == nullptr || value[0] == '\0') return;
    std::string_view rest(value);
    while (true) {
        const size_t comma = rest.find(kAnswerSeparator);
        answers.push_back(Trimmed(rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
}

}  // namespace

std::optional<std::string> TakeHeadlessAnswer() {
    std::lock_guard<std::mutex> lock(answersMutex);
    if (!answersLoaded) LoadAnswers();
    if (nextAnswer >= answers.size()) return std::nullopt;
    return answers[nextAnswer++];
}

void ResetHeadlessAnswers() {
    std::lock_guard<std::mutex> lock(answersMutex);
    answersLoaded = false;
    answers.clear();
    nextAnswer = 0;
}

}  // namespace platform
