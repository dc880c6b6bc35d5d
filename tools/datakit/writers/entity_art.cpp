// What the village's entities are drawn from, beside the figure's plain animations (art.cpp): the
// figure's animations per weapon suffix, the fighting, dying and laughing animations the village's
// messages ask for, the worn pieces of every item that can be worn (one sprite archive per item in
// its slot's layer, a sprite for every animation of the body), and the decorations' standards and
// glows. The creature sheets and the gate are the world writer's.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "art/archive_edit.h"
#include "art/art_layout.h"
#include "art/sprite_archive.h"
#include "canvas.h"
#include "data/objects_file.h"
#include "datakit.h"
#include "platform/paths.h"

namespace datakit {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSpriteWidth = 64, kSpriteHeight = 72;
constexpr int kDirections = 8;
constexpr int kFigureArchive = 1;  // the frame references the client reads are those of archive 0/1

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
    bool armSwing = false;  // the free arm swings with the stride (the plain walking set)
};

// Where the parts of a figure are in one pose and direction, so that the worn pieces drawn on
// their own canvases fall exactly on the body.
struct Joints {
    double dx = 0, dy = 0;
    double hipLeftX = 0, hipRightX = 0, hipY = 50;
    double footLeftX = 0, footLeftY = 0, footRightX = 0, footRightY = 0;
    int torsoTop = 0, torsoHeight = 0;
    double shoulderY = 0;
    double handX = 0, handY = 0;        // the weapon hand
    double offHandX = 0, offHandY = 0;  // the other one
    double headX = 0, headY = 0;
    bool lying = false;
    double groundY = 0;  // lying: the body's line
};

Joints JointsOf(int direction, const Pose& p) {
    Joints j;
    Facing(direction, &j.dx, &j.dy);
    if (p.fall > 0) {
        j.lying = true;
        j.groundY = 50 + 14 * p.fall;
        return j;
    }
    const double swing = 6 * p.stride, bend = 8 * p.bend;
    j.hipLeftX = 30 - j.dx * 2;
    j.hipRightX = 34 - j.dx * 2;
    j.footLeftX = 29 - swing * j.dx;
    j.footLeftY = 68 - 10 * p.kick;
    j.footRightX = 35 + swing * j.dx + j.dx * 10 * p.kick;
    j.footRightY = 68 - 14 * p.kick;
    j.torsoTop = 28 - static_cast<int>(p.breath) + static_cast<int>(bend);
    j.torsoHeight = 24 + static_cast<int>(p.breath);
    j.shoulderY = 30 + bend;
    j.handX = 42 + j.dx * 8 * p.reach - (p.armSwing ? swing * j.dx * 0.6 : 0);
    j.handY = 46 - 10 * p.reach + bend;
    j.offHandX = 22 + swing * j.dx * 0.6;
    j.offHandY = 46 + bend;
    j.headX = 32 + j.dx * 2;
    j.headY = 20 - p.breath + bend * 1.5;
    return j;
}

Canvas DrawFigure(int direction, const Pose& p, Colour tunic) {
    Canvas c(kSpriteWidth, kSpriteHeight);
    const Joints j = JointsOf(direction, p);
    const Colour skin{236, 190, 150}, trousers{60, 50, 40};
    if (j.lying) {
        // Lying on the ground, sinking as it falls.
        const double y = j.groundY;
        c.Rect(14, static_cast<int>(y) - 6, 34, 10, Scale(tunic, 1.1), Scale(tunic, 0.6));
        c.Ball(50, y - 2, 6, 6, skin, Scale(skin, 0.7));
        c.Line(14, y, 6, y + 3, 4, trousers);
        return c;
    }
    c.Line(j.hipLeftX, j.hipY, j.footLeftX, j.footLeftY, 4, trousers);
    c.Line(j.hipRightX, j.hipY, j.footRightX, j.footRightY, 4, trousers);
    c.Rect(24, j.torsoTop, 16, j.torsoHeight, Scale(tunic, 1.2), Scale(tunic, 0.7));
    c.Line(24, j.shoulderY, j.offHandX, j.offHandY, 3, tunic);
    c.Line(40, j.shoulderY, j.handX, j.handY, 3, tunic);
    c.Ball(j.headX, j.headY, 7, 8, skin, Scale(skin, 0.7));
    return c;
}

// ---- Worn pieces: each item that can be worn gets its own sprite archive in the layer the world
// draws its slot from, with a sprite for every animation name of the body, drawn over the body's
// pose on a transparent canvas.

enum class Piece { kWeapon, kShield, kArmour, kHelmet, kGloves, kBoots };
constexpr int kGloveArchive = 1, kBootArchive = 1, kArmourArchive = 2, kWeaponArchive = 3, kHelmetArchive = 5,
              kShieldArchive = 6;

// The slot an item type is worn in, from its type code; false for things nobody wears.
bool PieceOf(const client::data::ItemType& item, Piece* piece) {
    namespace code = client::data::item_code;
    switch (item.typeCode) {
        case code::kWeapon: *piece = Piece::kWeapon; return true;
        case code::kBlocksCritical: *piece = Piece::kShield; return true;
        case code::kBlocks: *piece = Piece::kArmour; return true;
        case code::kShieldsLine:
        case code::kHelmet: *piece = Piece::kHelmet; return true;
        case code::kGloves: *piece = Piece::kGloves; return true;
        case 2:
        case code::kRedAura: *piece = Piece::kBoots; return true;
        default: return false;
    }
}

int ArchiveOf(Piece piece) {
    switch (piece) {
        case Piece::kWeapon: return kWeaponArchive;
        case Piece::kShield: return kShieldArchive;
        case Piece::kArmour: return kArmourArchive;
        case Piece::kHelmet: return kHelmetArchive;
        case Piece::kGloves: return kGloveArchive;
        case Piece::kBoots: return kBootArchive;
    }
    return kArmourArchive;
}

// The weapon suffix a weapon item gives the figure's animation names.
const char* SuffixOfWeapon(const client::data::ItemType& item) {
    if (item.weaponClass >= 1 && item.weaponClass <= 3) return item.twoHanded ? "TH" : "SW";
    if (item.weaponClass == 5) return "BO";
    return "";
}

// The material a piece looks made of, read from the first word of its name.
Colour MaterialOf(const std::string& name, Piece piece) {
    struct Material {
        const char* word;
        Colour colour;
    };
    static const Material kMaterials[] = {
        {"Leather", {140, 95, 55}}, {"Chain", {165, 170, 180}}, {"Plate", {215, 220, 230}}, {"Iron", {150, 155, 165}},
        {"Crimson", {190, 40, 45}}, {"Hooded", {60, 110, 70}},  {"Kite", {40, 70, 160}},    {"Buckler", {150, 110, 60}},
    };
    for (const Material& m : kMaterials)
        if (name.rfind(m.word, 0) == 0) return m.colour;
    return piece == Piece::kWeapon ? Colour{200, 205, 215} : Colour{120, 120, 120};
}

void DrawWeapon(Canvas& c, const client::data::ItemType& item, const Joints& j, const Pose& p, Colour steel) {
    const Colour wood{130, 90, 50};
    const double side = j.dx >= 0 ? 1 : -1;
    if (j.lying) {
        c.Line(20, j.groundY + 6, 44, j.groundY + 8, 2, item.weaponClass == 5 ? wood : steel);
        return;
    }
    const double hx = j.handX, hy = j.handY, tip = (item.weaponClass == 1 ? 14 : 18) + 10 * p.reach;
    if (item.weaponClass == 5) {
        for (int k = 0; k < 8; ++k) {
            const double a = -kPi / 2 + k * kPi / 7;
            c.Line(hx + 4 + std::cos(a) * 6, hy + std::sin(a) * 14, hx + 4 + std::cos(a + kPi / 7) * 6,
                   hy + std::sin(a + kPi / 7) * 14, 2, wood);
        }
        c.Line(hx + 4, hy - 14, hx + 4, hy + 14, 1, {230, 230, 210});
    } else if (item.weaponClass == 4) {
        c.Line(hx - side * 6, hy + 10, hx + side * tip, hy - 24 + 8 * p.reach, 2, wood);
        c.Ball(hx + side * tip, hy - 24 + 8 * p.reach, 2, 4, steel, Scale(steel, 0.6));
    } else if (item.twoHanded) {
        c.Line(hx, hy + 6, hx + side * tip, hy - 20 + 10 * p.reach, 2, wood);
        c.Ball(hx + side * tip, hy - 20 + 10 * p.reach, 5, 4, steel, Scale(steel, 0.6));
    } else {
        c.Line(hx, hy, hx + side * tip, hy - 16 + 8 * p.reach, 2, steel);
        c.Line(hx - 3, hy - 1, hx + 3, hy + 1, 2, {120, 90, 40});  // the guard
    }
}

Canvas DrawPiece(Piece piece, const client::data::ItemType& item, int direction, const Pose& p) {
    Canvas c(kSpriteWidth, kSpriteHeight);
    const Joints j = JointsOf(direction, p);
    const Colour colour = MaterialOf(item.name, piece);
    const Colour dark = Scale(colour, 0.6);
    switch (piece) {
        case Piece::kWeapon: DrawWeapon(c, item, j, p, colour); break;
        case Piece::kShield:
            if (j.lying)
                c.Ball(46, j.groundY + 4, 8, 4, colour, dark);
            else
                c.Ball(j.offHandX - 3 - j.dx * 2, j.offHandY - 4, 7, 9, colour, dark);
            break;
        case Piece::kArmour:
            if (j.lying) {
                c.Rect(13, static_cast<int>(j.groundY) - 7, 30, 12, colour, dark);
            } else {
                c.Rect(23, j.torsoTop - 1, 18, j.torsoHeight - 4, Scale(colour, 1.1), dark);
                c.Line(24, j.shoulderY, (24 + j.offHandX) / 2, (j.shoulderY + j.offHandY) / 2, 4, colour);
                c.Line(40, j.shoulderY, (40 + j.handX) / 2, (j.shoulderY + j.handY) / 2, 4, colour);
                if (item.hood) c.Ball(j.headX - j.dx * 2, j.headY - 2, 8, 8, colour, dark);
            }
            break;
        case Piece::kHelmet:
            if (j.lying)
                c.Ball(50, j.groundY - 5, 6, 3, colour, dark);
            else
                c.Ball(j.headX, j.headY - 4, 8, 5, Scale(colour, 1.2), dark);
            break;
        case Piece::kGloves:
            if (!j.lying) {
                c.Ball(j.handX, j.handY, 3, 3, colour, dark);
                c.Ball(j.offHandX, j.offHandY, 3, 3, colour, dark);
            }
            break;
        case Piece::kBoots:
            if (j.lying) {
                c.Ball(6, j.groundY + 3, 3, 3, colour, dark);
            } else {
                c.Line(j.footLeftX, j.footLeftY - 6, j.footLeftX, j.footLeftY, 5, colour);
                c.Line(j.footRightX, j.footRightY - 6, j.footRightX, j.footRightY, 5, colour);
            }
            break;
    }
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
// The plain walking set is art.cpp's figure, whose free arm swings with its stride.
Pose PoseOf(const Animation& animation, const char* suffix, int frame) {
    Pose p = animation.pose(frame, animation.frames);
    p.armSwing = suffix[0] == '\0' && IsWalkingSet(animation.name);
    return p;
}

constexpr const char* kSuffixes[] = {"", "SW", "TH", "KD", "BO"};

// Every animation of the given suffixes, each frame drawn by `draw` on the figure's canvas.
template <typename Draw>
bool AddFigureSprites(const std::vector<const char*>& suffixes, bool withPlainWalk, Draw draw,
                      std::vector<art::ArchiveRecord>* records, size_t* frameCount, std::string* error) {
    for (const char* suffix : suffixes) {
        for (const Animation& animation : kAnimations) {
            if (suffix[0] == '\0' && IsWalkingSet(animation.name) && !withPlainWalk) continue;
            for (int direction = 0; direction < kDirections; ++direction) {
                art::Sprite sprite{kFigureCanvasWidth, kFigureCanvasHeight, {}};
                for (int f = 0; f < animation.frames; ++f)
                    sprite.frames.push_back(OnFigureCanvas(draw(direction, PoseOf(animation, suffix, f))).Pixels());
                *frameCount += sprite.frames.size();
                const std::string name = animation.name + std::string(suffix) + "DIR" + std::to_string(direction);
                if (!art::MakeSpriteRecords(name, sprite, art::DefaultFrameReference(sprite.frames.size(), 10, animation.loops),
                                            records, error))
                    return false;
            }
        }
    }
    return true;
}

std::string ArchivePath(const std::string& installation, int first, int second) {
    char relative[64];
    std::snprintf(relative, sizeof relative, art::kSpriteArchivePathFormat, first, second);
    return platform::NativePathIn(installation, relative);
}

bool WriteFigureSuffixes(const std::string& installation, std::string* error) {
    // The plain ("") walking set is art.cpp's; both bodies get every suffix, "" the rest. The body
    // holds nothing in its hands: weapons and shields are worn pieces of their own.
    const Colour tunics[] = {{60, 90, 170}, {150, 50, 70}};
    for (int gender = 0; gender < 2; ++gender) {
        std::vector<art::ArchiveRecord> records;
        size_t frameCount = 0;
        const auto body = [&](int direction, const Pose& p) { return DrawFigure(direction, p, tunics[gender]); };
        if (!AddFigureSprites({std::begin(kSuffixes), std::end(kSuffixes)}, false, body, &records, &frameCount, error))
            return false;
        if (!art::AddArchiveRecords(ArchivePath(installation, 0, kFigureArchive + gender), records, error)) return false;
        std::printf("datakit:   sprites 0/%d, the figure's weapons, fights, deaths and laughs (%zu sprites, %zu frames)\n",
                    kFigureArchive + gender, records.size() / 2, frameCount);
    }
    return true;
}

bool ReadObjects(const std::string& installation, std::vector<client::data::ItemType>* items, std::string* error) {
    const std::string path = platform::NativePathIn(installation, "objects.dat");
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
        *error = "cannot read " + path;
        return false;
    }
    *items = client::data::ParseObjects(bytes);
    if (items->empty()) {
        *error = path + " holds no item types (the game data is written first)";
        return false;
    }
    return true;
}

// The worn pictures of every item type that can be worn, in the archive of its slot. A weapon is
// only ever seen with its own suffix or beside a shield; the other pieces go with every suffix.
bool WriteWornPieces(const std::string& installation, std::string* error) {
    std::vector<client::data::ItemType> items;
    if (!ReadObjects(installation, &items, error)) return false;
    size_t archives = 0, frameCount = 0;
    for (const client::data::ItemType& item : items) {
        Piece piece;
        if (item.wornPicture == 0 || !PieceOf(item, &piece)) continue;
        std::vector<const char*> suffixes{std::begin(kSuffixes), std::end(kSuffixes)};
        if (piece == Piece::kWeapon) suffixes = {SuffixOfWeapon(item), "KD"};
        if (piece == Piece::kShield) suffixes = {"KD"};
        std::vector<art::ArchiveRecord> records;
        const auto draw = [&](int direction, const Pose& p) { return DrawPiece(piece, item, direction, p); };
        if (!AddFigureSprites(suffixes, true, draw, &records, &frameCount, error)) return false;
        const std::string path = ArchivePath(installation, ArchiveOf(piece), item.wornPicture);
        if (!platform::MakeDirectories(path.substr(0, path.rfind('/')))) {
            *error = "cannot create the folder of " + path;
            return false;
        }
        if (!art::WriteArchive(path, records, error)) return false;
        ++archives;
    }
    std::printf("datakit:   sprites of %zu worn pieces (weapons, shields, armour, helmets, gloves, boots; %zu frames)\n",
                archives, frameCount);
    return true;
}

// Decorations are drawn from the wall pictures in cells of the wall size (64 x 128 for pictures
// the wall table does not list). A decoration with a direction is a standard on a pole, one column
// per half-direction (column k turned by (13 - k) eighths of a half turn); its state tints it.
constexpr int kDecorationGroup = 3, kDecorationWidth = 64, kDecorationHeight = 128;
constexpr int kDirectedPictureBase = 431, kDirectedTypes = 7, kDirectedColumns = 14;
constexpr int kGlowPictureBase = 438, kGlowPictures = 2, kGlowColumns = 8, kGlowRows = 3;

Canvas DrawStandard(int type) {
    Canvas c(kDirectedColumns * kDecorationWidth, kDecorationHeight);
    const Colour cloths[kDirectedTypes] = {{200, 40, 40},  {40, 90, 200}, {230, 200, 60}, {60, 150, 70},
                                           {140, 60, 170}, {230, 230, 230}, {40, 40, 40}};
    const Colour cloth = cloths[type], pole{110, 80, 50};
    for (int k = 0; k < kDirectedColumns; ++k) {
        const double x0 = k * kDecorationWidth + 32.0;
        const double angle = (13 - k) * kPi / 8;
        const double across = std::cos(angle) * 22, depth = std::sin(angle) * 8;
        c.Line(x0, 124, x0, 40, 3, pole);
        c.Ball(x0, 38, 3, 3, {220, 190, 90}, {140, 110, 40});
        // The cloth hangs from the pole towards where the standard faces.
        for (int row = 0; row < 30; ++row) {
            const double ripple = 2 * std::sin(row * 0.4 + k);
            c.Line(x0, 46 + row, x0 + across + ripple, 46 + row + depth * 0.5, 1, Scale(cloth, 0.7 + 0.3 * std::cos(angle + row * 0.1)));
        }
        c.Ball(x0, 125, 8, 3, Scale(pole, 0.6), Scale(pole, 0.4));
    }
    return c;
}

// A flickering decoration: a glow drawn additively, growing over 24 frames (8 columns, 3 rows)
// and played back to nothing when it goes.
Canvas DrawGlow(int number) {
    Canvas c(kGlowColumns * kDecorationWidth, kGlowRows * kDecorationHeight);
    const Colour hot = number == 0 ? Colour{255, 200, 90} : Colour{140, 200, 255};
    const Colour cool = number == 0 ? Colour{160, 50, 10} : Colour{20, 40, 140};
    for (int f = 0; f < kGlowColumns * kGlowRows; ++f) {
        const double cx = (f % kGlowColumns) * kDecorationWidth + 32.0, base = (f / kGlowColumns) * kDecorationHeight + 120.0;
        const double grow = (f + 1.0) / (kGlowColumns * kGlowRows);
        const double flicker = 1 + 0.15 * std::sin(f * 1.7);
        for (int ring = 3; ring >= 0; --ring) {
            const double r = (4 + ring * 4) * grow * flicker;
            c.Ball(cx, base - 16 - 20 * grow, r * 0.8, r * 1.3, Mix(hot, cool, ring / 3.0), Mix(Scale(hot, 0.8), cool, ring / 3.0));
        }
    }
    return c;
}

bool WriteDecorations(const std::string& root, std::string* error) {
    for (int type = 0; type < kDirectedTypes; ++type)
        if (!SavePicture(root, kDecorationGroup, kDirectedPictureBase + type, DrawStandard(type), "standard", error)) return false;
    for (int n = 0; n < kGlowPictures; ++n)
        if (!SavePicture(root, kDecorationGroup, kGlowPictureBase + n, DrawGlow(n), "flickering glow", error)) return false;
    return true;
}

bool WriteEntityArt(const DemoPaths& paths, std::string* error) {
    const std::string& root = paths.installation;
    return WriteFigureSuffixes(root, error) && WriteWornPieces(root, error) && WriteDecorations(root, error);
}

}  // namespace
}  // namespace datakit

QUORIN_DEMO_WRITER(entity_art, 21, &datakit::WriteEntityArt);
