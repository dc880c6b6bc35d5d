// The drawing surface every picture writer paints on: shapes and gradients into RGBA, turned into
// the display's 5-6-5 pixels by the content tool's one conversion rule, and saved as PC1 pictures
// where the display driver looks for them.
#pragma once

#include <cstdint>
#include <string>

#include "art/pixels.h"

namespace datakit {

struct Colour {
    double r, g, b;
};

Colour Mix(Colour a, Colour b, double t);
Colour Scale(Colour c, double k);

// A small hash for texture grain that is the same on every run.
double Grain(int x, int y, int seed);

// An RGBA canvas; shapes paint opaque pixels, everything else stays transparent.
struct Canvas {
    int width, height;
    formats::RgbaImage image;

    Canvas(int w, int h);
    void Put(int x, int y, Colour c);
    // Filled ellipse lit from the upper left: `light` at the lit edge, `shade` at the far one.
    void Ball(double cx, double cy, double rx, double ry, Colour light, Colour shade);
    // Filled rectangle, a vertical gradient from `top` to `bottom`.
    void Rect(int x0, int y0, int w, int h, Colour top, Colour bottom);
    // One-pixel outline of a rectangle.
    void Frame(int x0, int y0, int w, int h, Colour c);
    // A raised (or, with `sunken`, pressed-in) edge: light on the top and left, dark on the others.
    void Bevel(int x0, int y0, int w, int h, Colour light, Colour dark, bool sunken = false);
    void Line(double x0, double y0, double x1, double y1, double thickness, Colour c);
    // Capital letters, digits and a few marks on a 5 x 7 grid, `cell` pixels per grid step, with a
    // dark shadow one pixel down and right. Characters without a glyph leave a gap.
    void Text(int x, int y, const std::string& text, int cell, Colour face, Colour shadow);
    static int TextWidth(const std::string& text, int cell);
    art::PixelImage Pixels() const;
};

// The 5 x 7 block glyph of a character (lower-case letters share the capitals'), each row a bit
// pattern with the left column in bit 4; nullptr when there is none.
const uint8_t* GlyphRows(char c);
inline constexpr int kGlyphColumns = 5, kGlyphRows = 7;

// The world draws a figure's sprite layers with their origin 96 pixels left of and 152 above the
// point of its tile, whose centre then lies at (128, 168) of this canvas: a figure drawn on a small
// canvas is placed on it standing there, feet at the small canvas's bottom middle.
inline constexpr int kFigureCanvasWidth = 256, kFigureCanvasHeight = 192;
inline constexpr int kFigureFeetX = 128, kFigureFeetY = 170;
Canvas OnFigureCanvas(const Canvas& figure);

// Draws and saves picture `number` of group `group` as ARTDIR\group\number.PC1 in the installation,
// printing a progress line that names it.
bool SavePicture(const std::string& installation, int group, int number, const Canvas& canvas, const char* what,
                 std::string* error);

}  // namespace datakit
