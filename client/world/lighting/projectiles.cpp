/*
 * Turns projectile launch messages into flying projectiles and steps them through their
 * table-driven frame sequences. OnMessage builds each projectile, and Dress copies its current
 * frame's image, blend and light from its type's table into the view. Step checks terrain on each
 * change of tile, moves and lifts the projectile, and advances frames at the table's tempo through
 * Advance, which also plays frame sounds. Along the way it switches type, impacts or ends the
 * projectile, then removes every ended entry. Ended projectiles are skipped for the rest of the
 * frame.
 */
#include "world/lighting/projectiles.h"

#include <algorithm>
#include <cmath>

#include "data/game_data.h"
#include "protocol/number_encodings.h"

namespace world::lighting {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Values of a frame's nextRule entry.
constexpr int kRuleNext = 0, kRuleJump = 1, kRuleStay = 2, kRuleSwitchType = 3;
constexpr int kFrames = static_cast<int>(client::data::kFramesPerSequence);
constexpr double kStoreyHeight = 96;

bool FrameInTable(int f) { return f >= 0 && f < kFrames; }

// With no store nothing blocks, while off-map tiles always block. A tile blocks only when its wall
// is known and lacks the walkable flag.
bool TerrainBlocked(const MapStore* store, int x, int y, int level) {
    if (store == nullptr) return false;
    if (!OnMap(x, y)) return true;
    const LevelRecord* r = store->Level(x, y, level);
    if (r == nullptr || r->wallId == 0) return false;
    const client::data::Wall* wall = client::data::WallById(r->wallId);
    return wall != nullptr && (wall->flags & client::data::wall_flag::kWalkable) == 0;
}

}  // namespace

// Record layout: byte 0 carries speed in its low 7 bits, or a repeat when the high bit is set. Two
// packed coordinates follow, then level, angle and type. The last full record is kept across
// messages for later repeats.
bool Projectiles::OnMessage(const uint8_t* payload, size_t length) {
    // The minimum applies to the whole message.
    if (length < kProjectileMessageMinimum) return false;
    size_t at = 0;
    bool made = false;
    while (at < length) {
        const uint8_t* record = payload + at;
        size_t size = 0;
        bool repeat = false;
        if (record[0] & 0x80) {
            // One byte: the previous full record once more, silently.
            if (!havePrevious_) break;
            record = previous_;
            size = previousLength_;
            repeat = true;
            at += 1;
        } else {
            uint32_t x = 0, y = 0;
            size_t sx = 0, sy = 0;
            // Each read gets only the bytes left in the message, and a failed read ends parsing.
            if (!protocol::ReadPacked15(record + 1, length - at - 1, &x, &sx)) break;
            if (!protocol::ReadPacked15(record + 1 + sx, length - at - 1 - sx, &y, &sy)) break;
            size = 1 + sx + sy + 3;
            // The three tail bytes must fit as well.
            if (at + size > length) break;
            std::copy(record, record + size, previous_);
            previousLength_ = size;
            havePrevious_ = true;
            at += size;
        }
        uint32_t x = 0, y = 0;
        size_t sx = 0, sy = 0;
        // Re-read from record, which for a repeat is the stored copy.
        protocol::ReadPacked15(record + 1, size - 1, &x, &sx);
        protocol::ReadPacked15(record + 1 + sx, size - 1 - sx, &y, &sy);
        const uint8_t* tail = record + 1 + sx + sy;
        const int speed = record[0] & 0x7F, level = tail[0], type = tail[2];
        const client::data::Projectile* table = client::data::ProjectileByType(type);
        // A skipped record has already been consumed, so parsing continues with the next one.
        if (table == nullptr || table->tempo <= 0 || level >= kLevelCount || !OnMap(static_cast<int>(x), static_cast<int>(y))) continue;
        Projectile p;
        p.type = type;
        p.view.kind = render::kProjectile;
        p.view.x = p.lastX = static_cast<int>(x);
        p.view.y = p.lastY = static_cast<int>(y);
        p.view.level = level;
        // The angle byte counts 2-degree steps. For example, 45 means 90 degrees: dirX = 0 and
        // dirY = speed / 2, halved for the half-height rows.
        const double angle = tail[1] * 2 * kPi / 180;
        p.dirX = speed * std::cos(angle);
        p.dirY = speed * std::sin(angle) / 2;
        // Repeats fly without frame sounds.
        p.silent = repeat;
        Dress(p);
        list_.push_back(p);
        made = true;
    }
    return made;
}

void Projectiles::Dress(Projectile& p) {
    const client::data::Projectile* table = client::data::ProjectileByType(p.type);
    if (table == nullptr || !FrameInTable(p.frame)) {
        p.ended = true;
        return;
    }
    const size_t f = static_cast<size_t>(p.frame);
    render::EntityView& v = p.view;
    v.imageGroup = table->imageGroup;
    v.look = table->imageNumber;
    v.width = v.height = kProjectileCell;
    v.sourceX = p.frame * kProjectileCell;
    v.sourceY = 0;
    v.liftNow = p.height;
    const int fade = table->fade[f];
    if (fade > 0) {
        // Flag 0x02 selects mode 16 with value 0; otherwise mode 4 uses 255 - fade, so fade 55
        // gives 200.
        v.blendMode = (table->flags & 0x02) ? 16 : 4;
        v.blendValue = (table->flags & 0x02) ? 0 : 255 - fade;
    } else {
        v.blendMode = 1;
        v.blendValue = 0;
    }
    // The table's radius is in hundredths: 150 becomes 1.5.
    v.lightRadius = table->lightRadius[f] / 100.0;
    v.lightRed = table->lightRed[f];
    v.lightGreen = table->lightGreen[f];
    v.lightBlue = table->lightBlue[f];
}

void Projectiles::Impact(Projectile& p) {
    const client::data::Projectile* table = client::data::ProjectileByType(p.type);
    if (table == nullptr || table->impactFrame == 0) {
        p.ended = true;
        return;
    }
    // Impact restarts the frame clock at the impact frame and stops vertical motion.
    p.frame = table->impactFrame;
    p.verticalSpeed = 0;
    p.fraction = 0;
}

void Projectiles::Advance(Projectile& p, int rule, int jump) {
    const client::data::Projectile* table = client::data::ProjectileByType(p.type);
    // Stay keeps the frame and plays no sound.
    if (rule == kRuleStay) return;
    const int next = rule == kRuleJump ? jump : p.frame + 1;
    // The tables hold 128 frames: a frame or jump past them ends the flight rather than reading
    // beyond the table.
    if (!FrameInTable(next)) {
        p.ended = true;
        return;
    }
    p.frame = next;
    // The sound plays only on entering a frame, and only for projectiles that are not silent.
    if (!p.silent && sound_ && table != nullptr && table->sound[static_cast<size_t>(p.frame)] != 0)
        sound_(table->sound[static_cast<size_t>(p.frame)], p.view.x, p.view.y);
}

void Projectiles::Step(double t, const MapStore* store, int viewX, int viewY) {
    for (Projectile& p : list_) {
        if (p.ended) continue;
        const client::data::Projectile* table = client::data::ProjectileByType(p.type);
        if (table == nullptr || !FrameInTable(p.frame)) {
            p.ended = true;
            continue;
        }
        size_t f = static_cast<size_t>(p.frame);
        // Switching restarts at frame 0 of the target type, which must exist and have a positive
        // tempo.
        if (table->nextRule[f] == kRuleSwitchType) {
            const client::data::Projectile* other = client::data::ProjectileByType(table->jumpTarget[f]);
            if (other == nullptr || other->tempo <= 0) {
                p.ended = true;
                continue;
            }
            p.type = table->jumpTarget[f];
            table = other;
            p.frame = 0;
            f = 0;
        }
        // Terrain is checked once per change of tile, and only before the impact frame, so an
        // impacting projectile never impacts again.
        if ((p.view.x != p.lastX || p.view.y != p.lastY) && p.frame < table->impactFrame) {
            p.lastX = p.view.x;
            p.lastY = p.view.y;
            if (TerrainBlocked(store, p.view.x, p.view.y, p.view.level)) {
                Impact(p);
                if (p.ended) continue;
            }
        }
        const size_t nextFrame = std::min<size_t>(f + 1, kFrames - 1);
        // Speed blends this frame's factor with the next one's by fraction; the last frame blends
        // with itself.
        const double v = table->speedFactor[f] + (table->speedFactor[nextFrame] - table->speedFactor[f]) * p.fraction;
        p.view.stepX += t * p.dirX * v * 0.1;
        p.view.stepY += t * p.dirY * v * 0.1;
        p.height += t * p.verticalSpeed * v * 6.4;
        // Going below ground on level 0 impacts, or ends the projectile when there is no impact
        // frame. Rising above the top height always ends it.
        if ((p.height < 0 && p.view.level == 0) || p.height > kProjectileTopHeight) {
            if (table->impactFrame == 0 || p.height > kProjectileTopHeight) {
                p.ended = true;
                continue;
            }
            Impact(p);
            p.height = std::max(0.0, p.height);
        }
        while (p.height >= kStoreyHeight && p.view.level < kLevelCount - 1) p.height -= kStoreyHeight, ++p.view.level;
        while (p.height < 0 && p.view.level > 0) p.height += kStoreyHeight, --p.view.level;
        // Example: tempo 100 advances half a frame per unit of t, while tempo 25 advances two, and
        // the loop below then steps twice.
        p.fraction += 50.0 / table->tempo * t;
        while (p.fraction >= 1 && !p.ended) {
            p.fraction -= 1;
            const size_t at = static_cast<size_t>(p.frame);
            Advance(p, table->nextRule[at], table->jumpTarget[at]);
            // Stay ends this step's loop after one subtraction, so any remaining fraction carries
            // into the next step.
            if (table->nextRule[at] == kRuleStay) break;
        }
        if (p.ended) continue;
        while (p.view.stepX > 64) p.view.stepX -= 64, ++p.view.x, --p.view.y;
        while (p.view.stepX < -64) p.view.stepX += 64, --p.view.x, ++p.view.y;
        while (p.view.stepY > 32) p.view.stepY -= 32, ++p.view.x, ++p.view.y;
        while (p.view.stepY < -32) p.view.stepY += 32, --p.view.x, --p.view.y;
        // The offsets above roll into diagonal tile moves, 64 pixels across or 32 down per step. A
        // projectile more than 40 tiles from the view on either axis ends.
        if (std::abs(p.view.x - viewX) > kProjectileReach || std::abs(p.view.y - viewY) > kProjectileReach) p.ended = true;
        // Dressed again every step so the view shows the current frame.
        Dress(p);
    }
    list_.remove_if([](const Projectile& p) { return p.ended; });
}

}  // namespace world::lighting
