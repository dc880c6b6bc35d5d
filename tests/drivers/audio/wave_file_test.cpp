// The WAVE reader against damaged and unusual files, and the conversions the drivers play from.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sound_file_writer.h"
#include "wave_file.h"

namespace {

using audio::WaveError;
using Bytes = std::vector<uint8_t>;

// Little-endian writers, the byte order the WAVE format uses.
void Le16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
void Le32(Bytes& b, uint32_t v) { Le16(b, v & 0xFFFF); Le16(b, v >> 16); }
void Id(Bytes& b, const char* id) { b.insert(b.end(), id, id + 4); }

// A chunk with a given declared size and body (the body may be shorter: a lying header).
void Chunk(Bytes& b, const char* id, uint32_t declared, const Bytes& body) {
    Id(b, id);
    Le32(b, declared);
    b.insert(b.end(), body.begin(), body.end());
}

// The body of a format chunk: tag, channels, rate, bytes per second, block align and bits. Zeros
// pad it up to size, or it is cut down to size; 14 drops the bits field, 18 adds the extension
// length, and 40 holds the extensible fields.
Bytes Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t size = 16) {
    Bytes f;
    Le16(f, tag);
    Le16(f, channels);
    Le32(f, rate);
    Le32(f, rate * channels * bits / 8);
    Le16(f, channels * bits / 8);
    Le16(f, bits);
    while (f.size() < size) f.push_back(0);
    f.resize(size);
    return f;
}

Bytes Riff(const std::vector<Bytes>& chunks) {
    Bytes b;
    Id(b, "RIFF");
    Le32(b, 0);  // fixed below; readers must not trust it anyway
    Id(b, "WAVE");
    for (const Bytes& c : chunks) b.insert(b.end(), c.begin(), c.end());
    // The RIFF size counts every byte after the id and the size field itself.
    const uint32_t size = uint32_t(b.size() - 8);
    std::memcpy(&b[4], &size, 4);  // test machine is little-endian like the format
    return b;
}

Bytes FmtChunk(const Bytes& format) {
    Bytes c;
    Chunk(c, "fmt ", uint32_t(format.size()), format);
    return c;
}

// The ~0u default declares the true size and pads an odd body to even, as RIFF chunks require. Any
// other declared value is written as given, with no padding.
Bytes DataChunk(const Bytes& data, uint32_t declared = ~0u) {
    Bytes c;
    Chunk(c, "data", declared == ~0u ? uint32_t(data.size()) : declared, data);
    if (declared == ~0u && (data.size() & 1)) c.push_back(0);
    return c;
}

struct BadCase {
    const char* name;
    Bytes file;
    WaveError expected;
};

TEST(WaveReader, DamagedFilesSayWhatIsMissing) {
    const Bytes pcm16 = Format(audio::kFormatTagPcm, 1, 22050, 16);
    const Bytes twoFrames = {1, 0, 2, 0};
    Bytes notWave = Riff({FmtChunk(pcm16), DataChunk(twoFrames)});
    // Offset 8 holds the form type, which is replaced so the file is RIFF but not WAVE.
    std::memcpy(&notWave[8], "AVI ", 4);
    // Eighteen bytes name the extensible tag but hold none of the fields it needs.
    Bytes extensibleShort = Format(audio::kFormatTagExtensible, 1, 22050, 16, 18);
    const BadCase cases[] = {
        {"empty", {}, WaveError::kNotRiffWave},
        {"header cut", Bytes{'R', 'I', 'F', 'F', 0, 0}, WaveError::kNotRiffWave},
        {"not WAVE", notWave, WaveError::kNotRiffWave},
        {"no format", Riff({DataChunk(twoFrames)}), WaveError::kNoFormat},
        {"format of 14 bytes", Riff({FmtChunk(Format(1, 1, 22050, 16, 14)), DataChunk(twoFrames)}),
         WaveError::kFormatTooShort},
        {"format claims more than the file", [&] {
             Bytes c;
             // Declares 16 bytes but supplies 10, and the file ends there.
             Chunk(c, "fmt ", 16, Bytes(pcm16.begin(), pcm16.begin() + 10));
             return Riff({c});
         }(), WaveError::kFormatTooShort},
        {"extensible without its fields", Riff({FmtChunk(extensibleShort), DataChunk(twoFrames)}),
         WaveError::kFormatTooShort},
        {"no data", Riff({FmtChunk(pcm16)}), WaveError::kNoData},
        {"data of half a frame", Riff({FmtChunk(pcm16), DataChunk({7})}), WaveError::kNoData},
        {"data hidden behind a lying chunk", [&] {
             Bytes lying;
             // The declared 1000 bytes run past the end of the file, so a reader skipping by the
             // declared size never reaches the data chunk behind it.
             Chunk(lying, "LIST", 1000, {1, 2, 3, 4});
             return Riff({FmtChunk(pcm16), lying, DataChunk(twoFrames)});
         }(), WaveError::kNoData},
        {"ADPCM", Riff({FmtChunk(Format(2, 1, 22050, 4)), DataChunk(twoFrames)}), WaveError::kUnsupported},
        {"12-bit", Riff({FmtChunk(Format(1, 1, 22050, 12)), DataChunk(twoFrames)}), WaveError::kUnsupported},
        {"no channels", Riff({FmtChunk(Format(1, 0, 22050, 16)), DataChunk(twoFrames)}), WaveError::kUnsupported},
        {"rate 0", Riff({FmtChunk(Format(1, 1, 0, 16)), DataChunk(twoFrames)}), WaveError::kUnsupported},
        {"rate 4 GHz", Riff({FmtChunk(Format(1, 1, 0xFFFFFFFF, 16)), DataChunk(twoFrames)}), WaveError::kUnsupported},
    };
    // Each case parses into a fresh sound, so no earlier result can leak into it.
    for (const BadCase& c : cases) {
        audio::WaveSound sound;
        EXPECT_EQ(audio::ParseWave(c.file, &sound), c.expected) << c.name;
    }
}

struct GoodCase {
    const char* name;
    Bytes file;
    int32_t rate, channels;
    std::vector<int16_t> samples;
};

TEST(WaveReader, PlainSampleFormatsBecome16Bit) {
    Bytes floats;
    // Floats scale by 32767 and truncate: 0.5 gives 16383, -1.0 gives -32767, and 2.0 clips to
    // 32767.
    for (float v : {0.5f, -1.0f, 2.0f}) {  // 2.0 is out of range and clips
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        Le32(floats, bits);
    }
    Bytes extensible = Format(audio::kFormatTagExtensible, 1, 8000, 16, 40);
    // Byte 24 is the first byte of the sub-format field, after the 16-byte base, the extension
    // size, the valid-bits field and the channel mask.
    extensible[24] = 1;  // sub-format: PCM
    Bytes oddChunk;
    Chunk(oddChunk, "note", 3, {'a', 'b', 'c'});
    // The pad byte after an odd chunk must be skipped to find the format chunk behind it.
    oddChunk.push_back(0);  // pad to even
    const GoodCase cases[] = {
        {"8-bit unsigned", Riff({FmtChunk(Format(1, 1, 11025, 8)), DataChunk({0x80, 0xFF, 0x00})}), 11025, 1,
         {0, 127 * 256, -32768}},
        {"16-bit stereo", Riff({FmtChunk(Format(1, 2, 48000, 16)), DataChunk({1, 0, 0xFF, 0xFF})}), 48000, 2, {1, -1}},
        {"24-bit keeps the high bytes", Riff({FmtChunk(Format(1, 1, 44100, 24)), DataChunk({0x99, 0x34, 0x12})}),
         44100, 1, {0x1234}},
        {"32-bit float", Riff({FmtChunk(Format(3, 1, 22050, 32)), DataChunk(floats)}), 22050, 1,
         {16383, -32767, 32767}},
        {"extensible PCM", Riff({FmtChunk(extensible), DataChunk({4, 0})}), 8000, 1, {4}},
        {"18-byte format, chunk of odd size before it", Riff({oddChunk, FmtChunk(Format(1, 1, 8000, 16, 18)),
                                                              DataChunk({9, 0})}),
         8000, 1, {9}},
        {"data claims more than the file holds", Riff({FmtChunk(Format(1, 1, 8000, 16)), DataChunk({5, 0, 6}, 1000)}),
         8000, 1, {5}},
    };
    // ASSERT stops at the first case that fails to parse, since its fields would be meaningless.
    for (const GoodCase& c : cases) {
        audio::WaveSound sound;
        ASSERT_EQ(audio::ParseWave(c.file, &sound), WaveError::kNone) << c.name;
        EXPECT_EQ(sound.sampleRate, c.rate) << c.name;
        EXPECT_EQ(sound.channels, c.channels) << c.name;
        EXPECT_EQ(sound.samples, c.samples) << c.name;
    }
}

TEST(WaveReader, VeryLongSoundsAreCut) {
    // Two minutes and a bit at the lowest rate accepted, 8-bit mono.
    const size_t frames = audio::kMaximumSeconds * audio::kMinimumRate + 500;
    audio::WaveSound sound;
    ASSERT_EQ(audio::ParseWave(Riff({FmtChunk(Format(1, 1, audio::kMinimumRate, 8)), DataChunk(Bytes(frames, 0x80))}),
                               &sound),
              WaveError::kNone);
    // The sound is cut to exactly the maximum length, not refused.
    EXPECT_EQ(sound.Frames(), audio::kMaximumSeconds * audio::kMinimumRate);
}

TEST(WaveReader, WrittenFilesReadBack) {
    const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 256};
    for (int32_t bits : {8, 16}) {
        for (int32_t channels : {1, 2}) {
            audio::WaveSound sound;
            ASSERT_EQ(audio::ParseWave(audio::EncodeWave(samples, 22050, channels, bits), &sound), WaveError::kNone);
            EXPECT_EQ(sound.channels, channels);
            EXPECT_EQ(sound.Frames(), samples.size() / channels);
            // 8-bit keeps only the high byte: 1000 becomes 768, and -1000 becomes -1024.
            for (size_t i = 0; i < samples.size(); ++i)  // 8-bit keeps only the high byte
                EXPECT_EQ(sound.samples[i], bits == 8 ? int16_t(samples[i] & ~0xFF) : samples[i]) << bits << " " << i;
        }
    }
}

TEST(WaveConversion, MonoAveragesAndStereoResamples) {
    audio::WaveSound stereo{22050, 2, {100, 300, -200, -400, 0, 0}};
    // Each frame is averaged: (100 + 300) / 2 = 200 and (-200 - 400) / 2 = -300.
    EXPECT_EQ(audio::MixToMono(stereo), (std::vector<int16_t>{200, -300, 0}));

    // Doubling the rate doubles the frames and interpolates between neighbours.
    audio::WaveSound mono{22050, 1, {0, 16384, 0}};
    // Three mono frames at double rate become six stereo frames, which is twelve floats.
    const std::vector<float> out = audio::ToStereoFloat(mono, 44100);
    ASSERT_EQ(out.size(), 12u);
    EXPECT_FLOAT_EQ(out[2], 0.25f);  // halfway from 0 to 0.5, both sides
    EXPECT_FLOAT_EQ(out[3], 0.25f);
    EXPECT_FLOAT_EQ(out[4], 0.5f);

    // Four channels fold onto two: even ones left, odd ones right.
    audio::WaveSound quad{44100, 4, {8192, 0, 8192, 16384}};
    // The result is the mean of each group over 32768: left (8192 + 8192) / 2 gives 0.25, and
    // right (0 + 16384) / 2 gives 0.25.
    const std::vector<float> folded = audio::ToStereoFloat(quad, 44100);
    ASSERT_EQ(folded.size(), 2u);
    EXPECT_FLOAT_EQ(folded[0], 0.25f);
    EXPECT_FLOAT_EQ(folded[1], 0.25f);
}

}  // namespace
