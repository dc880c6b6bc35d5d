#include "data/unique_names.h"

#include <utility>
#include <vector>

namespace client::data {
namespace {

std::vector<std::pair<int, std::string>> uniqueNames;

}  // namespace

void AddUniqueName(int number, std::string_view name) {
    uniqueNames.emplace_back(number, std::string(name.substr(0, kUniqueNameMaxLength)));
}

std::string UniqueName(int number) {
    for (const auto& [entryNumber, name] : uniqueNames)
        if (entryNumber == number) return name;
    return kUnknownUniqueName;
}

void ClearUniqueNames() { uniqueNames = {}; }

}  // namespace client::data
