// The payload reader's record lists against a plain field-by-field reading of the same bytes, over
// random payloads of every length around the 64-byte windows, random mixes of one- and two-byte
// packed15 forms and records cut by the payload's end; and the descrambling of payloads that start
// anywhere in the stream buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "protocol/dispatch_table.h"
#include "protocol/number_encodings.h"
#include "protocol/payload_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;
using protocol::PayloadReader;
using protocol::RecordField;

// The plain reading: each field through ReadPacked15 / ReadLe16 at a running position; a record cut
// by the end ends the list. Returns the values of the whole records and where reading stopped.
struct PlainResult {
    std::vector<uint32_t> values;
    size_t stop = 0;
};

PlainResult ReadPlain(const Bytes& payload, size_t start, const std::vector<RecordField>& layout) {
    PlainResult result;
    size_t position = start;
    for (;;) {
        std::vector<uint32_t> record;
        size_t at = position;
        bool whole = true;
        for (RecordField field : layout) {
            const size_t left = at < payload.size() ? payload.size() - at : 0;
            uint32_t value = 0;
            size_t size = 0;
            if (field == RecordField::kByte) {
                whole = left >= 1;
                if (whole) value = payload[at], size = 1;
            } else if (field == RecordField::kLe16) {
                whole = left >= 2;
                if (whole) value = protocol::ReadLe16(payload.data() + at), size = 2;
            } else {
                whole = left >= 1 && protocol::ReadPacked15(payload.data() + at, left, &value, &size);
            }
            if (!whole) break;
            record.push_back(value);
            at += size;
        }
        if (!whole) break;
        result.values.insert(result.values.end(), record.begin(), record.end());
        position = at;
    }
    result.stop = position;
    return result;
}

template <RecordField... Layout>
PlainResult ReadRecords(const Bytes& payload, size_t start, size_t* count) {
    PlainResult result;
    PayloadReader in{payload.data(), payload.size(), start};
    *count = in.Records<Layout...>([&](const uint32_t (&record)[sizeof...(Layout)]) {
        result.values.insert(result.values.end(), record, record + sizeof...(Layout));
    });
    result.stop = in.at;
    return result;
}

// Records of the layout with random values, then `tail` random bytes (a cut record or junk whose
// top bits make either form).
Bytes MakePayload(std::mt19937& random, const std::vector<RecordField>& layout, size_t records, size_t tail) {
    Bytes payload;
    for (size_t r = 0; r < records; ++r) {
        for (RecordField field : layout) {
            if (field == RecordField::kByte) {
                payload.push_back(static_cast<uint8_t>(random()));
            } else if (field == RecordField::kLe16) {
                payload.push_back(static_cast<uint8_t>(random()));
                payload.push_back(static_cast<uint8_t>(random()));
            } else {
                uint8_t field15[protocol::kPacked15MaxBytes];
                // Half small values (one byte), half up to the 15-bit limit.
                const uint32_t value = random() % 2 ? random() % protocol::kPacked15OneByteLimit : random() % protocol::kPacked15Limit;
                const size_t size = protocol::WritePacked15(value, field15);
                payload.insert(payload.end(), field15, field15 + size);
            }
        }
    }
    for (size_t i = 0; i < tail; ++i) payload.push_back(static_cast<uint8_t>(random()));
    return payload;
}

template <RecordField... Layout>
void CompareOverRandomPayloads(uint32_t seed) {
    const std::vector<RecordField> layout = {Layout...};
    std::mt19937 random(seed);
    for (size_t records = 0; records <= 60; ++records) {
        for (size_t tail = 0; tail <= 9; ++tail) {
            for (size_t start : {size_t{0}, size_t{1}, size_t{5}}) {
                Bytes payload(start, 0x80);  // a header the records follow
                Bytes body = MakePayload(random, layout, records, tail);
                payload.insert(payload.end(), body.begin(), body.end());
                const PlainResult plain = ReadPlain(payload, start, layout);
                size_t count = 0;
                const PlainResult fast = ReadRecords<Layout...>(payload, start, &count);
                ASSERT_EQ(fast.values, plain.values) << "records " << records << " tail " << tail << " start " << start;
                ASSERT_EQ(fast.stop, plain.stop) << "records " << records << " tail " << tail << " start " << start;
                ASSERT_EQ(count * layout.size(), plain.values.size());
            }
        }
    }
}

TEST(PayloadRecordsTest, ReadTheSameAsFieldByFieldForEveryLayoutAndLength) {
    using F = RecordField;
    // A decoration list (id, picture, level, x, y), packed15 runs, le16 fields, single fields, and
    // a layout filling all 8 bytes.
    CompareOverRandomPayloads<F::kPacked15, F::kByte, F::kByte, F::kPacked15, F::kPacked15>(1);
    CompareOverRandomPayloads<F::kPacked15, F::kPacked15, F::kPacked15, F::kPacked15>(2);
    CompareOverRandomPayloads<F::kLe16, F::kPacked15, F::kByte, F::kLe16>(3);
    CompareOverRandomPayloads<F::kPacked15>(4);
    CompareOverRandomPayloads<F::kByte>(5);
    CompareOverRandomPayloads<F::kByte, F::kLe16, F::kPacked15, F::kLe16, F::kByte>(6);
}

TEST(PayloadRecordsTest, ACutRecordLeavesThePositionAtItsStart) {
    using F = RecordField;
    // Two whole records (one-byte forms), then a two-byte packed15 whose second byte is missing.
    const Bytes payload = {0x81, 7, 0x82, 0x83, 9, 0x84, 0x01};
    PayloadReader in{payload.data(), payload.size()};
    std::vector<uint32_t> seen;
    const size_t count = in.Records<F::kPacked15, F::kByte, F::kPacked15>(
        [&](const uint32_t (&record)[3]) { seen.insert(seen.end(), record, record + 3); });
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 7, 2, 3, 9, 4}));
    EXPECT_EQ(in.at, 6u);

    uint32_t record[3] = {};
    EXPECT_FALSE((in.Record<F::kPacked15, F::kByte, F::kPacked15>(record)));
    EXPECT_EQ(in.at, 6u);
}

// The stream buffer hands payloads to the descrambling at any byte position: every start offset
// within a vector's width, lengths around the vector and key-period sizes.
TEST(DescrambleTest, PayloadsStartingAnywhereMatchTheKeyBytes) {
    Bytes buffer(700);
    for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t length : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{255}, size_t{256}, size_t{257}, size_t{513}, size_t{600}}) {
            for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i * 131 + offset);
            Bytes expected = buffer;
            for (size_t i = 0; i < length; ++i) expected[offset + i] ^= static_cast<uint8_t>((i + 1) & 0xFF);
            protocol::DescramblePayload(buffer.data() + offset, length);
            ASSERT_EQ(buffer, expected) << "offset " << offset << " length " << length;
        }
    }
}

}  // namespace
