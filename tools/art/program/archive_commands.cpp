// Commands on sprite archives: list, extract, add, sprite, frames.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "art/archive_edit.h"
#include "art/frame_folder.h"
#include "art/sprite_archive.h"
#include "commands.h"
#include "formats/png.h"
#include "formats/whole_file.h"

namespace art_tool {
namespace {

namespace fs = std::filesystem;

// The usage lines are handed to UsageError along with each command's specific complaint.
constexpr const char* kListUsage = "list ARCHIVE";
constexpr const char* kExtractUsage = "extract ARCHIVE KEY FILE";
constexpr const char* kAddUsage = "add ARCHIVE KEY FILE";
constexpr const char* kSpriteUsage = "sprite ARCHIVE NAME FOLDER [--rate N] [--loop]";
constexpr const char* kFramesUsage = "frames ARCHIVE NAME FOLDER";

// Folds only the ASCII letters 'A' to 'Z' by adding 32, so "Anim" and "ANIM" match while any other
// byte must be equal. Keys of different length never match, which is the "letter case aside"
// comparison the archive edits use.
bool SameKey(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// Returns the first match in file order, or nullptr. The pointer points into `records` and stays
// valid only while that vector is not changed.
const art::ArchiveRecord* FindRecord(const std::vector<art::ArchiveRecord>& records, const std::string& key) {
    for (const art::ArchiveRecord& record : records)
        if (SameKey(record.key, key)) return &record;
    return nullptr;
}

// The key must be strictly longer than the prefix, so a key equal to the prefix alone is not taken
// as a frame-reference record.
bool StartsWithAnim(const std::string& key) {
    const std::string prefix = art::kFrameReferencePrefix;
    return key.size() > prefix.size() && SameKey(key.substr(0, prefix.size()), prefix);
}

// What a record holds, for the listing: sprites and frame references are described, anything else
// is shown by size alone.
std::string Describe(const std::vector<art::ArchiveRecord>& records, const art::ArchiveRecord& record) {
    // The error from a failed parse is reported in the description instead of stopping the
    // listing, so one damaged record still lets the others be listed.
    std::string error;
    if (StartsWithAnim(record.key)) {
        art::FrameReference reference;
        if (art::ParseFrameReference(record.data.data(), record.data.size(), &reference, &error))
            return "frame references: " + std::to_string(reference.frames.size()) + " frames, rate " +
                   std::to_string(reference.secondValue);
        return "damaged frame references: " + error;
    }
    // A record is parsed as a sprite only when a record named prefix + its key exists. For
    // example, "HERO" is parsed only if "ANIMHERO" (in any case) is present; any other record gets
    // an empty description and is shown by size alone.
    if (FindRecord(records, art::kFrameReferencePrefix + record.key) == nullptr) return "";
    art::Sprite sprite;
    if (art::ParseSpriteRecord(record.data.data(), record.data.size(), &sprite, &error))
        return "sprite: " + std::to_string(sprite.frames.size()) + " frames of " + std::to_string(sprite.width) + " x " +
               std::to_string(sprite.height);
    return "damaged sprite: " + error;
}

}  // namespace

// Passes false for missingIsEmpty, so a missing archive is reported as a failure instead of being
// listed as empty.
int ListArchive(const Arguments& arguments) {
    if (arguments.size() != 1) return UsageError("list takes one archive", kListUsage);
    std::vector<art::ArchiveRecord> records;
    std::string error;
    if (!art::ReadArchiveRecords(arguments[0], &records, false, &error)) return Fail(error);
    std::printf("%s: %zu records\n", arguments[0].c_str(), records.size());
    for (const art::ArchiveRecord& record : records) {
        const std::string description = Describe(records, record);
        // The width of 23 matches kArchiveKeyMaxLength, so the size columns line up. The two-space
        // separator is printed only when there is a description.
        std::printf("  %-23s %10zu bytes%s%s\n", record.key.c_str(), record.data.size(), description.empty() ? "" : "  ",
                    description.c_str());
    }
    return kExitDone;
}

// The key is matched regardless of letter case; the message prints the key as it is stored, which
// may differ in case from the one typed.
int ExtractRecord(const Arguments& arguments) {
    if (arguments.size() != 3) return UsageError("extract takes an archive, a key and a file", kExtractUsage);
    std::vector<art::ArchiveRecord> records;
    std::string error;
    if (!art::ReadArchiveRecords(arguments[0], &records, false, &error)) return Fail(error);
    const art::ArchiveRecord* record = FindRecord(records, arguments[1]);
    if (record == nullptr) return Fail(arguments[0] + " has no record \"" + arguments[1] + "\"");
    if (!formats::ReplaceFile(arguments[2], {{record->data.data(), record->data.size()}}))
        return Fail("cannot write " + arguments[2]);
    std::printf("quorin-art: %s: wrote %zu bytes of \"%s\" to %s\n", arguments[0].c_str(), record->data.size(),
                record->key.c_str(), arguments[2].c_str());
    return kExitDone;
}

// The input file is read in full before the archive is touched, so an unreadable input leaves the
// archive unchanged.
int AddRecord(const Arguments& arguments) {
    if (arguments.size() != 3) return UsageError("add takes an archive, a key and a file", kAddUsage);
    const std::optional<std::vector<uint8_t>> bytes = formats::ReadWholeFile(arguments[2]);
    if (!bytes) return Fail("cannot read " + arguments[2]);
    std::string error;
    if (!art::AddArchiveRecords(arguments[0], {{arguments[1], *bytes}}, &error)) return Fail(error);
    std::printf("quorin-art: %s: \"%s\" holds %zu bytes from %s\n", arguments[0].c_str(), arguments[1].c_str(),
                bytes->size(), arguments[2].c_str());
    return kExitDone;
}

// Options may come anywhere among the three positional arguments. "--rate" always takes the next
// argument as its number, even if that argument starts with "--".
int BuildSprite(const Arguments& arguments) {
    Arguments positional;
    int32_t rate = 1;
    bool loops = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--loop") {
            loops = true;
        } else if (arguments[i] == "--rate") {
            if (i + 1 >= arguments.size()) return UsageError("--rate needs a number", kSpriteUsage);
            const std::string& text = arguments[++i];
            // strtoll sets errno only on failure, so errno is cleared first. Then "12x" fails the
            // end check, "" fails the emptiness check, and "3000000000" fails as being above
            // INT32_MAX.
            errno = 0;
            char* end = nullptr;
            const long long value = std::strtoll(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX)
                return UsageError("--rate needs a 32-bit integer, not \"" + text + "\"", kSpriteUsage);
            rate = static_cast<int32_t>(value);
        } else if (arguments[i].rfind("--", 0) == 0) {
            return UsageError("unknown option " + arguments[i], kSpriteUsage);
        } else {
            positional.push_back(arguments[i]);
        }
    }
    if (positional.size() != 3) return UsageError("sprite takes an archive, a name and a frame folder", kSpriteUsage);
    const std::string& archive = positional[0];
    const std::string& name = positional[1];
    std::string error;
    // The name is checked before any frame is loaded, so a bad name fails without reading the
    // folder.
    if (!art::SpriteNameIsValid(name, &error)) return Fail(error);
    art::FrameFolder folder;
    if (!art::LoadFrameFolder(positional[2], &folder, &error)) return Fail(error);
    std::printf("quorin-art: %s: %zu frames of %u x %u\n", name.c_str(), folder.sprite.frames.size(),
                folder.sprite.width, folder.sprite.height);
    // The default reference supplies the rate in secondValue. frames.txt replaces only the
    // per-frame values, so --rate still applies, and MakeSpriteRecords refuses values whose count
    // differs from the frame count.
    art::FrameReference reference = art::DefaultFrameReference(folder.sprite.frames.size(), rate, loops);
    if (folder.hasFrameValues) reference.frames = folder.frameValues;
    std::vector<art::ArchiveRecord> records;
    if (!art::MakeSpriteRecords(name, folder.sprite, reference, &records, &error)) return Fail(error);
    // Both records go in through one call, so the archive is rewritten once with the sprite and
    // its frame references together.
    if (!art::AddArchiveRecords(archive, records, &error)) return Fail(error);
    // `records` was empty before MakeSpriteRecords appended its two records, so indices 0 and 1
    // exist here.
    std::printf("quorin-art: %s: sprite \"%s\" (%zu bytes) and \"%s\" (%zu bytes) written\n", archive.c_str(),
                records[0].key.c_str(), records[0].data.size(), records[1].key.c_str(), records[1].data.size());
    return kExitDone;
}

// The sprite record is required and its frame-reference record is optional. Both are parsed before
// the folder is created, so a damaged record fails before anything is written.
int ExtractFrames(const Arguments& arguments) {
    if (arguments.size() != 3) return UsageError("frames takes an archive, a sprite name and a folder", kFramesUsage);
    std::vector<art::ArchiveRecord> records;
    std::string error;
    if (!art::ReadArchiveRecords(arguments[0], &records, false, &error)) return Fail(error);
    const art::ArchiveRecord* spriteRecord = FindRecord(records, arguments[1]);
    const art::ArchiveRecord* animRecord = FindRecord(records, art::kFrameReferencePrefix + arguments[1]);
    if (spriteRecord == nullptr) return Fail(arguments[0] + " has no sprite \"" + arguments[1] + "\"");
    art::Sprite sprite;
    if (!art::ParseSpriteRecord(spriteRecord->data.data(), spriteRecord->data.size(), &sprite, &error))
        return Fail(arguments[0] + ": sprite \"" + arguments[1] + "\": " + error);
    art::FrameReference reference;
    if (animRecord != nullptr &&
        !art::ParseFrameReference(animRecord->data.data(), animRecord->data.size(), &reference, &error))
        return Fail(arguments[0] + ": \"" + animRecord->key + "\": " + error);
    std::error_code failure;
    // The error_code overload does not throw. Its result is ignored, and is_directory then
    // decides, which also accepts a folder that already exists.
    fs::create_directories(arguments[2], failure);
    if (!fs::is_directory(arguments[2], failure)) return Fail("cannot create the folder " + arguments[2]);
    for (size_t i = 0; i < sprite.frames.size(); ++i) {
        char name[32];
        // Three-digit numbering gives frame000.png to frame999.png; a thousandth frame becomes
        // frame1000.png, which NaturalLess still sorts after frame999.png.
        std::snprintf(name, sizeof name, "frame%03zu.png", i);
        const std::string path = (fs::path(arguments[2]) / name).string();
        if (!formats::WritePng(path, art::ToRgba(sprite.frames[i]), &error)) return Fail(error);
        std::printf("quorin-art: %s\n", path.c_str());
    }
    if (animRecord != nullptr) {
        // The rate is not a per-frame value; the comment says how to build the sprite again with it.
        std::string text = "# " + std::to_string(reference.frames.size()) + " frames; build again with --rate " +
                           std::to_string(reference.secondValue) +
                           "\n# per frame: six 32-bit offsets, then offset, sound, flags\n";
        for (const art::FrameValues& frame : reference.frames) {
            for (int32_t value : frame.values) text += std::to_string(value) + " ";
            text += std::to_string(frame.shorts[0]) + " " + std::to_string(frame.shorts[1]) + " " +
                    std::to_string(frame.shorts[2]) + "\n";
        }
        const std::string path = (fs::path(arguments[2]) / art::kFrameValuesFileName).string();
        // A count mismatch is only a warning, and the file is written with the reference's own
        // frame count.
        if (reference.frames.size() != sprite.frames.size())
            std::fprintf(stderr, "quorin-art: warning: \"%s\" lists %zu frames, the sprite has %zu\n",
                         animRecord->key.c_str(), reference.frames.size(), sprite.frames.size());
        if (!formats::ReplaceFile(path, {{reinterpret_cast<const uint8_t*>(text.data()), text.size()}}))
            return Fail("cannot write " + path);
        std::printf("quorin-art: %s\n", path.c_str());
    }
    return kExitDone;
}

}  // namespace art_tool
