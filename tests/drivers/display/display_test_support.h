// What the display tests share: an engine started in a fresh folder (its own quorin.ini and
// ARTDIR), sprite archives written with the archive library, and pixels read from the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine.h"
#include "entries.h"
#include "formats/byte_fields.h"
#include "storage/archive.h"
#include "storage/pc2.h"
#include "temp_folder.h"

namespace display_test {

// A picture of 5-6-5 pixels, row by row; 0 is transparent.
struct Frame {
    int32_t width = 0, height = 0;
    std::vector<uint16_t> pixels;
};

inline std::vector<uint16_t> EncodeFrame(const Frame& frame) {
    std::vector<uint16_t> words(QAReservePC2(frame.width, frame.height) / 2 + 1);
    PC2Buffer buffer{0, words.data()};
    QACompressPC2(frame.width, frame.height, frame.pixels.data(), &buffer);
    words.resize(buffer.count);
    return words;
}

// A sprite record: header, frame table, then the frames' run streams.
inline std::vector<uint8_t> SpriteRecord(const std::vector<Frame>& frames, int32_t nominalHeight,
                                         int32_t secondValue = 7) {
    std::vector<std::vector<uint16_t>> streams;
    for (const Frame& frame : frames) streams.push_back(EncodeFrame(frame));
    const size_t tableEnd = 16 + 4 * frames.size();
    std::vector<uint8_t> record(tableEnd, 0);
    formats::StoreU32(record.data() + 0, 16);
    formats::StoreI32(record.data() + 4, secondValue);
    formats::StoreI32(record.data() + 8, nominalHeight);
    formats::StoreU32(record.data() + 12, static_cast<uint32_t>(frames.size()));
    for (size_t i = 0; i < streams.size(); ++i) {
        formats::StoreU32(record.data() + 16 + 4 * i, static_cast<uint32_t>(record.size()));
        for (uint16_t word : streams[i]) {
            record.push_back(static_cast<uint8_t>(word));
            record.push_back(static_cast<uint8_t>(word >> 8));
        }
    }
    return record;
}

struct ArchiveRecord {
    std::string key;
    std::vector<uint8_t> data;
};

// Writes ARTDIR/<first>.PC2/<second>.PC2 under the current folder.
inline void WriteSpriteArchive(int32_t first, int32_t second, const std::vector<ArchiveRecord>& records) {
    const std::filesystem::path folder = std::filesystem::current_path() / "ARTDIR" / (std::to_string(first) + ".PC2");
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (std::to_string(second) + ".PC2")).string();
    void* writer = QAOpenWrite(path.c_str());
    ASSERT_NE(writer, QA_INVALID_HANDLE);
    for (const ArchiveRecord& record : records)
        QAArchive(record.key.c_str(), static_cast<uint32_t>(record.data.size()), record.data.data());
    QACloseWrite(writer);
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Starts the engine in a fresh folder (windowed, headless) and unloads it afterwards.
class EngineTest : public ::testing::Test {
protected:
    void Start(int32_t width, int32_t height, display::PixelKind kind = display::PixelKind::kOther,
               int32_t mode = drivers::kDisplayModeWindowed) {
        display::SetBackBufferFormatOverride(kind);
        int32_t m = mode, w = width, h = height;
        window_ = display::InitGraphicsEngine(&m, &w, &h, 0, "Quorin");
        display::SetBackBufferFormatOverride(display::PixelKind::kOther);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override { display::UnloadGraphicsEngine(); }

    static uint32_t Pixel(int32_t x, int32_t y) {
        display::PixelView view = display::TheEngine().backBuffer.View();
        return view.Get(x, y);
    }
    // The back buffer as rows of native values, for comparing whole pictures.
    static std::vector<uint32_t> Pixels() {
        display::PixelView view = display::TheEngine().backBuffer.View();
        std::vector<uint32_t> all;
        for (int32_t y = 0; y < view.height; ++y)
            for (int32_t x = 0; x < view.width; ++x) all.push_back(view.Get(x, y));
        return all;
    }
    static void FillBackBuffer(uint32_t value) { display::Fill(display::TheEngine().backBuffer.View(), value); }

    testing_support::TempFolder folder_;
    testing_support::ScopedCurrentFolder current_{folder_.Path()};
    platform::WindowHandle window_ = nullptr;
};

}  // namespace display_test
