// What the viewer tests share: small pictures with distinct pixels, and files of bytes.
#pragma once

#include <QApplication>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "viewer/picture.h"

namespace viewer_test {

// Every byte different, so a swapped row, pixel or channel shows.
inline viewer::Picture Pattern(int32_t width, int32_t height) {
    viewer::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.bgr.resize(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < picture.bgr.size(); ++i) picture.bgr[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return picture;
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The one application object of the test program, made on first use (offscreen platform).
inline QApplication& Application() {
    static int argc = 1;
    static char name[] = "viewer_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

inline bool SamePicture(const viewer::Picture& a, const viewer::Picture& b) {
    return a.width == b.width && a.height == b.height && a.bgr == b.bgr;
}

}  // namespace viewer_test
