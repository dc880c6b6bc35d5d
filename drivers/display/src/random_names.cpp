// Random window class names and titles: tools that look for the game's window by a fixed name
// (macro and bot programs) find nothing to hold on to.
#include <random>

#include "engine.h"

namespace display {
namespace {

std::mt19937& Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

constexpr uint32_t kLengthSpread = 20;
constexpr uint32_t kAlphabet = 26;

}  // namespace

std::u16string RandomWindowName(uint32_t bufferSize) {
    std::mt19937& random = Generator();
    const uint32_t length = bufferSize - 1 - random() % kLengthSpread;
    std::u16string name;
    name.reserve(length);
    for (uint32_t i = 0; i < length; ++i) {
        char16_t letter = static_cast<char16_t>(u'A' + random() % kAlphabet);
        if (random() % 2 == 0) letter = static_cast<char16_t>(letter - u'A' + u'a');
        name.push_back(letter);
    }
    return name;
}

}  // namespace display
