// The names of unique items the server sent with the inventory: entries of (number, name), added as
// they arrive and kept until shut-down. The first entry of a number is the one shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace client::data {

inline constexpr size_t kUniqueNameMaxLength = 31;
inline constexpr const char* kUnknownUniqueName = "(unknown)";

// Appends an entry; the name is cut to 31 bytes.
void AddUniqueName(int number, std::string_view name);
// The name of the first entry with the number, or "(unknown)".
std::string UniqueName(int number);
void ClearUniqueNames();

}  // namespace client::data
