// Points and rectangles of the screen and the window tree.
#pragma once

#include <cstdint>

#include "corvane/api.h"

namespace corvane {

struct CORVANE_API Point {
    int32_t x = 0;
    int32_t y = 0;

    Point() = default;
    Point(int32_t px, int32_t py) : x(px), y(py) {}

    Point operator+(const Point& other) const { return Point(x + other.x, y + other.y); }
    Point operator-(const Point& other) const { return Point(x - other.x, y - other.y); }
    bool operator==(const Point& other) const = default;
};

// A rectangle given by its edges; right and bottom are exclusive, so the width is right - left. A
// region whose right is not beyond its left (or bottom not beyond top) is empty.
struct CORVANE_API Region {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    Region() = default;
    // The argument order (horizontal edges first) is the one the window code uses everywhere.
    Region(int32_t l, int32_t r, int32_t t, int32_t b) : left(l), right(r), top(t), bottom(b) {}

    int32_t Width() const { return right > left ? right - left : 0; }
    int32_t Height() const { return bottom > top ? bottom - top : 0; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(const Point& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    // Cuts this region to its intersection with `other`. When they do not meet, the result is empty
    // with right == left and bottom == top (never a negative size), so drawing code that only
    // checks Width()/Height() draws nothing. Returns *this.
    Region& ClipTo(const Region& other);

    bool operator==(const Region& other) const = default;
};

}  // namespace corvane
