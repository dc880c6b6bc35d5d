// The demo installation's artwork, drawn here from shapes and gradients: the main-menu background
// and title, the panel texture, item pictures, and sprite archives for the player
// figure and three creatures. Everything goes through the content tool's library, so the files are
// exactly what quorin-art makes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "art/archive_edit.h"
#include "art/art_layout.h"
#include "art/sprite_archive.h"
#include "canvas.h"
#include "datakit.h"
#include "platform/paths.h"

namespace {

using datakit::Canvas;
using datakit::Colour;
using datakit::Grain;
using datakit::Mix;
using datakit::SavePicture;
using datakit::Scale;

constexpr double kPi = 3.14159265358979323846;

// Sizes the client draws these pictures at.
constexpr int kScreenWidth = 640, kScreenHeight = 480;
// The title banner's size; DrawTitle centres the six-letter word in it.
constexpr int kTitleWidth = 274, kTitleHeight = 134;
constexpr int kPanelSize = 128;
constexpr int kItemSize = 48;
constexpr int kSpriteWidth = 64, kSpriteHeight = 72;
// Each animation becomes one sprite per direction, numbered 0 to 7.
constexpr int kDirections = 8;

// Picture places: group and number.
constexpr int kMenuGroup = 0, kPanelPicture = 85, kBackgroundPicture = 86, kTitlePicture = 87;
// Items are pictures 1 to 4 of this group.
constexpr int kItemGroup = 5;

// ---- Main menu, panel ----------------------------------------------------------------------------

Canvas DrawBackground() {
    Canvas c(kScreenWidth, kScreenHeight);
    const Colour zenith{12, 14, 48}, dusk{96, 48, 110}, horizon{236, 140, 72};
    for (int y = 0; y < kScreenHeight; ++y) {
        // t reaches 0.6 at row 198, where the sky is exactly dusk, and 1 at row 330; lower rows
        // give t above 1, which Mix clamps to the horizon colour.
        const double t = double(y) / 330;
        const Colour sky = t < 0.6 ? Mix(zenith, dusk, t / 0.6) : Mix(dusk, horizon, (t - 0.6) / 0.4);
        for (int x = 0; x < kScreenWidth; ++x) {
            Colour pixel = sky;
            // Stars appear only in the top 220 rows, where grain exceeds 0.9985, about 0.15% of
            // pixels; a second grain with swapped coordinates and seed 2 sets their brightness.
            if (y < 220 && Grain(x, y, 1) > 0.9985) pixel = Mix(sky, {255, 255, 230}, 0.4 + 0.6 * Grain(y, x, 2));
            c.Put(x, y, pixel);
        }
    }
    c.Ball(500, 110, 34, 34, {255, 250, 220}, {200, 190, 160});  // the moon
    // Three ranges of hills, each darker and nearer.
    const Colour ranges[] = {{70, 50, 90}, {38, 52, 60}, {18, 34, 28}};
    // Ranges are painted back to front, so each one overwrites the one before below its ridge.
    for (int range = 0; range < 3; ++range)
        for (int x = 0; x < kScreenWidth; ++x) {
            // The ridge sits near 300, 345 and 390 for the three ranges, moved up or down by at
            // most 40 pixels by the two sines.
            const double top = 300 + range * 45 + 28 * std::sin(x * (0.011 + range * 0.006) + range * 2.1) +
                               12 * std::sin(x * 0.037 + range);
            // Brightness is 0.85 to 1.15 from grain, minus (y - top) / 900, so the first range's
            // bottom row, about 179 rows below a ridge at 300, is about 0.2 darker.
            for (int y = int(top); y < kScreenHeight; ++y)
                c.Put(x, y, Scale(ranges[range], 0.85 + 0.3 * Grain(x, y, 3 + range) - (y - top) / 900));
        }
    return c;
}

Canvas DrawTitle() {
    Canvas c(kTitleWidth, kTitleHeight);
    // A banner with a bronze frame, transparent around it.
    c.Rect(6, 14, kTitleWidth - 12, kTitleHeight - 28, {120, 76, 30}, {60, 34, 12});
    // The inner rectangle leaves a 6-pixel bronze border around a purple field.
    c.Rect(12, 20, kTitleWidth - 24, kTitleHeight - 40, {40, 20, 50}, {20, 8, 30});
    const char* word = "QUORIN";
    // With cells of 7 a letter is 35 pixels wide and advances 42, so the word is 6 × 42 - 7 = 245
    // wide; that gives left = (274 - 245) / 2 = 14 and top = (134 - 49) / 2 = 42.
    constexpr int kCell = 7, kAdvance = 6 * kCell;
    const int left = (kTitleWidth - (6 * kAdvance - kCell)) / 2, top = (kTitleHeight - 7 * kCell) / 2;
    for (int i = 0; word[i] != '\0'; ++i) {
        // Every letter of the word is in the glyph table, so rows is never null here.
        const uint8_t* rows = datakit::GlyphRows(word[i]);
        for (int row = 0; row < datakit::kGlyphRows; ++row)
            for (int column = 0; column < datakit::kGlyphColumns; ++column) {
                if ((rows[row] >> (datakit::kGlyphColumns - 1 - column) & 1) == 0) continue;
                const int x0 = left + i * kAdvance + column * kCell, y0 = top + row * kCell;
                // Gold running from pale at the top of the word to deep at its foot.
                c.Rect(x0 + 1, y0 + 1, kCell, kCell, {30, 10, 0}, {30, 10, 0});  // drop shadow
                // The face is one pixel smaller than the cell and the shadow is offset by one, so
                // a dark edge shows on its right and bottom. Each cell's gradient starts at row /
                // 6 and ends at (row + 1) / 7, toward two different golds.
                c.Rect(x0, y0, kCell - 1, kCell - 1, Mix({255, 236, 150}, {200, 130, 20}, row / 6.0),
                       Mix({255, 236, 150}, {170, 100, 10}, (row + 1) / 7.0));
            }
    }
    return c;
}

Canvas DrawPanel() {
    Canvas c(kPanelSize, kPanelSize);
    for (int y = 0; y < kPanelSize; ++y)
        for (int x = 0; x < kPanelSize; ++x) {
            // Planks 32 pixels high with a darker seam and a grain that runs along them.
            const double seam = (y % 32 == 0) ? 0.55 : 1.0;
            // Rows 0, 32, 64 and 96 are the seams. Each plank shifts its sine by its own Grain(0,
            // y / 32, 7), and a small per-pixel grain adds noise.
            const double grain = 0.8 + 0.25 * std::sin(x * 0.15 + 3 * Grain(0, y / 32, 7) + std::sin(y * 0.9) * 0.6) +
                                 0.1 * Grain(x, y, 8);
            c.Put(x, y, Scale({92, 64, 40}, seam * grain));
        }
    return c;
}

// ---- Items ----------------------------------------------------------------------------

Canvas DrawItem(int number) {
    // Coordinates are fixed for the 48 x 48 canvas; numbers other than 1 to 3 draw the shield.
    Canvas c(kItemSize, kItemSize);
    switch (number) {
        case 1:  // sword
            c.Line(12, 36, 36, 8, 5, {200, 206, 220});
            c.Line(14, 34, 36, 8, 1.5, {250, 252, 255});
            c.Line(8, 28, 20, 40, 4, {150, 110, 30});
            c.Line(6, 42, 13, 35, 4, {90, 50, 20});
            c.Ball(6, 42, 3, 3, {240, 200, 80}, {150, 100, 20});
            break;
        case 2:  // potion
            c.Ball(24, 30, 13, 13, {255, 110, 130}, {120, 10, 40});
            c.Rect(20, 8, 8, 12, {200, 220, 230}, {140, 160, 170});
            c.Rect(19, 5, 10, 4, {150, 100, 60}, {100, 60, 30});
            c.Ball(19, 25, 3, 4, {255, 230, 240}, {255, 200, 210});
            break;
        case 3:  // coins
            // Two rows of three: the back row sits 5 pixels right and 8 up, so coin 4 is centred
            // at (29, 24).
            for (int i = 0; i < 6; ++i)
                c.Ball(14 + (i % 3) * 10 + (i / 3) * 5, 32 - (i / 3) * 8, 8, 5, {255, 230, 120}, {170, 120, 20});
            break;
        default:  // round shield
            c.Ball(24, 24, 20, 20, {170, 120, 70}, {80, 50, 25});
            c.Ball(24, 24, 16, 16, {60, 90, 170}, {20, 30, 90});
            c.Ball(24, 24, 5, 5, {230, 230, 240}, {120, 120, 130});
            break;
    }
    return c;
}

// ---- Sprites -------------------------------------------------------------------------------------

// Sprite direction d looks towards angle d x 45 degrees, 0 = down-left as the client counts them.
void Facing(int direction, double* dx, double* dy) {
    // The angle is 135° + d × 45°, with dy halved to flatten the circle: direction 0 gives (-0.71,
    // 0.35), left and down the screen, and direction 2 gives (-0.71, -0.35).
    const double angle = kPi * 0.75 + direction * kPi / 4;
    *dx = std::cos(angle);
    *dy = std::sin(angle) * 0.5;
}

void Eyes(Canvas& c, double cx, double cy, double spread, int direction, Colour colour) {
    double dx, dy;
    Facing(direction, &dx, &dy);
    // With dy below -0.2, only directions 2, 3 and 4 (dy -0.35, -0.5 and -0.35) skip the eyes.
    if (dy < -0.2) return;  // facing away
    // The pair moves 6 pixels times dx and 4 pixels times dy toward the facing side.
    for (int side : {-1, 1}) c.Ball(cx + dx * 6 + side * spread, cy + dy * 4, 2.2, 2.6, colour, Scale(colour, 0.6));
}

// The figure stands with its feet near the bottom of the canvas, which is where the client puts the
// tile's centre.
Canvas DrawSlime(int direction, int frame, bool attacking) {
    Canvas c(kSpriteWidth, kSpriteHeight);
    // Walking squashes over a 4-frame sine and attacking over a 6-frame one. Attack frames 1 and 2
    // widen and flatten the slime, and frames 4 and 5 make it narrow and tall.
    const double squash = attacking ? 0.35 * std::sin(frame * kPi / 3) : 0.18 * std::sin(frame * kPi / 2);
    double dx, dy;
    Facing(direction, &dx, &dy);
    const double lunge = attacking ? 6 * std::sin(frame * kPi / 3) : 0;
    const double rx = 18 * (1 + squash), ry = 14 * (1 - squash);
    // The body ball is centred at base - ry, so its bottom rests on row 66 however tall it is;
    // lunge moves it toward the facing direction.
    const double cx = 32 + dx * lunge, base = 66 + dy * lunge;
    c.Ball(cx, base - ry, rx, ry, {150, 240, 120}, {30, 110, 40});
    c.Ball(cx - rx * 0.35, base - ry * 1.5, rx * 0.2, ry * 0.18, {240, 255, 230}, {200, 240, 190});
    Eyes(c, cx, base - ry * 1.1, 6, direction, {20, 30, 10});
    return c;
}

Canvas DrawBat(int direction, int frame, bool attacking) {
    Canvas c(kSpriteWidth, kSpriteHeight);
    double dx, dy;
    Facing(direction, &dx, &dy);
    // Over the 4 walk frames flap runs 0, 1, 0, -1. The wing tips rise by 14 × flap while the body
    // drops by 3 × flap.
    const double flap = std::sin(frame * kPi / 2);
    const double cx = 32 + (attacking ? dx * 8 * std::sin(frame * kPi / 3) : 0);
    const double cy = 30 + 3 * flap;
    const Colour wing{70, 40, 80}, tip{40, 20, 50};
    for (int side : {-1, 1}) {
        const double tipX = cx + side * 28, tipY = cy - 14 * flap;
        // Three struts per wing are 3 pixels apart at the body and 6 at the tip, shading toward
        // the tip colour.
        for (int k = 0; k < 3; ++k) c.Line(cx + side * 4, cy - 2 + k * 3, tipX, tipY + k * 6, 3, Mix(wing, tip, k / 2.0));
    }
    c.Ball(cx, cy, 8, 9, {120, 80, 110}, {50, 30, 50});
    for (int side : {-1, 1}) c.Line(cx + side * 4, cy - 7, cx + side * 6, cy - 14, 2, {90, 60, 90});
    Eyes(c, cx, cy - 2, 3, direction, {255, 60, 40});
    // The shadow stays at (32, 68) while the bat moves.
    c.Ball(32, 68, 9, 2.5, {20, 16, 24}, {20, 16, 24});  // shadow on the ground
    return c;
}

Canvas DrawWisp(int direction, int frame, bool attacking) {
    Canvas c(kSpriteWidth, kSpriteHeight);
    const double bob = 4 * std::sin(frame * kPi / 2);
    const double glow = attacking ? 1.0 + 0.4 * std::sin(frame * kPi / 3) : 1.0;
    const double cx = 32, cy = 34 + bob;
    // The largest ring is drawn first, so the smaller and paler rings lie on top.
    for (int ring = 3; ring >= 0; --ring)
        c.Ball(cx, cy, (8 + ring * 4) * glow, (8 + ring * 4) * glow,
               Mix({230, 250, 255}, {40, 90, 200}, ring / 3.0), Mix({160, 210, 255}, {20, 40, 120}, ring / 3.0));
    Eyes(c, cx, cy, 4, direction, {20, 40, 90});
    return c;
}

// The player figure: legs swinging while walking, body, head, arms.
Canvas DrawFigure(int direction, double stride, double breath, Colour tunic) {
    Canvas c(kSpriteWidth, kSpriteHeight);
    double dx, dy;
    Facing(direction, &dx, &dy);
    // stride in -1..1 swings each foot by up to 6 pixels, scaled by dx; for directions 3 and 7,
    // where dx is 0, the legs do not swing.
    const double swing = 6 * stride;
    const Colour skin{236, 190, 150}, trousers{60, 50, 40};
    c.Line(30 - dx * 2, 50, 29 - swing * dx, 68, 4, trousers);
    c.Line(34 - dx * 2, 50, 35 + swing * dx, 68, 4, trousers);
    // breath raises the tunic's top and lengthens it by the same amount, so its bottom stays at
    // row 52.
    c.Rect(24, 28 - int(breath), 16, 24 + int(breath), Scale(tunic, 1.2), Scale(tunic, 0.7));
    c.Line(24, 30, 22 + swing * dx * 0.6, 46, 3, tunic);
    c.Line(40, 30, 42 - swing * dx * 0.6, 46, 3, tunic);
    c.Ball(32 + dx * 2, 20 - breath, 7, 8, skin, Scale(skin, 0.7));
    Eyes(c, 32 + dx * 2, 20 - breath, 2.5, direction, {30, 30, 60});
    return c;
}

using SpriteDrawing = Canvas (*)(int direction, int frame, bool attacking);

struct Animation {
    const char* name;  // sprite names are name + "DIR" + direction
    int frames;
    bool loops;
};

bool AddSprite(std::vector<art::ArchiveRecord>* records, const std::string& name, const std::vector<Canvas>& frames,
               bool loops, std::string* error) {
    // The sprite size comes from the first frame, so frames must not be empty; BuildSpriteRecord
    // rejects any frame of another size.
    art::Sprite sprite{static_cast<uint32_t>(frames.front().width), static_cast<uint32_t>(frames.front().height), {}};
    for (const Canvas& frame : frames) sprite.frames.push_back(frame.Pixels());
    // Each sprite gets default frame references with a rate of 1.
    return art::MakeSpriteRecords(name, sprite, art::DefaultFrameReference(frames.size(), 1, loops), records, error);
}

bool SaveArchive(const std::string& installation, int first, int second, const char* what,
                 const std::vector<art::ArchiveRecord>& records, size_t frames, std::string* error) {
    char relative[64];
    std::snprintf(relative, sizeof relative, art::kSpriteArchivePathFormat, first, second);
    const std::string path = platform::NativePathIn(installation, relative);
    if (!platform::MakeDirectories(path.substr(0, path.rfind('/')))) {
        *error = "cannot create the folder of " + path;
        return false;
    }
    if (!art::WriteArchive(path, records, error)) return false;
    // Each sprite adds two records, its picture and its frame references, hence the halving.
    std::printf("datakit:   sprites %d/%d, %s (%zu sprites, %zu frames)\n", first, second, what, records.size() / 2, frames);
    return true;
}

struct Creature {
    int number;  // the creature type, the archive's second number
    const char* what;
    SpriteDrawing draw;
};
// Each creature becomes sprite archive 0/number.
constexpr Creature kCreatures[] = {
    {101, "slime", &DrawSlime},
    {102, "bat", &DrawBat},
    {103, "wisp", &DrawWisp},
};
constexpr Animation kCreatureAnimations[] = {{"walk", 4, true}, {"attack", 6, false}};

bool WriteCreature(const std::string& installation, const Creature& creature, std::string* error) {
    std::vector<art::ArchiveRecord> records;
    size_t frameCount = 0;
    for (const Animation& animation : kCreatureAnimations)
        for (int direction = 0; direction < kDirections; ++direction) {
            std::vector<Canvas> frames;
            for (int f = 0; f < animation.frames; ++f)
                frames.push_back(creature.draw(direction, f, std::string(animation.name) == "attack"));
            frameCount += frames.size();
            // Names run from walkDIR0 to attackDIR7, giving 16 sprites and 4 × 8 + 6 × 8 = 80
            // frames per creature.
            if (!AddSprite(&records, animation.name + std::string("DIR") + std::to_string(direction), frames,
                           animation.loops, error))
                return false;
        }
    return SaveArchive(installation, 0, creature.number, creature.what, records, frameCount, error);
}

// Body sprites 1 and 2 (gender 0 and 1) with the named animations a character starts with.
bool WriteFigure(const std::string& installation, int number, Colour tunic, std::string* error) {
    // Four animations in 8 directions give 32 sprites of (4 + 8 + 2 + 2) × 8 = 128 frames.
    const Animation animations[] = {{"stand", 4, true}, {"walk", 8, true}, {"stand2walk", 2, false}, {"walk2stand", 2, false}};
    std::vector<art::ArchiveRecord> records;
    size_t frameCount = 0;
    for (const Animation& animation : animations)
        for (int direction = 0; direction < kDirections; ++direction) {
            const std::string name = animation.name;
            std::vector<Canvas> frames;
            for (int f = 0; f < animation.frames; ++f) {
                double stride = 0, breath = 0;
                // stand breathes with breath 0, 1, 0, 1 and walk takes one full sine step over its
                // 8 frames. The transitions use strides 0.4, 0.8 and then 0.4, 0.
                if (name == "stand") breath = f % 2;
                if (name == "walk") stride = std::sin(f * 2 * kPi / animation.frames);
                if (name == "stand2walk") stride = 0.4 * (f + 1);
                if (name == "walk2stand") stride = 0.4 * (animation.frames - f - 1);
                // Each 64 x 72 figure is placed on the 256 x 192 figure canvas with its feet at
                // (128, 170).
                frames.push_back(OnFigureCanvas(DrawFigure(direction, stride, breath, tunic)));
            }
            frameCount += frames.size();
            if (!AddSprite(&records, name + "DIR" + std::to_string(direction), frames, animation.loops, error)) return false;
        }
    return SaveArchive(installation, 0, number, number == 1 ? "player figure" : "player figure, second look", records,
                       frameCount, error);
}

bool WriteArt(const datakit::DemoPaths& paths, std::string* error) {
    const std::string& root = paths.installation;
    // The || chain stops at the first failure, keeping the message SavePicture left in *error.
    if (!SavePicture(root, kMenuGroup, kBackgroundPicture, DrawBackground(), "main-menu background", error) ||
        !SavePicture(root, kMenuGroup, kTitlePicture, DrawTitle(), "main-menu title", error) ||
        !SavePicture(root, kMenuGroup, kPanelPicture, DrawPanel(), "panel texture", error))
        return false;
    // The floors are the world art's (world_art.cpp), beside the walls they are drawn with.
    const char* items[] = {"sword", "potion", "coins", "shield"};
    // Item numbers 1 to 4 match DrawItem's cases and index the names at number - 1.
    for (int number = 1; number <= 4; ++number)
        if (!SavePicture(root, kItemGroup, number, DrawItem(number), items[number - 1], error)) return false;
    // Figures 1 and 2 differ only in tunic colour.
    if (!WriteFigure(root, 1, {60, 90, 170}, error) || !WriteFigure(root, 2, {150, 50, 70}, error)) return false;
    for (const Creature& creature : kCreatures)
        if (!WriteCreature(root, creature, error)) return false;
    return true;
}

}  // namespace

// Registered during static initialisation with order 20; datakit_main runs the writers in
// ascending order.
QUORIN_DEMO_WRITER(art, 20, &WriteArt);
