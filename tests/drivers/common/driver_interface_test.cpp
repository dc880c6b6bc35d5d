// Checks what a hand-written interface header can get wrong: a signature whose parameter count
// disagrees with its decorated name, a malformed or repeated name, and the float packing helper.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "drivers/driver_interface.h"
#include "drivers/export_binding.h"
#include "platform/library.h"

namespace {

using drivers::DriverEntry;

// The argument bytes of a decorated name "_Name@N" or "@Name@N", or nothing when the name is not
// decorated that way (a plain C name, or a typo such as a missing '@' or digit).
std::optional<int> DecoratedArgumentBytes(std::string_view name) {
    if (name.size() < 3 || (name[0] != '_' && name[0] != '@')) return std::nullopt;
    size_t at = name.rfind('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == name.size()) return std::nullopt;
    std::string_view base = name.substr(1, at - 1);
    if (base.empty()) return std::nullopt;
    for (char c : base) {
        bool identifier = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!identifier) return std::nullopt;
    }
    int bytes = 0;
    for (char c : name.substr(at + 1)) {
        if (c < '0' || c > '9') return std::nullopt;
        bytes = bytes * 10 + (c - '0');
    }
    return bytes;
}

// Undecorated names the interface uses on purpose.
const std::set<std::string> kPlainNames = {"chat"};

struct NamedTable {
    const char* title;
    std::span<const DriverEntry> entries;
};

std::vector<NamedTable> AllTables() {
    std::vector<NamedTable> tables = {{"common", drivers::kCommonEntries}};
    for (int32_t kind = 0; kind < drivers::kDriverKindCount; ++kind) {
        tables.push_back({drivers::DriverKindName(kind), drivers::BoundEntries(kind)});
        tables.push_back({drivers::DriverKindName(kind), drivers::OtherEntries(kind)});
    }
    return tables;
}

TEST(DecoratedNameTest, ParsesTheTwoDecorationsAndRejectsTypos) {
    struct Case {
        const char* name;
        std::optional<int> bytes;
    };
    const Case cases[] = {
        {"_InitGraphicsEngine@20", 20}, {"@Blit@40", 40},       {"_UpdateViewport@0", 0},
        {"_QueryInputEngine_HDD@0", 0}, {"chat", std::nullopt}, {"_InitGraphicsEngine20", std::nullopt},
        {"_Blit@", std::nullopt},       {"@@40", std::nullopt}, {"_Blit@4x", std::nullopt},
        {"Blit@40", std::nullopt},      {"_Bl it@40", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DecoratedArgumentBytes(c.name), c.bytes) << c.name;
}

TEST(ArgumentCountTest, CountsParametersOfFunctionPointers) {
    static_assert(drivers::kArgumentCount<void (*)()> == 0);
    static_assert(drivers::kArgumentCount<int32_t (*)(float, int32_t*) noexcept> == 2);
    static_assert(drivers::kArgumentCount<drivers::StretchBlitFn> == 11);
    SUCCEED();
}

// Each argument took one 4-byte slot in the original convention, so N is four times the count of
// the function type's parameters; a dropped or doubled argument breaks the equality.
TEST(DriverTablesTest, DecoratedByteCountMatchesTheSignature) {
    for (const NamedTable& table : AllTables()) {
        for (const DriverEntry& entry : table.entries) {
            SCOPED_TRACE(std::string(table.title) + ": " + entry.name);
            std::optional<int> bytes = DecoratedArgumentBytes(entry.name);
            if (!bytes) {
                EXPECT_TRUE(kPlainNames.count(entry.name)) << "neither decorated nor a known plain name";
                continue;
            }
            EXPECT_EQ(*bytes, 4 * entry.argumentCount);
        }
    }
}

// Within a kind a name binds one slot: the common entries, the bound ones and the driver's others
// must not repeat a name.
TEST(DriverTablesTest, NamesAreUniqueWithinAKind) {
    for (int32_t kind = 0; kind < drivers::kDriverKindCount; ++kind) {
        std::set<std::string> seen;
        for (std::span<const DriverEntry> table :
             {std::span<const DriverEntry>(drivers::kCommonEntries), drivers::BoundEntries(kind),
              drivers::OtherEntries(kind)}) {
            for (const DriverEntry& entry : table)
                EXPECT_TRUE(seen.insert(entry.name).second) << drivers::DriverKindName(kind) << ": " << entry.name;
        }
    }
}

// Only the kinds the client loads have bound entries, and each of them has a start and an unload
// entry it tests before calling (the teardown runs after a failed start too).
TEST(DriverTablesTest, LoadedKindsStartAndUnloadThroughTestedEntries) {
    for (int32_t kind = 0; kind < drivers::kDriverKindCount; ++kind) {
        SCOPED_TRACE(drivers::DriverKindName(kind));
        std::span<const DriverEntry> entries = drivers::BoundEntries(kind);
        if (kind == drivers::kKindParentalControls) {
            EXPECT_TRUE(entries.empty());
            continue;
        }
        ASSERT_GE(entries.size(), 2u);
        EXPECT_EQ(std::string_view(entries[0].name).substr(0, 5), "_Init");
        EXPECT_EQ(entries[0].use, drivers::EntryUse::kTested);
        bool unload = false;
        for (const DriverEntry& entry : entries)
            if (std::string_view(entry.name).starts_with("_Unload")) unload = entry.use == drivers::EntryUse::kTested;
        EXPECT_TRUE(unload);
    }
    EXPECT_TRUE(drivers::BoundEntries(drivers::kDriverKindCount).empty());
    EXPECT_TRUE(drivers::BoundEntries(-1).empty());
}

TEST(FloatBitsTest, PacksTheBitPatternNotTheValue) {
    struct Case {
        float value;
        uint32_t bits;
    };
    const Case cases[] = {{0.5f, 0x3F000000u}, {1.0f, 0x3F800000u}, {-1.0f, 0xBF800000u}, {0.0f, 0u}};
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(drivers::PackFloatBits(c.value)), c.bits) << c.value;
        EXPECT_EQ(drivers::UnpackFloatBits(drivers::PackFloatBits(c.value)), c.value);
    }
}

TEST(GraphicsStartTest, NullAndMinusOneAreFailures) {
    EXPECT_TRUE(drivers::IsGraphicsStartFailure(nullptr));
    EXPECT_TRUE(drivers::IsGraphicsStartFailure(reinterpret_cast<platform::WindowHandle>(intptr_t{-1})));
    int stand_in = 0;
    EXPECT_FALSE(drivers::IsGraphicsStartFailure(reinterpret_cast<platform::WindowHandle>(&stand_in)));
}

// A library built against the header binds through the typed exports, and every argument arrives
// in its place: integers beside floats, a pointer-wide parameter, a record returned by value.
class ExportBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        library_ = platform::LoadLibrary("Q_InterfaceStandIn.so");
        ASSERT_NE(library_, nullptr) << platform::LibraryError();
    }
    void TearDown() override { platform::FreeLibrary(library_); }
    platform::Library* library_ = nullptr;
};

TEST_F(ExportBindingTest, ArgumentsArriveInTheirPlaces) {
    drivers::BlitFn blit = drivers::BindExport(library_, drivers::kBlit);
    static_assert(std::is_same_v<decltype(blit), drivers::BlitFn>);
    ASSERT_NE(blit, nullptr);
    EXPECT_EQ(blit(1, 2, 3, 4, 5, 6, 7, 8, 9, 10), 385);  // sum of squares 1..10

    drivers::LbParticleFn particle = drivers::BindExport(library_, drivers::kLbParticle);
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle(1.0f, 2.0f, 3u, 4.0f, 5, 6, 7, 8), 204);  // sum of squares 1..8

    drivers::FeQueryTextSizeUFn textSize = drivers::BindExport(library_, drivers::kFeQueryTextSizeU);
    ASSERT_NE(textSize, nullptr);
    drivers::TextSize size = textSize(u"Quorin", 204);
    EXPECT_EQ(size.width, 6);
    EXPECT_EQ(size.height, 204);

    drivers::DrawPC2Fn draw = drivers::BindExport(library_, drivers::kDrawPC2);
    ASSERT_NE(draw, nullptr);
    drivers::ColourMatrix matrix{};
    matrix.destination[2][3] = 11;
    // 1 + 2*2 + 3*3 + 4*4 + 5*len("ab") + 6*6 + 7*2 + 8*11 + 9*9
    EXPECT_EQ(draw(1, 2, 3, 4, "ab", 6, drivers::kSpriteMatrix, drivers::SpriteParameter(&matrix), 9), 259);
    EXPECT_EQ(draw(0, 0, 0, 0, "", 0, drivers::kSpriteTinted, drivers::SpriteParameter(0x000005u), 0), 7 + 40);

    drivers::InfxGetDriverTypeFn type = drivers::BindExport(library_, drivers::kInfxGetDriverType);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type(), drivers::kKindDisplay);
}

TEST_F(ExportBindingTest, AbsentEntryBindsToNull) {
    EXPECT_EQ(drivers::BindExport(library_, drivers::kInitGraphicsEngine), nullptr);
    EXPECT_EQ(drivers::BindExport(library_, drivers::kDisplayChat), nullptr);
}

}  // namespace
