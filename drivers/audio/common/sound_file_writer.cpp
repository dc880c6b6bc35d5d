/*
 * Builds RIFF WAVE and format-0 standard MIDI files in memory byte by byte, and writes such bytes
 * to disk in one replacement. WAVE fields go through the formats Append helpers, while MIDI's
 * big-endian header fields and chunk lengths use the local Put helpers. EncodeMidi assembles its
 * track body first, so the MTrk length can be written ahead of it.
 */
#include "sound_file_writer.h"

#include <algorithm>

#include "formats/byte_fields.h"
#include "formats/whole_file.h"
#include "wave_file.h"

namespace audio {
namespace {

void PutBe16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void PutBe32(std::vector<uint8_t>& out, uint32_t value) {
    PutBe16(out, value >> 16);
    PutBe16(out, value & 0xFFFF);
}

void PutId(std::vector<uint8_t>& out, const char (&id)[5]) { out.insert(out.end(), id, id + 4); }

// MIDI's variable-length numbers: 7 bits a byte, most significant first, high bit on all but the last.
void PutVariable(std::vector<uint8_t>& out, uint32_t value) {
    // Groups are collected low first and emitted in reverse. For example, 200 gives 0x48 then
    // 0x01, written as 0x81 0x48. Zero still yields the single byte 0x00 because the do loop runs
    // once, and five groups cover all 32 bits.
    uint8_t bytes[5];
    int count = 0;
    do {
        bytes[count++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && count < 5);
    while (count-- > 0) out.push_back(static_cast<uint8_t>(bytes[count] | (count > 0 ? 0x80 : 0)));
}

constexpr uint32_t kMicrosecondsPerQuarter = 500000;  // 120 beats a minute
constexpr uint8_t kNoteOn = 0x90, kNoteOff = 0x80, kProgramChange = 0xC0;

}  // namespace

std::vector<uint8_t> EncodeWave(const std::vector<int16_t>& samples, int32_t sampleRate, int32_t channels,
                                int32_t bitsPerSample) {
    // Any depth other than 8 is stored as 16-bit.
    const uint32_t bytesPerSample = bitsPerSample == 8 ? 1 : 2;
    // Counts bytes over all channels: 3 stereo frames at 16 bits are 6 samples, 12 bytes.
    const uint32_t dataSize = static_cast<uint32_t>(samples.size()) * bytesPerSample;
    std::vector<uint8_t> out;
    out.reserve(44 + dataSize + 1);
    PutId(out, "RIFF");
    // The RIFF size counts everything after its own field: "WAVE", the fmt chunk with its 18-byte
    // body, the data chunk header, the data, and one pad byte when the data length is odd.
    formats::AppendU32(out, 4 + (kChunkHeaderSize + kFormatPcmSize + 2) + kChunkHeaderSize + dataSize + (dataSize & 1));
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    formats::AppendU32(out, kFormatPcmSize + 2);
    formats::AppendU16(out, kFormatTagPcm);
    formats::AppendU16(out, static_cast<uint16_t>(channels));
    formats::AppendU32(out, static_cast<uint32_t>(sampleRate));
    formats::AppendU32(out, static_cast<uint32_t>(sampleRate) * channels * bytesPerSample);
    formats::AppendU16(out, static_cast<uint16_t>(channels * bytesPerSample));
    formats::AppendU16(out, static_cast<uint16_t>(bitsPerSample));
    formats::AppendU16(out, 0);  // no extra format bytes
    PutId(out, "data");
    formats::AppendU32(out, dataSize);
    for (int16_t sample : samples) {
        // 8-bit keeps the high byte and adds 128: -32768 becomes 0, 0 becomes 128 and 32767
        // becomes 255.
        if (bytesPerSample == 1)
            out.push_back(static_cast<uint8_t>((sample >> 8) + 128));
        else
            formats::AppendU16(out, static_cast<uint16_t>(sample));
    }
    // Chunks are word-aligned, so an odd data length, which only 8-bit sound with an odd sample
    // count gives, gets one pad byte outside the declared data size.
    if (dataSize & 1) out.push_back(0);
    return out;
}

std::vector<uint8_t> EncodeMidi(const std::vector<MidiNote>& notes, uint8_t program, uint16_t ticksPerQuarter) {
    struct Event {
        uint32_t tick;
        uint8_t status, key, velocity;
    };
    std::vector<Event> events;
    for (const MidiNote& note : notes) {
        events.push_back({note.startTick, kNoteOn, note.key, note.velocity});
        events.push_back({note.startTick + note.lengthTicks, kNoteOff, note.key, 0});
    }
    // Offs before ons at the same tick, so a repeated key is released before it sounds again.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        // Offs (0x80) sort before ons (0x90) at equal ticks, and stable_sort keeps the input order
        // among otherwise equal events.
        return a.tick != b.tick ? a.tick < b.tick : a.status < b.status;
    });
    std::vector<uint8_t> track;
    // Delta 0, then meta event FF 51 with three big-endian bytes of microseconds per quarter note.
    PutVariable(track, 0);  // tempo
    track.insert(track.end(), {0xFF, 0x51, 0x03});
    track.push_back(static_cast<uint8_t>(kMicrosecondsPerQuarter >> 16));
    track.push_back(static_cast<uint8_t>(kMicrosecondsPerQuarter >> 8));
    track.push_back(static_cast<uint8_t>(kMicrosecondsPerQuarter));
    PutVariable(track, 0);
    track.push_back(kProgramChange);
    track.push_back(static_cast<uint8_t>(program & 0x7F));
    uint32_t tick = 0;
    for (const Event& event : events) {
        // Deltas are gaps from the previous event, which the sort keeps from going negative.
        PutVariable(track, event.tick - tick);
        tick = event.tick;
        track.push_back(event.status);
        // Masking keeps key and velocity in MIDI's 7-bit range, so a velocity of 128 turns into 0,
        // which MIDI reads as a note off.
        track.push_back(static_cast<uint8_t>(event.key & 0x7F));
        track.push_back(static_cast<uint8_t>(event.velocity & 0x7F));
    }
    PutVariable(track, 0);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});  // end of track

    std::vector<uint8_t> out;
    PutId(out, "MThd");
    // The header body is 6 bytes: format, track count and division.
    PutBe32(out, 6);
    PutBe16(out, 0);  // format 0
    PutBe16(out, 1);  // one track
    PutBe16(out, ticksPerQuarter);
    PutId(out, "MTrk");
    PutBe32(out, static_cast<uint32_t>(track.size()));
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

bool WriteFileBytes(const std::string& nativePath, const std::vector<uint8_t>& bytes) {
    return formats::ReplaceFile(nativePath, {{bytes.data(), bytes.size()}});
}

}  // namespace audio
