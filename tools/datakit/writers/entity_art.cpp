// What the village's entities are drawn from, beside the figure's plain animations (art.cpp): the
// figure's animations per weapon suffix with the weapon in hand, the fighting, dying and laughing
// animations the village's messages ask for, a creature sheet for every body of the body table
// (walk, attack and death columns, one row per direction; the death columns are the corpses), and
// the ethereal gate's eight frames.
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

namespace datakit {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSpriteWidth = 64, kSpriteHeight = 72;
constexpr int kDirections = 8;
constexpr int kFigureArchive = 1;  // the frame references the client reads are those of archive 0/1
constexpr int kCreatureGroup = 4, kGateGroup = 10, kGatePicture = 100;
constexpr int kBodyCount = 7, kBodySide = 64;
constexpr int kWalkColumns = 4, kAttackColumns = 3, kDeathColumns = 3;
constexpr int kGateFrames = 8, kGateWidth = 96, kGateHeight = 128;

void Facing(int direction, double* dx, double* dy) {
    const double angle = kPi * 0.75 + direction * kPi / 4;
    *dx = std::cos(angle);
    *dy = std::sin(angle) * 0.5;
}

struct Pose {
    double stride = 0;  // legs apart, -1..1
    double breath = 0;
    double reach = 0;   // the weapon arm forward, 0..1
    double kick = 0;    // a leg raised, 0..1
    double fall = 0;    // lying down, 0..1
    double bend = 0;    // bent over laughing, 0..1
};

void Weapon(Canvas& c, const std::string& suffix, double hx, double hy, double dx, double reach) {
    const Colour steel{200, 205, 215}, wood{130, 90, 50};
    const double tip = 18 + 10 * reach;
    if (suffix == "SW") c.Line(hx, hy, hx + dx * tip, hy - 16 + 8 * reach, 2, steel);
    if (suffix == "TH") {
        c.Line(hx, hy + 6, hx + dx * tip, hy - 20 + 10 * reach, 2, wood);
        c.Ball(hx + dx * tip, hy - 20 + 10 * reach, 5, 4, steel, Scale(steel, 0.6));
    }
    if (suffix == "BO") {
        for (int k = 0; k < 8; ++k) {
            const double a = -kPi / 2 + k * kPi / 7;
            c.Put(static_cast<int>(hx + 4 + std::cos(a) * 6), static_cast<int>(hy + std::sin(a) * 14), wood);
        }
    }
    if (suffix == "KD") {
        c.Line(hx, hy, hx + dx * tip, hy - 14 + 8 * reach, 2, steel);
        c.Ball(hx - 14 - dx * 2, hy + 2, 7, 9, {170, 40, 40}, {90, 20, 20});
    }
}

Canvas DrawFigure(int direction, const Pose& p, const std::string& suffix, Colour tunic) {
    Canvas c(kSpriteWidth, kSpriteHeight);
    double dx, dy;
    Facing(direction, &dx, &dy);
    const Colour skin{236, 190, 150}, trousers{60, 50, 40};
    if (p.fall > 0) {
        // Lying on the ground, sinking as it falls.
        const double y = 50 + 14 * p.fall;
        c.Rect(14, static_cast<int>(y) - 6, 34, 10, Scale(tunic, 1.1), Scale(tunic, 0.6));
        c.Ball(50, y - 2, 6, 6, skin, Scale(skin, 0.7));
        c.Line(14, y, 6, y + 3, 4, trousers);
        return c;
    }
    const double swing = 6 * p.stride, bend = 8 * p.bend;
    c.Line(30 - dx * 2, 50, 29 - swing * dx, 68 - 10 * p.kick, 4, trousers);
    c.Line(34 - dx * 2, 50, 35 + swing * dx + dx * 10 * p.kick, 68 - 14 * p.kick, 4, trousers);
    c.Rect(24, 28 - static_cast<int>(p.breath) + static_cast<int>(bend), 16, 24 + static_cast<int>(p.breath), Scale(tunic, 1.2),
           Scale(tunic, 0.7));
    const double handX = 42 + dx * 8 * p.reach, handY = 46 - 10 * p.reach + bend;
    c.Line(24, 30 + bend, 22 + swing * dx * 0.6, 46 + bend, 3, tunic);
    c.Line(40, 30 + bend, handX, handY, 3, tunic);
    Weapon(c, suffix, handX, handY, dx >= 0 ? 1 : -1, p.reach);
    c.Ball(32 + dx * 2, 20 - p.breath + bend * 1.5, 7, 8, skin, Scale(skin, 0.7));
    return c;
}

struct Animation {
    const char* name;
    int frames;
    bool loops;
    Pose (*pose)(int frame, int frames);
};

constexpr Animation kAnimations[] = {
    {"stand", 4, true, [](int f, int) { Pose p; p.breath = f % 2; return p; }},
    {"walk", 8, true, [](int f, int n) { Pose p; p.stride = std::sin(f * 2 * kPi / n); return p; }},
    {"stand2walk", 2, false, [](int f, int) { Pose p; p.stride = 0.4 * (f + 1); return p; }},
    {"walk2stand", 2, false, [](int f, int n) { Pose p; p.stride = 0.4 * (n - f - 1); return p; }},
    {"stand2combat", 2, false, [](int f, int) { Pose p; p.reach = 0.2 * (f + 1); return p; }},
    {"combat2stand", 2, false, [](int f, int) { Pose p; p.reach = 0.2 * (1 - f); return p; }},
    {"punch", 4, false, [](int f, int) { Pose p; p.reach = std::sin(f * kPi / 3); return p; }},
    {"kick", 4, false, [](int f, int) { Pose p; p.kick = std::sin(f * kPi / 3); p.reach = 0.3; return p; }},
    {"death1", 4, false, [](int f, int n) { Pose p; p.fall = (f + 1.0) / n; return p; }},
    {"death2", 4, false, [](int f, int n) { Pose p; p.fall = (f + 1.0) / n; p.stride = 0.5; return p; }},
    {"resurrect1", 3, false, [](int f, int n) { Pose p; p.fall = 1.0 - (f + 1.0) / n; return p; }},
    {"resurrect2", 3, false, [](int f, int n) { Pose p; p.fall = 1.0 - (f + 1.0) / n; return p; }},
    {"laugh1", 4, false, [](int f, int) { Pose p; p.bend = f % 2; return p; }},
};
constexpr bool IsWalkingSet(const char* name) {
    return name[0] == 's' ? (name[5] == '\0' || (name[5] == '2' && name[6] == 'w')) : name[0] == 'w';
}

bool WriteFigureSuffixes(const std::string& installation, std::string* error) {
    // The plain ("") walking set is art.cpp's; every suffix gets everything, "" the rest.
    const char* suffixes[] = {"", "SW", "TH", "KD", "BO"};
    std::vector<art::ArchiveRecord> records;
    size_t frameCount = 0;
    for (const char* suffix : suffixes) {
        for (const Animation& animation : kAnimations) {
            if (suffix[0] == '\0' && IsWalkingSet(animation.name)) continue;
            for (int direction = 0; direction < kDirections; ++direction) {
                art::Sprite sprite{kFigureCanvasWidth, kFigureCanvasHeight, {}};
                for (int f = 0; f < animation.frames; ++f)
                    sprite.frames.push_back(
                        OnFigureCanvas(DrawFigure(direction, animation.pose(f, animation.frames), suffix, {60, 90, 170}))
                            .Pixels());
                frameCount += sprite.frames.size();
                const std::string name = animation.name + std::string(suffix) + "DIR" + std::to_string(direction);
                if (!art::MakeSpriteRecords(name, sprite, art::DefaultFrameReference(sprite.frames.size(), 10, animation.loops),
                                            &records, error))
                    return false;
            }
        }
    }
    char relative[64];
    std::snprintf(relative, sizeof relative, art::kSpriteArchivePathFormat, 0, kFigureArchive);
    if (!art::AddArchiveRecords(platform::NativePathIn(installation, relative), records, error)) return false;
    std::printf("datakit:   sprites 0/%d, the figure's weapons, fights, deaths and laughs (%zu sprites, %zu frames)\n",
                kFigureArchive, records.size() / 2, frameCount);
    return true;
}

// One body's sheet: columns walk, attack, death; one row per direction.
Canvas DrawSheet(int body) {
    const int columns = kWalkColumns + kAttackColumns + kDeathColumns;
    Canvas c(columns * kBodySide, kDirections * kBodySide);
    const Colour colours[kBodyCount] = {{150, 130, 110}, {120, 120, 130}, {230, 225, 200}, {90, 150, 70},
                                        {170, 120, 80},  {255, 120, 40},  {200, 200, 220}};
    const Colour colour = colours[(body - 1) % kBodyCount];
    for (int row = 0; row < kDirections; ++row) {
        double dx, dy;
        Facing(row, &dx, &dy);
        for (int column = 0; column < columns; ++column) {
            const int x0 = column * kBodySide, y0 = row * kBodySide;
            const bool attack = column >= kWalkColumns && column < kWalkColumns + kAttackColumns;
            const int death = column - kWalkColumns - kAttackColumns;
            const double step = std::sin(column * kPi / 2);
            const double lunge = attack ? 8 * std::sin((column - kWalkColumns + 1) * kPi / 4) : 0;
            double cx = x0 + 32 + dx * lunge, cy = y0 + 40 + dy * lunge;
            double rx = 16, ry = 12;
            if (death >= 0) {
                ry = 12 - 3.5 * (death + 1);
                cy = y0 + 56 - ry;
                rx = 18 + 2 * death;
            }
            c.Ball(cx, cy, rx, ry, colour, Scale(colour, 0.5));
            if (death < 0) {
                for (int leg = -1; leg <= 1; leg += 2)
                    c.Line(cx + leg * 8, cy + 8, cx + leg * 9 + step * 3 * leg, y0 + 60, 3, Scale(colour, 0.6));
                c.Ball(cx + dx * 14, cy - 6 + dy * 8, 6, 6, Scale(colour, 1.2), Scale(colour, 0.6));
            }
        }
    }
    return c;
}

Canvas DrawGate() {
    Canvas c(kGateFrames * kGateWidth, kGateHeight);
    for (int f = 0; f < kGateFrames; ++f) {
        const double cx = f * kGateWidth + 48.0, cy = 64;
        for (int ring = 4; ring >= 0; --ring) {
            const double wobble = 3 * std::sin((f + ring) * kPi / 4);
            c.Ball(cx, cy, 14 + ring * 7 + wobble, 30 + ring * 7 - wobble, Mix({220, 240, 255}, {60, 40, 160}, ring / 4.0),
                   Mix({150, 200, 255}, {30, 20, 90}, ring / 4.0));
        }
    }
    return c;
}

bool WriteEntityArt(const DemoPaths& paths, std::string* error) {
    const std::string& root = paths.installation;
    if (!WriteFigureSuffixes(root, error)) return false;
    for (int body = 1; body <= kBodyCount; ++body)
        if (!SavePicture(root, kCreatureGroup, body, DrawSheet(body), "creature sheet", error)) return false;
    return SavePicture(root, kGateGroup, kGatePicture, DrawGate(), "ethereal gate", error);
}

}  // namespace
}  // namespace datakit

QUORIN_DEMO_WRITER(entity_art, 21, &datakit::WriteEntityArt);
