#include "data/unique_names.h"

#include <utility>
#include <vector>

namespace client::data {
namespace {

std::vector<std::pair<int, std::string>> uniqueNames;

}  // namespace

void AddUniqueName(int number, std::string_view name) {
    // One entry per number: every inventory message sends its records again, and the newest is the
    // item's name now.
    std::string kept(name.substr(0, kUniqueNameMaxLength));
    for (auto& [entryNumber, entryName] : uniqueNames)
        if (entryNumber == number) {
            entryName = std::move(kept);
            return;
        }
    uniqueNames.emplace_back(number, std::move(kept));
}

std::string UniqueName(int number) {
    for (const auto& [entryNumber, name] : uniqueNames)
        if (entryNumber == number) return name;
    return kUnknownUniqueName;
}

void ClearUniqueNames() { uniqueNames = {}; }

}  // namespace client::data
