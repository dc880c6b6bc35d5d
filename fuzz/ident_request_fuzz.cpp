// Ident query bytes, in pieces, through the responder's line buffer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <algorithm>

#include "ident/ident_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ident::LineBuffer buffer;
    size_t at = 0;
    while (at < size) {
        // Each piece's length is 1 to 600, taken from the byte where the piece starts and clipped
        // to what remains; a byte of 0 gives 1 byte, and 255 gives 256.
        const size_t piece = std::min<size_t>(size - at, 1 + (data[at] % 600));
        std::string reply;
        // A true result must come with a non-empty reply that ends in a newline.
        if (ident::AppendAndAnswer(&buffer, reinterpret_cast<const char*>(data) + at, piece, "user", "SYSTEM", &reply)) {
            if (reply.empty() || reply.back() != '\n') __builtin_trap();
        }
        // After every piece, whatever it held, the buffered length stays below kLineBufferSize.
        if (buffer.length >= ident::kLineBufferSize) __builtin_trap();
        at += piece;
    }
    return 0;
}
