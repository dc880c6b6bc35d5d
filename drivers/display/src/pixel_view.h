// A clipped view over a pixel buffer. Every drawing routine takes one, so the clipping against the
// back buffer and against the client's clip extent lives here and nowhere else: a routine asks for
// rows and tests columns against the view, and can never write outside the memory behind it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pixel_format.h"

namespace display {

struct PixelView {
    uint8_t* base = nullptr;  // pixel (0, 0)
    int32_t pitch = 0;        // bytes from one row to the next
    int32_t width = 0;        // columns 0 .. width - 1 may be touched
    int32_t height = 0;       // rows 0 .. height - 1 may be touched
    PixelKind kind = PixelKind::kOther;

    bool Empty() const { return base == nullptr || width <= 0 || height <= 0; }
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    uint16_t* Row16(int32_t y) const { return reinterpret_cast<uint16_t*>(base + static_cast<ptrdiff_t>(y) * pitch); }
    uint32_t* Row32(int32_t y) const { return reinterpret_cast<uint32_t*>(base + static_cast<ptrdiff_t>(y) * pitch); }

    // The pixel at (x, y) as an integer in the view's format; the caller has checked Contains.
    uint32_t Get(int32_t x, int32_t y) const {
        return kind == PixelKind::k8888 ? Row32(y)[x] : Row16(y)[x];
    }
    void Set(int32_t x, int32_t y, uint32_t value) const {
        if (kind == PixelKind::k8888) {
            Row32(y)[x] = value;
        } else {
            Row16(y)[x] = static_cast<uint16_t>(value);
        }
    }

    // The part of this view inside the rectangle (x, y, w, h), with (x, y) as its new origin. Parts
    // of the rectangle outside this view are cut off, so the result never reaches outside it.
    PixelView Clipped(int32_t x, int32_t y, int32_t w, int32_t h) const {
        PixelView result = *this;
        const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
        const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + w, width);
        const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + h, height);
        if (Empty() || right <= left || bottom <= top) return PixelView{};
        result.base = base + top * pitch + left * static_cast<int64_t>(BytesPerPixel(kind));
        result.width = static_cast<int32_t>(right - left);
        result.height = static_cast<int32_t>(bottom - top);
        return result;
    }
};

// Larger than any screen or picture the game has; a file claiming more is lying, and refusing it
// keeps a damaged header from asking for gigabytes.
inline constexpr int64_t kMaximumSurfacePixels = int64_t{1} << 26;

inline bool SurfaceSizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width * height <= kMaximumSurfacePixels;
}

// A pixel buffer the driver owns: the back buffer, or an image of the image cache.
struct MemorySurface {
    std::vector<uint8_t> bytes;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    PixelKind kind = PixelKind::kOther;

    // Zero-filled. False (and empty) for sizes that are not positive or do not fit in memory.
    bool Allocate(int32_t newWidth, int32_t newHeight, PixelKind newKind);

    PixelView View() {
        return PixelView{bytes.empty() ? nullptr : bytes.data(), pitch, width, height, kind};
    }
    void Release() {
        std::vector<uint8_t>().swap(bytes);
        width = height = pitch = 0;
    }
};

// Fills the whole view with one native value.
void Fill(const PixelView& view, uint32_t value);

}  // namespace display
