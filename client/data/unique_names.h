// The names of unique items the server sent with the inventory: entries of (number, name), added as
// they arrive and kept until shut-down. A number has one entry: a newer name replaces the older.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace client::data {

inline constexpr size_t kUniqueNameMaxLength = 31;
inline constexpr const char* kUnknownUniqueName = "(unknown)";

// Adds or replaces the entry of the number; the name is cut to 31 bytes.
void AddUniqueName(int number, std::string_view name);
// The name of the number's entry, or "(unknown)".
std::string UniqueName(int number);
void ClearUniqueNames();

}  // namespace client::data
