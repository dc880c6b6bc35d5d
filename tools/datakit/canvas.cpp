/*
 * Colour helpers, a repeatable grain hash and a fixed glyph table support a Canvas whose shape
 * methods all paint through Put, which clips to the canvas and writes opaque RGBA. Pixels converts
 * that buffer with art::ToPixels. OnFigureCanvas re-places a small figure canvas on the fixed
 * figure canvas by copying bytes. SavePicture writes a canvas as a PC1 file and remembers each
 * path in process-wide state, so one path is not written twice.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "art/art_layout.h"
#include "art/pc1_picture.h"
#include "platform/paths.h"

namespace datakit {
namespace {

struct Glyph {
    char character;
    uint8_t rows[kGlyphRows];
};

constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}}, {'@', {0x0E, 0x11, 0x17, 0x15, 0x17, 0x10, 0x0F}},
};

// One column of space between glyphs.
constexpr int kGlyphAdvance = kGlyphColumns + 1;

}  // namespace

Colour Mix(Colour a, Colour b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Scale(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }

// Combines x, y and seed by multiplication in unsigned 32-bit arithmetic, which wraps without
// undefined behaviour. It then folds high bits down twice and maps the low 16 bits to 0..1 by
// dividing by 65535.
double Grain(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

const uint8_t* GlyphRows(char c) {
    // Only a-z are folded to capitals; every other character is looked up as it is.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const Glyph& glyph : kGlyphs)
        if (glyph.character == c) return glyph.rows;
    return nullptr;
}

// Every byte starts at 0, alpha included, so pixels no shape paints convert to transparent.
Canvas::Canvas(int w, int h) : width(w), height(h) {
    image.width = static_cast<uint32_t>(w);
    image.height = static_cast<uint32_t>(h);
    image.rgba.assign(size_t(w) * size_t(h) * 4, 0);
}

void Canvas::Put(int x, int y, Colour c) {
    // Points off the canvas are dropped, so shapes may run past the edges.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* at = &image.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    // Channels are clamped, then truncated: 254.9 becomes 254 and -3 becomes 0.
    at[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0, 255.0));
    at[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0, 255.0));
    at[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0, 255.0));
    // Painting is always opaque and never blends, so a later shape overwrites what is under it.
    at[3] = 255;
}

void Canvas::Ball(double cx, double cy, double rx, double ry, Colour light, Colour shade) {
    // Scans the bounding box widened by one pixel on each side and tests each pixel's centre, x +
    // 0.5, against the normalised ellipse.
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
        for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy > 1.0) continue;
            // Shade runs along dx + dy: the upper-left rim point (-0.707, -0.707) gives t of about
            // 0.05, nearly all light, the centre gives 0.5 and the lower-right rim about 0.95.
            Put(x, y, Mix(light, shade, 0.5 + 0.45 * (dx + dy) / 1.41));
        }
}

// The gradient steps by row with t = (y - y0) / (h - 1), so the first row is top and the last is
// bottom; with h = 3 the rows get 0, 0.5 and 1, and a single row is top.
void Canvas::Rect(int x0, int y0, int w, int h, Colour top, Colour bottom) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) Put(x, y, Mix(top, bottom, h > 1 ? double(y - y0) / (h - 1) : 0));
}

void Canvas::Frame(int x0, int y0, int w, int h, Colour c) {
    for (int x = x0; x < x0 + w; ++x) {
        Put(x, y0, c);
        Put(x, y0 + h - 1, c);
    }
    for (int y = y0; y < y0 + h; ++y) {
        Put(x0, y, c);
        Put(x0 + w - 1, y, c);
    }
}

// The top and bottom rows span the full width and the sides skip them, so the top-right corner
// takes the top-left colour and the bottom-left corner takes the bottom-right one.
void Canvas::Bevel(int x0, int y0, int w, int h, Colour light, Colour dark, bool sunken) {
    const Colour topLeft = sunken ? dark : light, bottomRight = sunken ? light : dark;
    for (int x = x0; x < x0 + w; ++x) {
        Put(x, y0, topLeft);
        Put(x, y0 + h - 1, bottomRight);
    }
    for (int y = y0 + 1; y < y0 + h - 1; ++y) {
        Put(x0, y, topLeft);
        Put(x0 + w - 1, y, bottomRight);
    }
}

void Canvas::Line(double x0, double y0, double x1, double y1, double thickness, Colour c) {
    // A length of at least 1 keeps the divisions defined and still paints a dot when both ends
    // coincide.
    const double length = std::max(1.0, std::hypot(x1 - x0, y1 - y0));
    // Samples every half pixel along the line and across it, offsetting by t along the unit normal
    // (-(y1 - y0), x1 - x0) / length; int() truncates toward zero.
    for (double s = 0; s <= length; s += 0.5)
        for (double t = -thickness / 2; t <= thickness / 2; t += 0.5)
            Put(int(x0 + (x1 - x0) * s / length - t * (y1 - y0) / length),
                int(y0 + (y1 - y0) * s / length + t * (x1 - x0) / length), c);
}

void Canvas::Text(int x, int y, const std::string& text, int cell, Colour face, Colour shadow) {
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* rows = GlyphRows(text[i]);
        if (rows == nullptr) continue;
        // Each character's left edge is x + i × kGlyphAdvance × cell, so with cell 2 the third
        // character starts 24 pixels right of x.
        const int left = x + int(i) * kGlyphAdvance * cell;
        // The shadow pass comes first, one pixel down and right, so the face painted in the second
        // pass covers it except along its lower-right edges.
        for (int pass = 0; pass < 2; ++pass)
            for (int row = 0; row < kGlyphRows; ++row)
                for (int column = 0; column < kGlyphColumns; ++column) {
                    if ((rows[row] >> (kGlyphColumns - 1 - column) & 1) == 0) continue;
                    const int shift = pass == 0 ? 1 : 0;
                    Rect(left + column * cell + shift, y + row * cell + shift, cell, cell, pass == 0 ? shadow : face,
                         pass == 0 ? shadow : face);
                }
    }
}

int Canvas::TextWidth(const std::string& text, int cell) {
    // Counts every character, glyph or not, and drops the trailing space column: "AB" at cell 2 is
    // (2 × 6 - 1) × 2 = 22 pixels. The one-pixel shadow is not included.
    return text.empty() ? 0 : (int(text.size()) * kGlyphAdvance - 1) * cell;
}

art::PixelImage Canvas::Pixels() const { return art::ToPixels(image); }

Canvas OnFigureCanvas(const Canvas& figure) {
    Canvas c(kFigureCanvasWidth, kFigureCanvasHeight);
    // Places the figure's bottom middle at (kFigureFeetX, kFigureFeetY), so a 64 x 72 figure gets
    // left 96 and top 98.
    const int left = kFigureFeetX - figure.width / 2, top = kFigureFeetY - figure.height;
    for (int y = 0; y < figure.height; ++y)
        for (int x = 0; x < figure.width; ++x) {
            const size_t from = (size_t(y) * size_t(figure.width) + size_t(x)) * 4;
            const size_t to = (size_t(top + y) * size_t(c.width) + size_t(left + x)) * 4;
            // All four bytes are copied, alpha too, so the figure's transparent pixels stay
            // transparent.
            std::copy_n(figure.image.rgba.begin() + long(from), 4, c.image.rgba.begin() + long(to));
        }
    return c;
}

bool SavePicture(const std::string& installation, int group, int number, const Canvas& canvas, const char* what,
                 std::string* error) {
    char relative[64];
    // The relative path comes from art::kPicturePathFormat, filled with the group, the number and
    // the extension PC1.
    std::snprintf(relative, sizeof relative, art::kPicturePathFormat, group, number, "PC1");
    const std::string path = platform::NativePathIn(installation, relative);
    // Two writers giving one number each their own picture would leave whichever ran last, and the
    // other window would draw without its background: refuse the second.
    static std::map<std::string, std::string> written;
    // The map is static, so it spans every call in the process and is keyed by the native path.
    // emplace keeps the first entry, whose description then names the earlier writer in the
    // message.
    const auto [earlier, fresh] = written.emplace(path, what);
    if (!fresh) {
        *error = "picture " + std::to_string(group) + "/" + std::to_string(number) + " is written twice: " +
                 earlier->second + " and " + what;
        return false;
    }
    if (!platform::MakeDirectories(path.substr(0, path.rfind('/')))) {
        *error = "cannot create the folder of " + path;
        return false;
    }
    if (!art::WritePc1File(path, canvas.Pixels(), error)) return false;
    std::printf("datakit:   picture %d/%d, %s (%d x %d)\n", group, number, what, canvas.width, canvas.height);
    return true;
}

}  // namespace datakit
