// RLE8: the packets the encoder chooses, round trips including the inputs that grow the most, and
// the bounded decoder on streams that would overrun.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/cfs.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Compress(const Bytes& input) {
    // The promised room is twice the input; a guard after it shows any write beyond.
    Bytes out(2 * input.size() + 32, 0xEE);
    const int32_t written = CFSCompressRLE8(input.data(), out.data(), static_cast<int32_t>(input.size()));
    EXPECT_GE(written, 0);
    EXPECT_LE(static_cast<size_t>(written), 2 * input.size());
    for (size_t i = 2 * input.size(); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << "write past twice the input";
    out.resize(static_cast<size_t>(written));
    return out;
}

Bytes Decompress(const Bytes& packed, size_t rawSize) {
    // Sixteen bytes past the expected size must stay 0xEE.
    Bytes raw(rawSize + 16, 0xEE);
    CFSDecompressRLE8(packed.data(), raw.data(), static_cast<int32_t>(packed.size()));
    for (size_t i = rawSize; i < raw.size(); ++i) EXPECT_EQ(raw[i], 0xEE) << "write past the raw size";
    raw.resize(rawSize);
    return raw;
}

Bytes Repeat(const Bytes& unit, size_t times) {
    Bytes out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

Bytes Literal(const Bytes& values) {
    // The count byte is the plain size, which is a valid literal header only up to 127 values.
    Bytes out{static_cast<uint8_t>(values.size())};
    out.insert(out.end(), values.begin(), values.end());
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(Rle8Compress, ChoosesTheExpectedPackets) {
    Bytes distinct200;
    for (int i = 0; i < 200; ++i) distinct200.push_back(static_cast<uint8_t>(i));
    const struct {
        const char* name;
        Bytes input, packed;
    } cases[] = {
        {"empty", {}, {}},
        {"single byte", Text("A"), {0x81, 'A'}},
        {"run then a lone byte", Text("AAAB"), {0x83, 'A', 0x81, 'B'}},
        {"two different bytes", Text("AB"), {0x02, 'A', 'B'}},
        {"a pair after a literal", Text("ABB"), {0x01, 'A', 0x82, 'B'}},
        {"a pair at the start joins the literals", Text("AAB"), {0x03, 'A', 'A', 'B'}},
        {"pair between literals", Text("ABBC"), {0x01, 'A', 0x82, 'B', 0x81, 'C'}},
        {"runs are cut at 127", Bytes(300, 'v'), {0xFF, 'v', 0xFF, 'v', 0xAE, 'v'}},
        {"exactly 127", Bytes(127, 'v'), {0xFF, 'v'}},
        {"literals are cut at 127", distinct200,
         Concat({Literal(Bytes(distinct200.begin(), distinct200.begin() + 127)),
                 Literal(Bytes(distinct200.begin() + 127, distinct200.end()))})},
        {"long run after literals", Concat({Text("XY"), Bytes(130, 'z')}),
         {0x02, 'X', 'Y', 0xFF, 'z', 0x83, 'z'}},
    };
    for (const auto& c : cases) EXPECT_EQ(Compress(c.input), c.packed) << c.name;
}

TEST(Rle8RoundTrip, EveryInputComesBack) {
    uint32_t seed = 99;
    Bytes noise(5000), lumpy(5000);
    for (size_t i = 0; i < noise.size(); ++i) {
        seed = seed * 1103515245 + 12345;
        noise[i] = static_cast<uint8_t>(seed >> 16);
        // Values from 0 to 2 only, so equal neighbours and short runs are frequent.
        lumpy[i] = static_cast<uint8_t>((seed >> 20) % 3);  // many short runs of every length
    }
    const struct {
        const char* name;
        Bytes input;
    } cases[] = {
        {"pairs after singles, the pattern that grows most", Repeat(Text("ABB"), 400)},
        {"alternating pairs", Repeat(Text("AABB"), 300)},
        {"single bytes", Repeat(Text("AB"), 500)},
        {"runs of three", Repeat(Text("AAAB"), 300)},
        {"run lengths around the limit", Concat({Bytes(126, 1), Bytes(127, 2), Bytes(128, 3), Bytes(254, 4), Bytes(255, 5)})},
        {"literal lengths around the limit", Concat({Repeat(Text("ab"), 63), Text("c"), Bytes(3, 'd'), Repeat(Text("xy"), 64)})},
        {"noise", noise},
        {"lumpy", lumpy},
        {"a picture row", Concat({Bytes(600, 0), Repeat(Bytes{10, 20, 30}, 50), Bytes(33, 0xFF)})},
    };
    for (const auto& c : cases) {
        const Bytes packed = Compress(c.input);
        EXPECT_EQ(Decompress(packed, c.input.size()), c.input) << c.name;
        Bytes bounded(c.input.size());
        // The bounded decoder returns the number of bytes written, which must be the full input
        // size.
        EXPECT_EQ(storage::DecodeRLE8(packed.data(), packed.size(), bounded.data(), bounded.size()),
                  static_cast<int64_t>(c.input.size()))
            << c.name;
    }
    // The worst case stays within a third more than the input.
    EXPECT_EQ(Compress(Repeat(Text("ABB"), 400)).size(), 1600u);
}

TEST(Rle8Decode, ZeroCountsAreEmptyPackets) {
    // 0x00 is a literal with nothing after it and 0x80 a run of zero copies that still takes its
    // byte 'x', so only "ab" is written.
    EXPECT_EQ(Decompress({0x00, 0x80, 'x', 0x02, 'a', 'b'}, 2), Text("ab"));
}

TEST(Rle8Decode, StreamsThatOverrunAreRefused) {
    const struct {
        const char* name;
        Bytes packed;
        size_t capacity;
    } cases[] = {
        {"run longer than the room", {0x85, 'a'}, 4},
        {"literal longer than the room", {0x03, 'a', 'b', 'c'}, 2},
        {"literal cut off by the end", {0x05, 'a', 'b'}, 10},
        {"run without its byte", {0x81, 'a', 0x83}, 10},
    };
    for (const auto& c : cases) {
        Bytes guarded(c.capacity + 8, 0xEE);
        // -1 means the stream was refused; bytes past the capacity must stay 0xEE either way.
        EXPECT_EQ(storage::DecodeRLE8(c.packed.data(), c.packed.size(), guarded.data(), c.capacity), -1) << c.name;
        for (size_t i = c.capacity; i < guarded.size(); ++i) EXPECT_EQ(guarded[i], 0xEE) << c.name;
    }
    // Through the unbounded entry, a packet cut off by the end of the input is not expanded.
    EXPECT_EQ(Decompress({0x02, 'a', 'b', 0x05, 'c'}, 2), Text("ab"));
}

}  // namespace
