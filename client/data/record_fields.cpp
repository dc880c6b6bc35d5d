#include "data/record_fields.h"

#include "core/client_state.h"
#include "storage/whole_file.h"

namespace client::data {

std::optional<Bytes> ReadDataFile(const char* fileName) {
    // Installations come from a case-blind system: OBJECTS.DAT and objects.dat are the same file.
    return storage::ReadWholeFile(ProgramFilePath(fileName));
}

}  // namespace client::data
