// Stored files (PIC pictures) come from installations. Opening must either give exactly rawSize
// bytes or fail with a zeroed record, and a saved copy must open to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "storage/cfs.h"
#include "storage_fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzInputFile("stored", data, size);
    StoreRecord record;
    std::memset(&record, 0xCD, sizeof record);
    if (CFSOpenFile(path.c_str(), &record) == 0) {
        const StoreRecord zero{};
        if (std::memcmp(&record, &zero, sizeof zero) != 0) std::abort();
        return 0;
    }
    if (record.raw == nullptr || record.rawSize < 0) std::abort();
    const std::string copy = path + ".copy";
    CFSSaveFile(copy.c_str(), &record);
    StoreRecord reopened{};
    if (CFSOpenFile(copy.c_str(), &reopened) == 0) std::abort();
    if (reopened.rawSize != record.rawSize ||
        std::memcmp(reopened.raw, record.raw, static_cast<size_t>(record.rawSize)) != 0)
        std::abort();
    CFSCloseFile(&reopened);
    CFSCloseFile(&record);
    return 0;
}
