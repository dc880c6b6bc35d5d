#include "image_cache.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include "engine.h"
#include "formats/whole_file.h"
#include "pc1_format.h"
#include "platform/paths.h"

namespace display {
namespace {

// The entries of kImageGroups x kImageNumbers images in runs of kEntriesPerRun, a run made when one
// of its images is first asked for: an installation uses a few hundred numbers in a few groups,
// and the whole table would take over a megabyte of entries that never hold a picture.
constexpr size_t kEntriesPerRun = 64;
constexpr size_t kImageRuns = static_cast<size_t>(kImageGroups) * kImageNumbers / kEntriesPerRun;
static_assert(kImageNumbers % kEntriesPerRun == 0, "a run lies within one group");
using ImageRun = std::array<ImageEntry, kEntriesPerRun>;
std::vector<std::unique_ptr<ImageRun>> imageRuns;  // kImageRuns, made on first use
std::vector<ImageKey> loadedList;  // every image that holds a surface, in order of loading

// Images the blitters draw as textures when the 3D features are on: the particle textures, and a
// few interface pictures that are drawn as textured quads.
constexpr int32_t kParticleFirst = 150, kParticleLast = 179;
constexpr int32_t kTextureLimit = 2048;
constexpr int32_t kSurfaceWidthStep = 4;

bool DrawnAsTexture(int32_t group, int32_t number) {
    return (group == 3 && number == 439) || (group == 7 && (number == 200 || number == 201));
}

int32_t NextPowerOfTwo(int32_t value) {
    if (value > kTextureLimit) return value;
    int32_t result = 1;
    while (result < value) result <<= 1;
    return result;
}

void RemoveFromList(int32_t group, int32_t number) {
    std::erase_if(loadedList, [&](const ImageKey& key) { return key.group == group && key.number == number; });
}

void Clear(int32_t group, int32_t number, ImageEntry& entry) {
    entry.read.reset();  // cancels a read still running
    entry.surface.Release();
    entry.state = 0;
    entry.width = entry.height = 0;
    entry.textureScaleX = entry.textureScaleY = 0;
    entry.texture = entry.drawnAsTexture = false;
    RemoveFromList(group, number);
}

void WritePc1Beside(int32_t group, int32_t number, const std::vector<uint8_t>& bytes) {
    // A folder that cannot be written only costs the conversion again next time.
    formats::ReplaceFile(ImagePath(group, number, "PC1"), {{bytes.data(), bytes.size()}});
}

void Load(int32_t group, int32_t number, ImageEntry& entry) {
    if (entry.read != nullptr) {
        std::vector<uint8_t> bytes;
        const platform::FileReadStatus status = platform::PollFileRead(*entry.read, &bytes);
        if (status == platform::FileReadStatus::kPending) return;
        entry.read.reset();
        if (status == platform::FileReadStatus::kFailed) {
            entry.state = kImageMissing;
            return;
        }
        InstallPc1(group, number, entry, bytes.data(), bytes.size());
        return;
    }
    const std::string pc1 = ImagePath(group, number, "PC1");
    if (platform::FileExists(pc1)) {
        entry.read = platform::StartFileRead(pc1, kLargestPictureFile);
        if (entry.read == nullptr) {
            entry.state = kImageMissing;
            return;
        }
        Load(group, number, entry);  // a small file may be in already
        return;
    }
    std::optional<std::vector<uint8_t>> converted;
    const std::string pic = ImagePath(group, number, "PIC");
    const std::string bmp = ImagePath(group, number, "BMP");
    if (platform::FileExists(pic)) {
        converted = ConvertPicToPc1(pic);
    } else if (platform::FileExists(bmp)) {
        if (const auto bytes = formats::ReadWholeFile(bmp)) converted = ConvertBmpToPc1(bytes->data(), bytes->size());
    }
    if (!converted) {
        entry.state = kImageMissing;
        return;
    }
    WritePc1Beside(group, number, *converted);
    InstallPc1(group, number, entry, converted->data(), converted->size());
}

// Loads when needed; true when the image is ready.
bool Ready(int32_t group, int32_t number, ImageEntry& entry) {
    if (entry.state < 0) return false;
    if (entry.state == 0) {
        // Counted down to nothing but still holding pixels: loaded afresh.
        if (!entry.surface.bytes.empty()) Clear(group, number, entry);
        Load(group, number, entry);
        if (entry.state <= 0) return false;
    }
    entry.state = kImageUsedCounter;
    return true;
}

}  // namespace

std::string ImagePath(int32_t group, int32_t number, const char* extension) {
    char relative[64];
    std::snprintf(relative, sizeof relative, "ARTDIR\\%d\\%d.%s", group, number, extension);
    return platform::NativePathIn(platform::CurrentDirectory(), relative);
}

ImageEntry* ImageAt(int32_t group, int32_t number) {
    if (group < 0 || group >= kImageGroups || number < 0 || number >= kImageNumbers) return nullptr;
    const size_t index = static_cast<size_t>(group) * kImageNumbers + static_cast<size_t>(number);
    if (imageRuns.empty()) imageRuns.resize(kImageRuns);
    std::unique_ptr<ImageRun>& run = imageRuns[index / kEntriesPerRun];
    if (run == nullptr) run = std::make_unique<ImageRun>();
    return &(*run)[index % kEntriesPerRun];
}

void InstallPc1(int32_t group, int32_t number, ImageEntry& entry, const uint8_t* data, size_t size) {
    Pc1Picture picture;
    if (!ParsePc1(data, size, &picture) || !SurfaceSizeAllowed(picture.width, picture.height)) {
        entry.state = kImageMissing;
        return;
    }
    const Engine& engine = TheEngine();
    const bool particle = group == 0 && number >= kParticleFirst && number <= kParticleLast;
    const bool texture = engine.depthFeatures || (engine.features3D && (particle || DrawnAsTexture(group, number)));
    int32_t width = static_cast<int32_t>((static_cast<int64_t>(picture.width) + kSurfaceWidthStep - 1) /
                                         kSurfaceWidthStep * kSurfaceWidthStep);
    int32_t height = picture.height;
    if (texture) {
        width = NextPowerOfTwo(width);
        height = NextPowerOfTwo(height);
    }
    if (!SurfaceSizeAllowed(width, height)) {
        entry.state = kImageMissing;
        return;
    }
    // No surface (no memory, or no engine to take the format from): tried again on the next use.
    if (!entry.surface.Allocate(width, height, engine.backBuffer.kind)) {
        entry.state = 0;
        return;
    }
    DecodePc1(picture, entry.surface.View().Clipped(0, 0, picture.width, picture.height));
    entry.width = width;
    entry.height = height;
    entry.texture = texture;
    entry.drawnAsTexture = texture && !engine.depthFeatures && DrawnAsTexture(group, number);
    entry.textureScaleX = 1.0f / static_cast<float>(width);
    entry.textureScaleY = 1.0f / static_cast<float>(height);
    entry.state = kImageUsedCounter;
    RemoveFromList(group, number);
    loadedList.push_back({group, number});
}

ImageEntry* UseImage(int32_t group, int32_t number) {
    ImageEntry* entry = ImageAt(group, number);
    if (entry == nullptr || !Ready(group, number, *entry)) return nullptr;
    return entry;
}

int32_t EnsureImage(int32_t group, int32_t number) { return UseImage(group, number) != nullptr ? 1 : 0; }

void ForgetImage(int32_t group, int32_t number) {
    if (ImageEntry* entry = ImageAt(group, number)) Clear(group, number, *entry);
}

void ImageMaintenanceStep(bool memoryPressure) {
    const ImageKey* victim = nullptr;
    ImageEntry* victimEntry = nullptr;
    for (const ImageKey& key : loadedList) {
        ImageEntry* entry = ImageAt(key.group, key.number);
        if (entry->state == kImageMissing) continue;
        entry->state = std::max(entry->state - 1, 0);
        if (entry->state < kImageEvictionBelow && (victimEntry == nullptr || entry->state < victimEntry->state)) {
            victim = &key;
            victimEntry = entry;
        }
    }
    if (victimEntry != nullptr && (victimEntry->state == 0 || memoryPressure)) {
        const ImageKey key = *victim;
        Clear(key.group, key.number, *victimEntry);
    }
}

void ReleaseAllImages() {
    for (std::unique_ptr<ImageRun>& run : imageRuns) {
        if (run == nullptr) continue;
        for (ImageEntry& entry : *run) entry.read.reset();  // cancels a read still running
    }
    std::vector<std::unique_ptr<ImageRun>>().swap(imageRuns);
    loadedList.clear();
}

const std::vector<ImageKey>& LoadedImages() { return loadedList; }

}  // namespace display
