// Bitmap files are painted by anyone. Loading must read only inside the file and hand back
// exactly width x height pixels, or nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "storage/pc2.h"
#include "storage_fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = FuzzInputFile("bitmap", data, size);
    const LoadedBitmap bitmap = QALoadBMP(path.c_str());
    if (bitmap.pixels == nullptr) {
        if (bitmap.width != 0 || bitmap.height != 0) std::abort();
        return 0;
    }
    // The pixels cannot outnumber the file's bytes (8 bits per pixel at the least).
    if (static_cast<uint64_t>(bitmap.width) * bitmap.height > size) std::abort();
    volatile uint32_t sink = 0;
    for (uint64_t i = 0; i < static_cast<uint64_t>(bitmap.width) * bitmap.height; ++i) sink = sink + bitmap.pixels[i];
    return 0;
}
