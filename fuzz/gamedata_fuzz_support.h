// Shared checks of the game-data fuzz targets: whatever a reader accepts, writing it and reading
// it back gives the same table, so the writers used for the demo data and the fixtures can always
// reproduce what the client read.
#pragma once

#include <cstdlib>
#include <span>
#include <vector>

template <typename Record>
Record FuzzWithoutStored(Record record) {
    if constexpr (requires { record.stored; }) record.stored = {};
    return record;
}

template <typename Record>
void RequireSameTables(const std::vector<Record>& a, const std::vector<Record>& b) {
    if (a.size() != b.size()) std::abort();
    for (size_t i = 0; i < a.size(); ++i)
        if (!(FuzzWithoutStored(a[i]) == FuzzWithoutStored(b[i]))) std::abort();
}
