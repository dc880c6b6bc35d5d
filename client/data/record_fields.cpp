#include "data/record_fields.h"

#include <filesystem>

#include "core/client_state.h"
#include "formats/whole_file.h"

namespace client::data {

std::optional<Bytes> ReadDataFile(const char* fileName) {
    // Installations come from a case-blind system: OBJECTS.DAT and objects.dat are the same file.
    const std::string path = ProgramFilePath(fileName);
    // Only a regular file is data: a folder of that name opens on this system, and its reported
    // size is no size at all.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    return formats::ReadWholeFile(path);
}

}  // namespace client::data
