// The world's pictures: floors with their variant columns and animation steps, the void floor and
// the sector-grid marks, walls as blocks standing on their tile (stone, a door with its opening
// rows, windows, glass, stairs, braziers with flickering flames, a wall lamp), the roof, the
// creature sheets, particle textures, the bolt projectile and the village gate.
#include <algorithm>
#include <cmath>
#include <string>

#include "canvas.h"
#include "datakit.h"

namespace {

using datakit::Canvas;
using datakit::Colour;
using datakit::Grain;
using datakit::Mix;
using datakit::SavePicture;
using datakit::Scale;

// Floors are 64 x 32 diamonds. Wall pictures are 128 pixels tall, and the blocks drawn in them
// rise kStorey (96) pixels.
constexpr int kTileWidth = 64, kTileHeight = 32, kWallHeight = 128, kStorey = 96;
constexpr int kVariants = 4;
// Group numbers passed to SavePicture; each picture is saved under a group and a number within it.
constexpr int kFloorGroup = 1, kWallGroup = 3, kProjectileGroup = 10, kMenuGroup = 0;
constexpr int kAnimationGroup = 11, kSplashSheet = 2;
// Picture numbers within the floor group for the void floor and the two sector-grid marks.
constexpr int kVoidFloor = 486, kSectorEdge = 25, kSectorCorner = 167;
// The four particle textures are saved as numbers 150 to 153 in the menu group.
constexpr int kParticleFirst = 150;

// Tests the pixel's centre against the tile diamond |dx| + |dy| <= 1, normalised by half-width 32
// and half-height 16 and shifted down by `top`. At (31, 15) the sum is 0.016 + 0.031, so the pixel
// is inside. At (0, 0) it is 0.98 + 0.97, so the pixel is outside.
bool InDiamond(double x, double y, double top = 0) {
    const double dx = std::abs(x + 0.5 - kTileWidth / 2.0) / (kTileWidth / 2.0);
    const double dy = std::abs(y + 0.5 - top - kTileHeight / 2.0) / (kTileHeight / 2.0);
    return dx + dy <= 1.0;
}

// ---- Floors --------------------------------------------------------------------------------------

struct FloorArt {
    int number;
    const char* what;
    Colour base, speck;
    int seed;
    int steps;  // animation columns after the variants (the floor table's mask + 1)
};
// Each number is the picture's number in the floor group. Water's 4 steps make 8 columns (512
// pixels wide), and lava's 8 steps make 12.
constexpr FloorArt kFloors[] = {
    {1, "grass floor", {58, 120, 44}, {110, 170, 60}, 11, 0},
    {2, "dirt floor", {120, 92, 60}, {90, 66, 40}, 16, 0},
    {3, "flagstone floor", {120, 118, 112}, {70, 68, 66}, 12, 0},
    {4, "sand floor", {206, 176, 112}, {232, 210, 150}, 13, 0},
    {5, "water floor", {30, 70, 140}, {120, 170, 220}, 14, 4},
    {6, "lava floor", {200, 60, 10}, {255, 200, 40}, 17, 8},
    {7, "roof tiles", {140, 50, 40}, {90, 30, 24}, 18, 0},
    {kVoidFloor, "void floor", {6, 6, 10}, {20, 20, 30}, 15, 0},
};

// Every column is a full 64-pixel diamond side by side in one strip; the pixels outside the
// diamond are never written.
Canvas DrawFloor(const FloorArt& f) {
    const int columns = kVariants + f.steps;
    Canvas c(kTileWidth * columns, kTileHeight);
    for (int column = 0; column < columns; ++column)
        for (int y = 0; y < kTileHeight; ++y)
            for (int x = 0; x < kTileWidth; ++x) {
                if (!InDiamond(x, y)) continue;
                // Each column is a variant (other grain) or an animation step (the grain drifting).
                const double g = Grain(x + column * 7, y + column * 3, f.seed);
                // Brightness falls from 1.15 on the top row to about 0.87 on row 31, which lights
                // the tile from above, and grain adds up to 0.1 more.
                Colour pixel = Scale(f.base, 0.85 + 0.3 * (1.0 - double(y) / kTileHeight) + 0.1 * g);
                // Rare high grain values become specks in the floor's second colour.
                if (g > 0.93) pixel = f.speck;
                // Floor numbers 3 and 7 are matched by number, so renumbering them in kFloors
                // loses the joints and tile rows.
                if (f.number == 3 && (x + 2 * y) % 32 == 0) pixel = Scale(f.base, 0.5);  // joints
                if (f.number == 7 && y % 6 == 0) pixel = Scale(f.base, 0.6);            // rows of tiles
                // Only animated floors shimmer: each pixel is blended 0.05 to 0.45 toward the
                // speck colour along a diagonal sine wave whose phase moves 1.6 radians per
                // column, so stepping through the columns makes the wave drift.
                if (f.steps > 0) {
                    const double wave = std::sin((x + 2 * y) * 0.25 + column * 1.6);
                    pixel = Mix(pixel, f.speck, 0.25 + 0.2 * wave);
                }
                c.Put(column * kTileWidth + x, y, pixel);
            }
    return c;
}

// Keeps the pixels inside the diamond that fail a scaled and shifted copy of the test, which
// leaves a band along the diamond's edges as the mark.
Canvas DrawGridMark(Colour colour) {
    Canvas c(kTileWidth, kTileHeight);
    for (int y = 0; y < kTileHeight; ++y)
        for (int x = 0; x < kTileWidth; ++x)
            if (InDiamond(x, y) && !InDiamond(x * 1.08 - 2.5, y * 1.15 - 2.4)) c.Put(x, y, colour);
    return c;
}

// ---- Walls ---------------------------------------------------------------------------------------

// A block on the tile's diamond, `height` pixels tall, its faces shaded from `colour`; `hole` cuts a
// doorway of the given width fraction out of the front faces.
void Block(Canvas& c, int ox, int oy, int pictureHeight, int height, Colour colour, int seed, double hole = 0,
           bool brick = true) {
    // All the vertical measurements are taken up from this row, so the picture's height decides
    // where the block stands.
    const int foot = oy + pictureHeight;  // the tile's bottom corner
    for (int x = 0; x < kTileWidth; ++x) {
        const double edge = x < 32 ? 16.0 * x / 32 : 16.0 * (64 - x) / 32;  // diamond bottom edge above the corner
        const int bottom = foot - static_cast<int>(edge);
        // Each column's side face spans `height` pixels up from its bottom row.
        const int top = bottom - height;
        const bool left = x < 32;
        // `across` runs from 0 at the picture's outer edge to 1 at the middle column, so 0.5 is
        // the middle of each front face.
        const double across = left ? x / 32.0 : (64 - x) / 32.0;
        // Clamping at oy keeps a tall block inside its own picture row; Door stacks four rows in
        // one canvas and relies on this.
        for (int y = std::max(oy, top); y < bottom; ++y) {
            const double up = double(bottom - y) / height;
            // The doorway is cut from the lower 78% of the face, centred on each face. With hole
            // 0.55, `across` from 0.225 to 0.775 is skipped, which is about x = 7 to 24 on the
            // left face.
            if (hole > 0 && std::abs(across - 0.5) < hole / 2 && up < 0.78) continue;
            // The left face is shaded darker (0.72) than the right (0.9).
            double shade = left ? 0.72 : 0.9;
            const double g = Grain(x, y, seed);
            Colour pixel = Scale(colour, shade + 0.12 * g);
            // Mortar is drawn every 12 rows from the picture's top, with vertical joints every 16
            // pixels, shifted by 8 on alternate courses.
            if (brick && ((y - oy) % 12 == 0 || ((y - oy) / 12 % 2 == 0 ? x % 16 == 0 : x % 16 == 8)))
                pixel = Scale(colour, shade * 0.6);
            c.Put(ox + x, y, pixel);
        }
        // The top face: a diamond 32 high above the sides.
        for (int y = top - 16; y < top + 16; ++y)
            if (y >= oy && InDiamond(x, y - (foot - height - kTileHeight)))
                c.Put(ox + x, y, Scale(colour, 1.05 + 0.1 * Grain(x, y, seed + 1)));
    }
}

// Three variant columns of different stone colours, each with its own grain seed (21 to 23).
Canvas StoneWall() {
    Canvas c(kTileWidth * 3, kWallHeight);
    const Colour stones[] = {{130, 126, 118}, {110, 100, 92}, {150, 120, 90}};
    for (int v = 0; v < 3; ++v) Block(c, v * kTileWidth, 0, kWallHeight, kStorey, stones[v], 21 + v);
    return c;
}

// Four rows: shut, then the leaf swinging away until only the frame stands.
Canvas Door() {
    // Rows are 128 pixels each, and `open` is 0, 1/3, 2/3 and 1.
    Canvas c(kTileWidth, kWallHeight * 4);
    for (int row = 0; row < 4; ++row) {
        const int oy = row * kWallHeight;
        Block(c, 0, oy, kWallHeight, kStorey, {130, 126, 118}, 25, 0.55);
        const double open = row / 3.0;
        // The leaf: a wooden panel in the doorway, narrowing as it turns.
        for (int x = 0; x < kTileWidth; ++x) {
            const bool left = x < 32;
            const double across = left ? x / 32.0 : (64 - x) / 32.0;
            // The leaf's half-width, 0.275 * (1 - open), equals half the 0.55 doorway when shut
            // and shrinks to nothing in the last row, where only the frame remains.
            if (std::abs(across - 0.5) >= 0.275 * (1 - open)) continue;
            const double edge = left ? 16.0 * x / 32 : 16.0 * (64 - x) / 32;
            const int bottom = oy + kWallHeight - static_cast<int>(edge);
            // The leaf stands 72 pixels (76% of kStorey) from the same bottom row that Block uses,
            // matching the doorway's 78% cut closely.
            for (int y = bottom - int(kStorey * 0.76); y < bottom; ++y)
                c.Put(x, y, Scale({130, 80, 40}, (left ? 0.75 : 0.95) * (0.9 + 0.15 * Grain(x, y / 3, 26))));
        }
    }
    return c;
}

// Two variants of stone colour share seed 27, and each face gets a dark pane.
Canvas WindowWall() {
    Canvas c(kTileWidth * 2, kWallHeight);
    for (int v = 0; v < 2; ++v) {
        Block(c, v * kTileWidth, 0, kWallHeight, kStorey, v == 0 ? Colour{130, 126, 118} : Colour{150, 120, 90}, 27);
        for (int x = 10; x < 54; ++x) {
            // Columns 27 to 37 around the middle are left as wall between the two panes.
            if (x > 26 && x < 38) continue;
            const double edge = x < 32 ? 16.0 * x / 32 : 16.0 * (64 - x) / 32;
            const int bottom = kWallHeight - static_cast<int>(edge);
            // The panes span rows 40 to 70 pixels above each column's bottom.
            for (int y = bottom - 70; y < bottom - 40; ++y) c.Put(v * kTileWidth + x, y, {40, 60, 90});
        }
    }
    return c;
}

Canvas Glass() {
    Canvas c(kTileWidth, kWallHeight);
    // Glass is a plain block in light blue without the brick pattern.
    Block(c, 0, 0, kWallHeight, kStorey, {150, 200, 230}, 28, 0, false);
    return c;
}

Canvas Stairs() {
    Canvas c(kTileWidth, kWallHeight);
    // Four blocks, each raised 8 pixels and 18 pixels taller than the one before (24, 42, 60 and
    // 78), and slightly lighter per step, form the flight.
    for (int step = 0; step < 4; ++step) Block(c, 0, -step * 8, kWallHeight, 24 + step * 18, Scale({120, 92, 60}, 0.8 + 0.07 * step), 29 + step, 0, false);
    return c;
}

// A bowl on a stand; four rows of flames, 96 pixels tall.
Canvas Brazier() {
    constexpr int kHeight = 96;
    Canvas c(kTileWidth, kHeight * 4);
    for (int row = 0; row < 4; ++row) {
        // Each 96-pixel row puts the brazier's foot 16 pixels above the row's bottom.
        const int oy = row * kHeight, foot = oy + kHeight - 16;
        c.Rect(29, foot - 34, 6, 34, {90, 80, 70}, {40, 36, 30});
        c.Ball(32, foot - 38, 16, 6, {120, 100, 80}, {50, 40, 30});
        for (int flame = 0; flame < 5; ++flame) {
            // Five flames sway up to 3 pixels and stand 10 to 26 pixels tall. Their phases depend
            // on the row, so the four rows flicker when played in turn.
            const double sway = std::sin(row * 1.7 + flame * 2.1) * 3;
            const double tall = 18 + 8 * std::sin(row * 2.3 + flame);
            c.Ball(22 + flame * 5 + sway, foot - 44 - tall / 2, 4.5, tall / 2, {255, 240, 120}, {240, 90, 10});
        }
    }
    return c;
}

// A lamp on a post (light shining away from it, set in the wall table).
Canvas WallLamp() {
    // Two rows, differing only in the glow colour of the lamp's head.
    Canvas c(kTileWidth, kWallHeight * 2);
    for (int row = 0; row < 2; ++row) {
        const int foot = row * kWallHeight + kWallHeight - 16;
        c.Rect(30, foot - 80, 4, 80, {70, 60, 50}, {30, 26, 20});
        c.Ball(32, foot - 84, 7, 8, row == 0 ? Colour{255, 250, 200} : Colour{255, 230, 160}, {230, 150, 40});
    }
    return c;
}

// ---- Particles, projectile, gate ----------------------------------------------------------------

Canvas ParticleTexture(int kind) {
    // A 16 x 16 white intensity picture; any kind other than 0 to 3 leaves it blank.
    constexpr int kSize = 16;
    Canvas c(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double dx = (x + 0.5 - 8) / 8, dy = (y + 0.5 - 8) / 8;
            double v = 0;
            // Example: pixel (7, 7) lies 0.088 from the centre, so v is 0.91 and the grey level is
            // about 233.
            if (kind == 0) v = 1 - std::sqrt(dx * dx + dy * dy);                           // soft dot
            // Only columns with |dx| under about 0.25 stay above the cut-off, which makes a narrow
            // vertical line.
            if (kind == 1) v = 1 - std::min(1.0, std::abs(dx) * 4) - std::abs(dy) * 0.2;  // spark
            if (kind == 2) v = (1 - std::abs(dx) * 6) * (1 - std::abs(dy));             // rain streak
            if (kind == 3) v = (1 - std::sqrt(dx * dx + dy * dy)) * (0.6 + 0.4 * Grain(x, y, 31));  // smoke
            // Faint pixels are left unwritten rather than drawn nearly black, and values above 1
            // are clamped.
            if (v <= 0.02) continue;
            const double k = std::min(1.0, v);
            c.Put(x, y, {255 * k, 255 * k, 255 * k});
        }
    return c;
}

Canvas Bolt() {
    // Six 32 x 32 frames: the first four are the bolt in flight (a line with a bright head), and
    // the last two are a growing burst with radii 6 and 11.
    Canvas c(32 * 6, 32);
    for (int f = 0; f < 6; ++f) {
        if (f < 4) {
            c.Line(f * 32 + 6, 20, f * 32 + 26, 12, 3, {255, 240, 160});
            c.Ball(f * 32 + 25, 12, 3, 3, {255, 255, 255}, {255, 200, 80});
        } else {
            c.Ball(f * 32 + 16, 16, 6 + (f - 4) * 5, 6 + (f - 4) * 5, {255, 230, 140}, {200, 80, 10});
        }
    }
    return c;
}

// Four frames of a raindrop's splash: a ring that widens and fades, with a few drops thrown up.
Canvas Splash() {
    // The ring is 24 points at 15-degree steps. Its radii grow by 3.5 and 1.5 pixels per frame
    // while its brightness falls 1.0, 0.8, 0.6, 0.4. Thrown-up drops appear only in the first two
    // frames.
    Canvas c(32 * 4, 16);
    for (int f = 0; f < 4; ++f) {
        const double fade = 1.0 - f * 0.2;
        const Colour ring = Scale({190, 210, 240}, fade);
        const double rx = 4 + f * 3.5, ry = 2 + f * 1.5;
        for (int a = 0; a < 24; ++a) {
            const double t = a * 3.14159265358979 / 12;
            c.Put(f * 32 + 16 + static_cast<int>(rx * std::cos(t)), 11 + static_cast<int>(ry * std::sin(t)), ring);
        }
        if (f < 2)
            for (int d = -1; d <= 1; ++d) c.Put(f * 32 + 16 + d * (3 + f * 2), 7 - f * 2 - (d == 0 ? 2 : 0), ring);
    }
    return c;
}

Canvas Gate() {
    // Eight 96-pixel frames of two posts, a lintel and five bars. The bars' glow runs between 0.4
    // and 1.0, with a phase that advances 0.8 per frame.
    Canvas c(96 * 8, 128);
    for (int f = 0; f < 8; ++f) {
        const int ox = f * 96;
        c.Rect(ox + 6, 20, 12, 108, {100, 90, 80}, {60, 54, 48});
        c.Rect(ox + 78, 20, 12, 108, {100, 90, 80}, {60, 54, 48});
        c.Rect(ox + 6, 14, 84, 10, {120, 80, 40}, {80, 50, 20});
        for (int bar = 0; bar < 5; ++bar) {
            const double glow = 0.7 + 0.3 * std::sin(f * 0.8 + bar);
            c.Rect(ox + 22 + bar * 12, 28, 4, 98, Scale({150, 150, 170}, glow), Scale({80, 80, 100}, glow));
        }
    }
    return c;
}

// ---- Creature sheets ---------------------------------------------------------------------------

// Bodies 1-7 (rat, wolf, skeleton, goblin, shopkeeper, fire imp, warden): ten 64 x 64 columns
// (four walking, three attacking, three dying) in eight rows, one per direction; feet at the bottom
// centre, where the world puts the tile's centre. A creature faces right as drawn and is mirrored
// in the rows whose direction points left on the screen.
constexpr int kCreatureGroup = 4, kBodyCell = 64, kBodyFrames = 10, kBodyRows = 8, kBodies = 7;
// Frames 0 to 3 walk, 4 to 6 attack and 7 to 9 die.
constexpr int kFirstAttackFrame = 4, kFirstDeathFrame = 7;

// Row r's direction is the angle 0.75π + rπ/4, and a negative cosine means mirroring. For example,
// rows 0, 1 and 2 are mirrored, and rows 4, 5 and 6 are not.
bool FacesLeft(int row) { return std::cos(3.14159265358979 * (0.75 + row / 4.0)) < 0; }

void Creature(Canvas& c, int body, int frame, int row) {
    const int ox = frame * kBodyCell, oy = row * kBodyCell;
    // Every horizontal offset from the body's centre is multiplied by s, so mirrored rows flip the
    // drawing about the cell's centre.
    const double s = FacesLeft(row) ? -1 : 1;  // horizontal offsets turn with the facing
    const double bob = 2 * std::sin(frame * 1.6);
    const bool attacking = frame >= kFirstAttackFrame && frame < kFirstDeathFrame;
    // The attack frames push the body forward by 5·sin(kπ/4) for k = 1 to 3, which is about 3.5, 5
    // and 3.5 pixels.
    const double lunge = attacking ? 5 * std::sin((frame - kFirstAttackFrame + 1) * 3.14159265358979 / 4) : 0;
    const bool dying = frame >= kFirstDeathFrame;
    // The death frames sink the drawing by 6, 12 and 18 pixels.
    const double sink = dying ? (frame - kFirstDeathFrame + 1) * 6 : 0;
    // The feet sit on row 62 of the 64-pixel cell, and the centre column moves with the lunge.
    const double feet = oy + 62, cx = ox + 32 + s * lunge;
    // Body 6, and any number without its own case, is drawn as the fire imp.
    switch (body) {
        case 1:  // rat
            c.Ball(cx, feet - 7 + sink * 0.2, 13, 7, {150, 130, 120}, {70, 60, 55});
            c.Ball(cx + s * 11, feet - 10, 5, 4, {170, 150, 140}, {90, 80, 70});
            c.Line(cx - s * 12, feet - 6, cx - s * 24, feet - 2 - bob, 1.5, {200, 150, 150});
            break;
        case 2:  // wolf
            c.Ball(cx, feet - 16 + sink * 0.5, 18, 9, {150, 150, 160}, {60, 60, 70});
            c.Ball(cx + s * 16, feet - 24 + bob, 7, 6, {170, 170, 180}, {80, 80, 90});
            for (int leg : {-10, -4, 6, 12}) c.Line(cx + s * leg, feet - 10, cx + s * (leg + bob), feet, 2.5, {80, 80, 90});
            break;
        case 3:  // skeleton
            c.Ball(cx, feet - 44 + sink, 6, 7, {240, 240, 225}, {150, 150, 140});
            c.Line(cx, feet - 37 + sink, cx, feet - 18 + sink, 3, {230, 230, 215});
            for (int side : {-1, 1}) {
                c.Line(cx, feet - 33 + sink, cx + side * 9, feet - 22 + bob * side, 2, {230, 230, 215});
                c.Line(cx, feet - 18 + sink, cx + side * 6, feet, 2, {230, 230, 215});
            }
            break;
        case 4:  // goblin
            c.Ball(cx, feet - 18 + sink * 0.5, 9, 12, {90, 140, 60}, {40, 70, 30});
            c.Ball(cx, feet - 36 + sink, 7, 7, {110, 170, 70}, {50, 90, 30});
            for (int side : {-1, 1}) c.Line(cx + side * 6, feet - 38 + sink, cx + side * 13, feet - 44 + sink, 2, {110, 170, 70});
            break;
        case 5:  // shopkeeper
            // The robe's height shrinks by the sink so that it still ends at the feet while the
            // body drops.
            c.Rect(int(cx) - 10, int(feet - 40 + sink), 20, int(40 - sink), {120, 60, 110}, {60, 30, 55});
            c.Ball(cx, feet - 46 + sink, 8, 8, {236, 190, 150}, {150, 110, 80});
            break;
        case 7:  // warden: a tall armoured guard with a spear
            c.Rect(int(cx) - 9, int(feet - 44 + sink), 18, int(44 - sink), {130, 140, 160}, {60, 65, 80});
            c.Ball(cx, feet - 50 + sink, 7, 7, {190, 195, 210}, {90, 95, 110});
            c.Line(cx + s * 12, feet - 2, cx + s * 14, feet - 58 + sink, 2, {140, 110, 70});
            break;
        default:  // fire imp, hovering
            c.Ball(cx, feet - 34 + bob + sink, 10, 12, {255, 190, 70}, {200, 50, 10});
            c.Ball(cx + s * 2, feet - 48 + bob + sink, 6, 6, {255, 220, 120}, {220, 80, 20});
            break;
    }
}

Canvas CreatureSheet(int body) {
    // 640 x 512: ten frame columns by eight direction rows.
    Canvas c(kBodyCell * kBodyFrames, kBodyCell * kBodyRows);
    for (int row = 0; row < kBodyRows; ++row)
        for (int f = 0; f < kBodyFrames; ++f) Creature(c, body, f, row);
    return c;
}

// Returns false at the first picture that fails to save; the later pictures are not written.
bool WriteWorldArt(const datakit::DemoPaths& paths, std::string* error) {
    const std::string& root = paths.installation;
    for (const FloorArt& floor : kFloors)
        if (!SavePicture(root, kFloorGroup, floor.number, DrawFloor(floor), floor.what, error)) return false;
    if (!SavePicture(root, kFloorGroup, kSectorEdge, DrawGridMark({255, 255, 0}), "sector edge mark", error) ||
        !SavePicture(root, kFloorGroup, kSectorCorner, DrawGridMark({255, 60, 60}), "sector corner mark", error))
        return false;
    // The numbers are the wall numbers that the village map's walls use (1 stone wall up to 7 wall
    // lamp).
    struct WallArt {
        int number;
        const char* what;
        Canvas (*draw)();
    };
    const WallArt walls[] = {{1, "stone wall", &StoneWall}, {2, "door", &Door},     {3, "window wall", &WindowWall},
                             {4, "stairs", &Stairs},        {5, "brazier", &Brazier}, {6, "glass", &Glass},
                             {7, "wall lamp", &WallLamp}};
    for (const WallArt& wall : walls)
        if (!SavePicture(root, kWallGroup, wall.number, wall.draw(), wall.what, error)) return false;
    // Indexed by body - 1, because bodies are numbered from 1.
    const char* bodies[kBodies] = {"rat", "wolf", "skeleton", "goblin", "shopkeeper", "fire imp", "warden"};
    for (int body = 1; body <= kBodies; ++body)
        if (!SavePicture(root, kCreatureGroup, body, CreatureSheet(body), bodies[body - 1], error)) return false;
    const char* textures[] = {"particle dot", "particle spark", "rain streak", "smoke puff"};
    for (int k = 0; k < 4; ++k)
        if (!SavePicture(root, kMenuGroup, kParticleFirst + k, ParticleTexture(k), textures[k], error)) return false;
    if (!SavePicture(root, kAnimationGroup, kSplashSheet, Splash(), "rain splash", error)) return false;
    // The bolt is picture 1 and the gate is picture 100, both in the projectile group.
    return SavePicture(root, kProjectileGroup, 1, Bolt(), "bolt projectile", error) &&
           SavePicture(root, kProjectileGroup, 100, Gate(), "village gate", error);
}

}  // namespace

QUORIN_DEMO_WRITER(world_art, 21, &WriteWorldArt);
