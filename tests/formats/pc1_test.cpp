// The PC1 header: what a reader accepts, and that the run data it hands out never reaches past the
// file.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "formats/byte_fields.h"
#include "formats/pc1.h"

namespace {

using namespace formats;

// A 2 x 1 picture: one literal run of two pixels, the row end and the end word.
std::vector<uint8_t> SmallPicture() {
    // The header starts zeroed, so every field not set here, the extra offset included, is 0.
    std::vector<uint8_t> file(kPc1HeaderSize, 0);
    std::memcpy(file.data() + kPc1MagicField, kPc1Magic, sizeof kPc1Magic);
    StoreU32(file.data() + kPc1WidthField, 2);
    StoreU32(file.data() + kPc1HeightField, 1);
    StoreU32(file.data() + kPc1CreatorField, kPc1CreatorContentTool);
    StoreU32(file.data() + kPc1VersionField, kPc1Version);
    // Five 16-bit words, 10 bytes: a literal run of two, its two pixel words, the row end, and the
    // end word.
    for (const uint16_t word : {uint16_t(kPc1Literal | 2), uint16_t(0xF800), uint16_t(0x001F), kPc1RowEnd, kPc1End})
        AppendU16(file, word);
    // The run length can be stored only after the runs are appended: 10 bytes here.
    StoreU32(file.data() + kPc1RunBytesField, static_cast<uint32_t>(file.size() - kPc1HeaderSize));
    return file;
}

TEST(Pc1Header, AGoodPictureParses) {
    const std::vector<uint8_t> file = SmallPicture();
    Pc1Picture picture;
    ASSERT_TRUE(ParsePc1(file.data(), file.size(), &picture));
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 1);
    // With an extra offset of 0, the runs start right after the header.
    EXPECT_EQ(picture.runs, file.data() + kPc1HeaderSize);
    // runBytes reports the ten bytes the header gives.
    EXPECT_EQ(picture.runBytes, 10u);
    EXPECT_EQ(LoadU16(picture.runs), kPc1Literal | 2);
}

TEST(Pc1Header, DamageIsRefusedOrCutToTheFile) {
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
        bool accepted;
        size_t runBytes;
    };
    // An extra offset of 10 puts the start of the runs exactly at the end of the file, which is
    // accepted with 0 bytes; 11 is past the end and refused. Version 0 is read, while version 2 is
    // refused.
    const Case cases[] = {
        {"wrong magic", [](std::vector<uint8_t>& f) { f[3] = 'g'; }, false, 0},
        {"newer version", [](std::vector<uint8_t>& f) { StoreU32(f.data() + kPc1VersionField, 2); }, false, 0},
        {"version 0 is read", [](std::vector<uint8_t>& f) { StoreU32(f.data() + kPc1VersionField, 0); }, true, 10},
        {"zero width", [](std::vector<uint8_t>& f) { StoreU32(f.data() + kPc1WidthField, 0); }, false, 0},
        {"negative height", [](std::vector<uint8_t>& f) { StoreI32(f.data() + kPc1HeightField, -1); }, false, 0},
        {"short header", [](std::vector<uint8_t>& f) { f.resize(kPc1HeaderSize - 1); }, false, 0},
        {"runs starting past the end", [](std::vector<uint8_t>& f) { StoreU32(f.data() + kPc1ExtraOffsetField, 11); },
         false, 0},
        {"runs starting at the end", [](std::vector<uint8_t>& f) { StoreU32(f.data() + kPc1ExtraOffsetField, 10); },
         true, 0},
        {"run length beyond the file", [](std::vector<uint8_t>& f) { StoreU32(f.data() + kPc1RunBytesField, 0xFFFFFFFF); },
         true, 10},
        {"file cut inside the runs", [](std::vector<uint8_t>& f) { f.resize(f.size() - 3); }, true, 7},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = SmallPicture();
        c.damage(file);
        Pc1Picture picture;
        EXPECT_EQ(ParsePc1(file.data(), file.size(), &picture), c.accepted) << c.name;
        if (c.accepted) EXPECT_EQ(picture.runBytes, c.runBytes) << c.name;
    }
    Pc1Picture picture;
    // Null data is refused even when the size given is non-zero.
    EXPECT_FALSE(ParsePc1(nullptr, 100, &picture));
}

}  // namespace
