// PC2 streams come from archives. Decoding any stream into any image size must stay inside the
// image, and what it decodes must survive an encode and a second decode unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "storage/pc2.h"

// Input: width and height (one byte each, so images stay small), then the stream's words.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint32_t width = data[0], height = data[1];
    std::vector<uint16_t> runs((size - 2) / 2);
    if (!runs.empty()) std::memcpy(runs.data(), data + 2, runs.size() * 2);

    std::vector<uint16_t> image(static_cast<size_t>(width) * height);
    storage::DecodePC2(width, height, runs.data(), runs.size(), image.data());

    std::vector<uint16_t> encoded(QAReservePC2(width, height) / 2);
    PC2Buffer out{0, encoded.data()};
    QACompressPC2(width, height, image.data(), &out);
    if (out.count == 0 || out.count > encoded.size()) std::abort();
    std::vector<uint16_t> again(image.size(), 0xFFFF);
    if (!storage::DecodePC2(width, height, encoded.data(), out.count, again.data())) std::abort();
    if (again != image) std::abort();
    return 0;
}
