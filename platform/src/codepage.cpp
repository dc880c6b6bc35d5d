// Conversion between UTF-16 and the numbered code pages through iconv.
//
// Opening an iconv descriptor loads and sets up a converter module, far too slow to do per call
// (character messages convert one character at a time), so descriptors are opened once per code
// page and direction and kept for the life of the process. A descriptor carries conversion state and
// must not be used by two threads at once; PostMessage* may convert on any thread, so one mutex
// guards the cache and every conversion that uses it.
#include <iconv.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "codepage_table.h"
#include "platform/codepage.h"

namespace platform {
namespace {

using codepage_detail::CodePageInfo;
using codepage_detail::FindCodePage;

constexpr uint32_t kDefaultAnsiCodePage = 1252;
constexpr const char* kAnsiCodePageVariable = "QUORIN_ANSI_CODEPAGE";
constexpr uint32_t kUtf8CodePage = 65001;

// char16_t text in the machine's own byte order.
constexpr const char* kUtf16Name = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
constexpr char16_t kUndecodableUnit = u'?';
constexpr size_t kUnitBytes = sizeof(char16_t);

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);
constexpr size_t kIconvFailed = static_cast<size_t>(-1);

enum class Direction : uint32_t { kToWide = 0, kFromWide = 1 };

enum class Outcome { kDone, kTooSmall, kUnsupported };

struct ConverterCache {
    std::mutex mutex;
    std::map<uint64_t, iconv_t> descriptors;  // kNoDescriptor remembers a code page iconv lacks
    std::map<uint32_t, std::unique_ptr<std::array<bool, 256>>> leadBytes;
};

ConverterCache& Cache() {
    // Never destroyed: conversions may still run from other libraries' teardown.
    static ConverterCache* cache = new ConverterCache;
    return *cache;
}

uint32_t Resolve(uint32_t codePage) { return codePage == 0 ? SystemAnsiCodePage() : codePage; }

// Caller holds the cache mutex.
iconv_t DescriptorLocked(ConverterCache& cache, uint32_t codePage, Direction direction) {
    const uint64_t key = (static_cast<uint64_t>(codePage) << 1) | static_cast<uint64_t>(direction);
    auto found = cache.descriptors.find(key);
    if (found != cache.descriptors.end()) return found->second;

    iconv_t descriptor = kNoDescriptor;
    if (const CodePageInfo* info = FindCodePage(codePage)) {
        for (const char* name : info->iconvNames) {
            if (name == nullptr) break;
            descriptor = direction == Direction::kToWide ? iconv_open(kUtf16Name, name) : iconv_open(name, kUtf16Name);
            if (descriptor != kNoDescriptor) break;
        }
    }
    cache.descriptors.emplace(key, descriptor);
    return descriptor;
}

// How many input bytes a conversion gives up on when iconv stops at something it cannot convert.
using SkipFunction = size_t (*)(const char* input, size_t inputLeft, bool incomplete);

size_t SkipWide(const char* input, size_t inputLeft, bool incomplete) {
    if (inputLeft < kUnitBytes) return inputLeft;
    char16_t unit;
    std::memcpy(&unit, input, kUnitBytes);
    // A surrogate pair is one character: replace it once, not twice.
    if (unit >= 0xD800 && unit <= 0xDBFF && inputLeft >= 2 * kUnitBytes) {
        char16_t next;
        std::memcpy(&next, input + kUnitBytes, kUnitBytes);
        if (next >= 0xDC00 && next <= 0xDFFF) return 2 * kUnitBytes;
    }
    return kUnitBytes;
}

size_t SkipBytes(const char* input, size_t inputLeft, bool incomplete) {
    // A sequence cut off by the end of the text is one broken character; otherwise drop only the
    // byte that starts no character, so a trail byte that is a character of its own survives.
    return incomplete ? inputLeft : 1;
}

// Runs one whole conversion through a freshly reset descriptor. Whatever iconv cannot convert
// becomes `replacement` (of `replacementSize` bytes) and sets *replaced.
Outcome Convert(iconv_t descriptor, const char* input, size_t inputSize, char* output, size_t outputSize,
                const char* replacement, size_t replacementSize, SkipFunction skip, bool* replaced,
                size_t* written) {
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input);
    size_t inLeft = inputSize;
    char* out = output;
    size_t outLeft = outputSize;
    while (inLeft > 0) {
        if (iconv(descriptor, &in, &inLeft, &out, &outLeft) != kIconvFailed) break;
        const int error = errno;
        if (error == E2BIG) return Outcome::kTooSmall;
        if (error != EILSEQ && error != EINVAL) return Outcome::kUnsupported;
        if (outLeft < replacementSize) return Outcome::kTooSmall;
        std::memcpy(out, replacement, replacementSize);
        out += replacementSize;
        outLeft -= replacementSize;
        *replaced = true;
        const size_t skipped = skip(in, inLeft, error == EINVAL);
        in += skipped;
        inLeft -= skipped;
    }
    // Stateful converters (1255, 1258) hold back a character that a combining mark might follow.
    if (iconv(descriptor, nullptr, nullptr, &out, &outLeft) == kIconvFailed) {
        return errno == E2BIG ? Outcome::kTooSmall : Outcome::kUnsupported;
    }
    *written = static_cast<size_t>(out - output);
    return Outcome::kDone;
}

Outcome FromWide(uint32_t codePage, const char16_t* source, size_t sourceUnits, char* destination,
                 size_t destinationSize, char replacement, bool* replaced, size_t* written) {
    ConverterCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    iconv_t descriptor = DescriptorLocked(cache, codePage, Direction::kFromWide);
    if (descriptor == kNoDescriptor) return Outcome::kUnsupported;
    return Convert(descriptor, reinterpret_cast<const char*>(source), sourceUnits * kUnitBytes, destination,
                   destinationSize, &replacement, 1, SkipWide, replaced, written);
}

Outcome ToWide(uint32_t codePage, const char* source, size_t sourceSize, char16_t* destination,
               size_t destinationUnits, size_t* writtenUnits) {
    ConverterCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    iconv_t descriptor = DescriptorLocked(cache, codePage, Direction::kToWide);
    if (descriptor == kNoDescriptor) return Outcome::kUnsupported;
    char replacement[kUnitBytes];
    std::memcpy(replacement, &kUndecodableUnit, kUnitBytes);
    bool replaced = false;
    size_t writtenBytes = 0;
    const Outcome outcome = Convert(descriptor, source, sourceSize, reinterpret_cast<char*>(destination),
                                    destinationUnits * kUnitBytes, replacement, kUnitBytes, SkipBytes,
                                    &replaced, &writtenBytes);
    *writtenUnits = writtenBytes / kUnitBytes;
    return outcome;
}

// The lead bytes of a double-byte code page are exactly the single bytes iconv calls an incomplete
// character; asking iconv keeps the table in step with the converter that decodes the pairs.
std::unique_ptr<std::array<bool, 256>> ComputeLeadBytes(iconv_t descriptor) {
    auto table = std::make_unique<std::array<bool, 256>>();
    for (int value = 0; value < 256; ++value) {
        char byte = static_cast<char>(value);
        char* in = &byte;
        size_t inLeft = 1;
        char16_t units[4];
        char* out = reinterpret_cast<char*>(units);
        size_t outLeft = sizeof units;
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
        const bool failed = iconv(descriptor, &in, &inLeft, &out, &outLeft) == kIconvFailed;
        (*table)[static_cast<size_t>(value)] = failed && errno == EINVAL;
    }
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    return table;
}

size_t WideLength(const char16_t* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

}  // namespace

uint32_t SystemAnsiCodePage() {
    const char* value = std::getenv(kAnsiCodePageVariable);
    if (value == nullptr || value[0] == '\0') return kDefaultAnsiCodePage;
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(value, &end, 10);
    // A value that is not a code page we can convert would break every text of the session.
    if (*end != '\0' || parsed == 0 || parsed > UINT32_MAX || FindCodePage(static_cast<uint32_t>(parsed)) == nullptr) {
        return kDefaultAnsiCodePage;
    }
    return static_cast<uint32_t>(parsed);
}

bool IsCodePageSupported(uint32_t codePage) {
    codePage = Resolve(codePage);
    ConverterCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    return DescriptorLocked(cache, codePage, Direction::kToWide) != kNoDescriptor &&
           DescriptorLocked(cache, codePage, Direction::kFromWide) != kNoDescriptor;
}

bool IsLeadByte(uint32_t codePage, uint8_t byte) {
    codePage = Resolve(codePage);
    const CodePageInfo* info = FindCodePage(codePage);
    if (info == nullptr || !info->doubleByte) return false;
    ConverterCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    auto found = cache.leadBytes.find(codePage);
    if (found == cache.leadBytes.end()) {
        iconv_t descriptor = DescriptorLocked(cache, codePage, Direction::kToWide);
        if (descriptor == kNoDescriptor) return false;
        found = cache.leadBytes.emplace(codePage, ComputeLeadBytes(descriptor)).first;
    }
    return (*found->second)[byte];
}

size_t WideToCodePage(uint32_t codePage, const char16_t* source, ptrdiff_t sourceLength, char* destination,
                      size_t destinationSize, char replacement, bool* usedReplacement) {
    if (usedReplacement != nullptr) *usedReplacement = false;
    if (source == nullptr || destination == nullptr || destinationSize == 0 || sourceLength < -1) return 0;
    const size_t units = sourceLength == -1 ? WideLength(source) + 1 : static_cast<size_t>(sourceLength);
    if (units == 0) return 0;
    bool replaced = false;
    size_t written = 0;
    if (FromWide(Resolve(codePage), source, units, destination, destinationSize, replacement, &replaced, &written) !=
        Outcome::kDone) {
        return 0;
    }
    if (usedReplacement != nullptr) *usedReplacement = replaced;
    return written;
}

size_t CodePageToWide(uint32_t codePage, const char* source, ptrdiff_t sourceLength, char16_t* destination,
                      size_t destinationSize) {
    if (source == nullptr || destination == nullptr || destinationSize == 0 || sourceLength < -1) return 0;
    const size_t bytes = sourceLength == -1 ? std::strlen(source) + 1 : static_cast<size_t>(sourceLength);
    if (bytes == 0) return 0;
    size_t written = 0;
    if (ToWide(Resolve(codePage), source, bytes, destination, destinationSize, &written) != Outcome::kDone) return 0;
    return written;
}

std::string WideToCodePage(uint32_t codePage, std::u16string_view text) {
    if (text.empty()) return {};
    codePage = Resolve(codePage);
    // Two bytes a unit covers the double-byte pages; grow for UTF-8 and GB18030.
    std::string result(text.size() * 2 + 8, '\0');
    for (;;) {
        bool replaced = false;
        size_t written = 0;
        const Outcome outcome =
            FromWide(codePage, text.data(), text.size(), result.data(), result.size(), '?', &replaced, &written);
        if (outcome == Outcome::kUnsupported) return {};
        if (outcome == Outcome::kDone) {
            result.resize(written);
            return result;
        }
        result.resize(result.size() * 2);
    }
}

std::u16string CodePageToWide(uint32_t codePage, std::string_view text) {
    if (text.empty()) return {};
    codePage = Resolve(codePage);
    // No code page makes more than one UTF-16 unit of a byte; the margin covers a flushed character.
    std::u16string result(text.size() + 8, u'\0');
    for (;;) {
        size_t written = 0;
        const Outcome outcome = ToWide(codePage, text.data(), text.size(), result.data(), result.size(), &written);
        if (outcome == Outcome::kUnsupported) return {};
        if (outcome == Outcome::kDone) {
            result.resize(written);
            return result;
        }
        result.resize(result.size() * 2);
    }
}

std::string Utf16ToUtf8(std::u16string_view text) { return WideToCodePage(kUtf8CodePage, text); }

std::u16string Utf8ToUtf16(std::string_view text) { return CodePageToWide(kUtf8CodePage, text); }

}  // namespace platform
