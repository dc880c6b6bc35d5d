// The sprite cache and the frame-reference cache: 256 buckets of doubly linked entries each, keyed
// by the two sprite numbers and the name, filled from the sprite archives on first use.
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine.h"
#include "formats/sprite_record.h"
#include "platform/paths.h"
#include "sprite_cache.h"
#include "storage/archive.h"

namespace display {
namespace {

// Sprite entries chained per bucket; a sprite goes in the bucket SpriteBucketIndex gives for its
// name, and within a bucket entries stay in load order.
std::array<SpriteBucket, kSpriteBucketCount> spriteBuckets;

// Laid out like SpriteNode (previous, next, entry), so the Append and Unlink templates serve both
// caches.
struct ReferenceNode {
    ReferenceNode* previous = nullptr;
    ReferenceNode* next = nullptr;
    FrameReferenceEntry entry;
};
struct ReferenceBucket {
    ReferenceNode* head = nullptr;
    ReferenceNode* tail = nullptr;
};
std::array<ReferenceBucket, kSpriteBucketCount> referenceBuckets;


// Adds the node at the tail; the first node of an empty bucket becomes both head and tail.
template <typename Node, typename Bucket>
void Append(Bucket& bucket, Node* node) {
    node->previous = bucket.tail;
    node->next = nullptr;
    if (bucket.tail != nullptr) {
        bucket.tail->next = node;
    } else {
        bucket.head = node;
    }
    bucket.tail = node;
}

// Relinks the neighbours, or the bucket's head or tail when the node sits at an end, then deletes
// the node, so a loop that removes while walking must read next first.
template <typename Node, typename Bucket>
void Unlink(Bucket& bucket, Node* node) {
    if (node->previous != nullptr) {
        node->previous->next = node->next;
    } else {
        bucket.head = node->next;
    }
    if (node->next != nullptr) {
        node->next->previous = node->previous;
    } else {
        bucket.tail = node->previous;
    }
    delete node;
}

// Names compare by their first kSpriteNameLimit characters only, so two names that differ only
// after that share one entry.
std::string KeptName(const char* name) { return std::string(name).substr(0, kSpriteNameLimit); }

// Records an archive does not hold. The world asks for some every frame (a worn piece drawn for an
// animation its archive lacks, a figure's frame references under a name nobody wrote), and each
// miss would open the archive and read its index again; a miss is believed for a while instead,
// so an archive replaced while the game runs is still read soon after.
class MissMemory {
public:
    // An expired miss is erased on lookup and false is returned, so the caller tries the archive
    // again.
    bool Recent(int32_t first, int32_t second, const std::string& key) {
        const auto found = misses_.find(Key(first, second, key));
        if (found == misses_.end()) return false;
        if (Clock::now() < found->second) return true;
        misses_.erase(found);
        return false;
    }
    void Note(int32_t first, int32_t second, const std::string& key) {
        // Bounded: a flood of distinct names forgets everything rather than growing.
        if (misses_.size() >= kLimit) misses_.clear();
        misses_[Key(first, second, key)] = Clock::now() + kBelieved;
    }
    void Forget(int32_t first, int32_t second, const std::string& key) { misses_.erase(Key(first, second, key)); }
    void Clear() { misses_.clear(); }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kBelieved = std::chrono::seconds(2);
    static constexpr size_t kLimit = 4096;
    // Joins the two numbers and the name with slashes: (3, 7, "ORC") gives "3/7/ORC".
    static std::string Key(int32_t first, int32_t second, const std::string& key) {
        return std::to_string(first) + '/' + std::to_string(second) + '/' + key;
    }
    std::unordered_map<std::string, Clock::time_point> misses_;
};
MissMemory spriteMisses, referenceMisses;

// Reads one record of a sprite archive; the location stays valid until the next locate.
template <typename Use>
bool WithRecord(int32_t first, int32_t second, const char* key, Use use) {
    // The archive is opened and closed for every record read; `use` runs before the close, while
    // the located data is valid, and is not called at all when the key is absent.
    void* archive = QAOpenRead(SpriteArchivePath(first, second).c_str());
    const ArchiveLocation location = QALocate(archive, key);
    const bool found = location.data != nullptr && use(location.data, static_cast<size_t>(location.dataSize));
    QACloseRead(archive);
    return found;
}

}  // namespace

std::string SpriteArchivePath(int32_t first, int32_t second) {
    char relative[64];
    // E.g. (3, 7) gives ARTDIR\3.PC2\7.PC2 before NativePathIn places it under the current
    // directory; two 32-bit numbers fit well inside 64 characters.
    std::snprintf(relative, sizeof relative, "ARTDIR\\%d.PC2\\%d.PC2", first, second);
    return platform::NativePathIn(platform::CurrentDirectory(), relative);
}

SpriteEntry* FindOrLoadSprite(int32_t first, int32_t second, const char* name) {
    if (name == nullptr) return nullptr;
    const std::string kept = KeptName(name);
    SpriteBucket& bucket = spriteBuckets[SpriteBucketIndex(name)];
    for (SpriteNode* node = bucket.head; node != nullptr; node = node->next) {
        if (node->entry.first == first && node->entry.second == second && node->entry.name == kept) return &node->entry;
    }
    if (spriteMisses.Recent(first, second, kept)) return nullptr;
    auto* node = new SpriteNode;
    // The back buffer's format at load time decides how the literals are converted, so the cached
    // pixels stay in that format.
    const PixelKind kind = TheEngine().backBuffer.kind;
    const bool loaded = WithRecord(first, second, name, [&](const uint8_t* data, size_t size) {
        return ParseSpriteRecord(data, size, kind, &node->entry);
    });
    if (!loaded) {
        delete node;
        // A failed load is remembered, so requests within the believed time skip the archive.
        spriteMisses.Note(first, second, kept);
        return nullptr;
    }
    // The parse leaves first, second, name and the spans unset, so they are filled here before the
    // node joins its bucket.
    BuildSpriteSpans(&node->entry);
    node->entry.first = first;
    node->entry.second = second;
    node->entry.name = kept;
    // A new entry reaches 0 after 20 maintenance steps unless a draw raises its counter.
    node->entry.counter = kSpriteLoadedCounter;
    Append(bucket, node);
    return &node->entry;
}

void EliminateSprite(int32_t first, int32_t second, const char* name) {
    if (name == nullptr) return;
    const std::string kept = KeptName(name);
    // The miss is forgotten first, so the next request reads the archive again at once.
    spriteMisses.Forget(first, second, kept);
    SpriteBucket& bucket = spriteBuckets[SpriteBucketIndex(name)];
    // Every matching node is removed, not only the first, with next saved before Unlink deletes
    // the node.
    for (SpriteNode* node = bucket.head; node != nullptr;) {
        SpriteNode* next = node->next;
        if (node->entry.first == first && node->entry.second == second && node->entry.name == kept) Unlink(bucket, node);
        node = next;
    }
}

// The bucket pointer is compared against each bucket and the node against that bucket's nodes, so
// a stale or foreign pointer matches nothing and changes nothing.
void EliminateSpriteNode(const void* node, const void* bucketPointer) {
    // Only pointers the cache handed out are acted on; they are compared, never followed.
    for (SpriteBucket& bucket : spriteBuckets) {
        if (&bucket != bucketPointer) continue;
        for (SpriteNode* candidate = bucket.head; candidate != nullptr; candidate = candidate->next) {
            if (candidate == node) {
                Unlink(bucket, candidate);
                return;
            }
        }
    }
}

void SpriteMaintenanceStep(bool memoryPressure) {
    SpriteBucket* victimBucket = nullptr;
    SpriteNode* victim = nullptr;
    for (SpriteBucket& bucket : spriteBuckets) {
        for (SpriteNode* node = bucket.head; node != nullptr; node = node->next) {
            // Each step ages every sprite by one, never below zero; a sprite drawn at
            // kSpriteDrawnCounter falls below kSpriteEvictionBelow after 21 steps without a draw,
            // while a freshly loaded one starts below it.
            if (node->entry.counter > 0) --node->entry.counter;
            // The victim is the lowest counter below the threshold; on a tie the first one met in
            // bucket order stays chosen.
            if (node->entry.counter < kSpriteEvictionBelow && (victim == nullptr || node->entry.counter < victim->entry.counter)) {
                victim = node;
                victimBucket = &bucket;
            }
        }
    }
    // At most one sprite goes per step: the victim only when its counter reached 0, or whatever it
    // is when memory is short.
    if (victim != nullptr && (victim->entry.counter == 0 || memoryPressure)) Unlink(*victimBucket, victim);
}

void ClearSpriteCache() {
    // Misses are cleared too, so every sprite is read from its archive on next use.
    spriteMisses.Clear();
    for (SpriteBucket& bucket : spriteBuckets) {
        while (bucket.head != nullptr) Unlink(bucket, bucket.head);
    }
}

size_t SpriteCacheCount() {
    size_t count = 0;
    for (const SpriteBucket& bucket : spriteBuckets) {
        for (SpriteNode* node = bucket.head; node != nullptr; node = node->next) ++count;
    }
    return count;
}

SpriteBucket* SpriteBucketAt(size_t index) { return index < kSpriteBucketCount ? &spriteBuckets[index] : nullptr; }

int32_t QueryFrameReference(int32_t first, int32_t second, const char* name, int32_t query, void* output) {
    if (name == nullptr) return 0;
    // The reference key is the prefix plus the whole name, not cut to kSpriteNameLimit, and the
    // bucket comes from that prefixed key.
    const std::string key = formats::kFrameReferencePrefix + std::string(name);
    ReferenceBucket& bucket = referenceBuckets[SpriteBucketIndex(key.c_str())];
    ReferenceNode* found = nullptr;
    for (ReferenceNode* node = bucket.head; node != nullptr; node = node->next) {
        if (node->entry.first == first && node->entry.second == second && node->entry.key == key) {
            found = node;
            break;
        }
    }
    if (found == nullptr) {
        if (referenceMisses.Recent(first, second, key)) return 0;
        auto* node = new ReferenceNode;
        const bool loaded = WithRecord(first, second, key.c_str(), [&](const uint8_t* data, size_t size) {
            return ParseFrameReferenceRecord(data, size, &node->entry);
        });
        if (!loaded) {
            delete node;
            referenceMisses.Note(first, second, key);
            return 0;
        }
        node->entry.first = first;
        node->entry.second = second;
        node->entry.key = key;
        Append(bucket, node);
        found = node;
    }
    // Every query, hit or fresh load, resets the counter, so an entry stays cached for
    // kFrameReferenceCounter maintenance steps after its last query.
    found->entry.counter = kFrameReferenceCounter;
    // The result is AnswerFrameQuery's; 0 is also what a null name, a recent miss or a missing
    // record returns.
    return AnswerFrameQuery(found->entry, query, output);
}

void FrameReferenceMaintenanceStep() {
    for (ReferenceBucket& bucket : referenceBuckets) {
        for (ReferenceNode* node = bucket.head; node != nullptr;) {
            ReferenceNode* next = node->next;
            // Every entry is decremented each step and all that reach 0 are removed, unlike the
            // sprite step, which removes at most one.
            if (--node->entry.counter <= 0) Unlink(bucket, node);
            node = next;
        }
    }
}

void ClearFrameReferenceCache() {
    referenceMisses.Clear();
    for (ReferenceBucket& bucket : referenceBuckets) {
        while (bucket.head != nullptr) Unlink(bucket, bucket.head);
    }
}

size_t FrameReferenceCount() {
    size_t count = 0;
    for (const ReferenceBucket& bucket : referenceBuckets) {
        for (ReferenceNode* node = bucket.head; node != nullptr; node = node->next) ++count;
    }
    return count;
}

}  // namespace display
