// The light grid's lattice and the colours of its layers, through the entries the client calls;
// and the finished driver bound by name with every light entry the client binds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display_test_support.h"
#include "drivers/export_binding.h"
#include "light_entries.h"
#include "light_grid.h"
#include "platform/library.h"

namespace {

using drivers::LightGridNode;

// All tests share one module-wide grid, and TearDown disables it so no grid carries over from one
// test to the next.
class LightGridTest : public ::testing::Test {
protected:
    void TearDown() override { display::LbDisable(); }

    // The buffer is sized from LbRetrieveGridSize first because LbRetrieveGridRC writes one node
    // per grid entry and takes no length.
    static std::vector<LightGridNode> Lattice() {
        std::vector<LightGridNode> nodes(static_cast<size_t>(display::LbRetrieveGridSize()));
        display::LbRetrieveGridRC(nodes.data());
        return nodes;
    }
    // Reads a layer's colours straight from the grid rather than through an entry.
    static const std::vector<uint32_t>& Colours(display::LightLayer layer) {
        return display::TheLightGrid().colours[layer];
    }
};

TEST_F(LightGridTest, BeforeEnableThereAreNoNodesAndNothingIsWritten) {
    EXPECT_EQ(display::LbRetrieveGridSize(), 0);
    // The sentinel shows that LbRetrieveGridRC writes nothing while there is no grid.
    LightGridNode sentinel{-1.0f, -1.0f, -1, -1};
    display::LbRetrieveGridRC(&sentinel);
    EXPECT_EQ(sentinel.column, -1);
    const uint32_t colours[1] = {0xFFFFFF};
    EXPECT_EQ(display::LbAssignColors(colours), 0);
    EXPECT_EQ(display::LbAdditive(drivers::kLightLayerAdditive, colours, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(display::LbProcess(10, 10, 0, 0, 0, 0), 0);
}

TEST_F(LightGridTest, TheLatticeCoversTheViewInIsometricRows) {
    display::LbEnable(640, 352);
    const std::vector<LightGridNode> nodes = Lattice();
    // A 640 x 352 view yields 405 nodes; the first is column 4, row 16, and the last is column 31,
    // row 18.
    ASSERT_EQ(nodes.size(), 405u);
    EXPECT_EQ(nodes.front().column, 4);
    EXPECT_EQ(nodes.front().row, 16);
    EXPECT_EQ(nodes.back().column, 31);
    EXPECT_EQ(nodes.back().row, 18);

    const display::LightGrid& grid = display::TheLightGrid();
    ASSERT_EQ(grid.positions.size(), nodes.size());
    EXPECT_EQ(grid.positions.front().x, -64);
    EXPECT_EQ(grid.positions.front().y, -64);
    EXPECT_EQ(grid.positions.back().x, 736);
    EXPECT_EQ(grid.positions.back().y, 400);
    std::set<std::pair<int32_t, int32_t>> seen;
    int32_t previousY = -1000, previousX = -1000;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const LightGridNode& n = nodes[i];
        EXPECT_EQ(n.columnAsFloat, static_cast<float>(n.column));
        EXPECT_EQ(n.rowAsFloat, static_cast<float>(n.row));
        EXPECT_TRUE(n.column >= 4 && n.column <= 31 && n.row >= 4 && n.row <= 31) << i;
        // Where the lattice puts the node, inside the kept area, in reading order.
        const display::LightPoint p = grid.positions[i];
        // For example, the first node (4, 16) gives x = 320 + 32*(4-16) = -64 and y = -384 +
        // 16*(4+16) = -64. The last node (31, 18) gives 736 and 400.
        EXPECT_EQ(p.x, 320 + 32 * (n.column - n.row)) << i;
        EXPECT_EQ(p.y, -384 + 16 * (n.column + n.row)) << i;
        // Nodes are kept only inside this box around the view. They come in rows from top to
        // bottom, left to right within a row, each column and row pair once.
        EXPECT_TRUE(p.x >= -96 && p.x <= 736 && p.y >= -64 && p.y <= 400) << i;
        EXPECT_TRUE(p.y > previousY || (p.y == previousY && p.x > previousX)) << i;
        previousY = p.y;
        previousX = p.x;
        EXPECT_TRUE(seen.insert({n.column, n.row}).second) << i;
    }

    // Two triangles per tile: left, top, right and left, right, bottom of a 64 x 32 diamond.
    ASSERT_EQ(grid.indices.size(), 2022u);
    for (size_t i = 0; i < grid.indices.size(); i += 6) {
        const auto at = [&](size_t k) { return grid.positions.at(grid.indices[i + k]); };
        const display::LightPoint left = at(0), top = at(1), right = at(2), bottom = at(5);
        // The two triangles share the left and right corners, so indices 3 and 4 repeat indices 0
        // and 2.
        EXPECT_EQ(grid.indices[i + 3], grid.indices[i]);
        EXPECT_EQ(grid.indices[i + 4], grid.indices[i + 2]);
        EXPECT_TRUE(top.x == left.x + 32 && top.y == left.y - 16) << i;
        EXPECT_TRUE(right.x == left.x + 64 && right.y == left.y) << i;
        EXPECT_TRUE(bottom.x == left.x + 32 && bottom.y == left.y + 16) << i;
    }
    for (display::LightLayer layer : {display::kLayerBase, display::kLayerTranslucent, display::kLayerAdditive}) {
        // A fresh grid starts every layer at 0x7F7F7F.
        EXPECT_EQ(Colours(layer), std::vector<uint32_t>(405, 0x7F7F7F));
    }
}

TEST_F(LightGridTest, EnablingAgainKeepsTheGridAndDisablingFreesIt) {
    display::LbEnable(640, 352);
    display::LbSetTOD(0, 1, 2, 3);
    // A second LbEnable, even with another view size, leaves the grid as it was. The count stays
    // 405, and the time-of-day colour set before survives.
    display::LbEnable(800, 600);
    EXPECT_EQ(display::LbRetrieveGridSize(), 405);
    EXPECT_EQ(Colours(display::kLayerBase).front(), 0x010203u);
    display::LbDisable();
    EXPECT_EQ(display::LbRetrieveGridSize(), 0);
    // Disabling with no grid is allowed. The next enable rebuilds the grid from scratch, so the
    // base layer is back at 0x7F7F7F.
    display::LbDisable();
    display::LbEnable(640, 352);
    EXPECT_EQ(Colours(display::kLayerBase).front(), 0x7F7F7Fu);
}

TEST_F(LightGridTest, TimeOfDaySetsEveryBaseColourAndHoldsChannelsInRange) {
    const struct {
        int32_t red, green, blue;
        uint32_t expected;
    } cases[] = {
        {255, 128, 0, 0x00FF8000},
        {0, 0, 0, 0},
        {300, -5, 16, 0x00FF0010},  // a channel out of range cannot spill into the next
    };
    // Without a grid the colour is still worked out, and nothing else happens.
    EXPECT_EQ(display::LbSetTOD(0, 255, 128, 0), 0x00FF8000u);
    display::LbEnable(640, 352);
    for (const auto& c : cases) {
        // Channels are clamped to 0 to 255 and packed as 0x00RRGGBB, so (300, -5, 16) gives 0xFF,
        // 0x00 and 0x10. The first argument, 0 or 12345, does not change the packing.
        EXPECT_EQ(display::LbSetTOD(12345, c.red, c.green, c.blue), c.expected);
        EXPECT_EQ(Colours(display::kLayerBase), std::vector<uint32_t>(405, c.expected));
    }
}

TEST_F(LightGridTest, ColoursGoToTheirLayerInNodeOrderAndOtherCodesChangeNothing) {
    display::LbEnable(640, 352);
    std::vector<uint32_t> colours(405);
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = 0xFF000000u | static_cast<uint32_t>(i);
    // Returns the number of colours taken, one per node, stored in node order; a null array takes
    // none and returns 0.
    EXPECT_EQ(display::LbAssignColors(colours.data()), 405);
    EXPECT_EQ(Colours(display::kLayerBase), colours);
    EXPECT_EQ(display::LbAssignColors(nullptr), 0);

    const display::LightGrid& grid = display::TheLightGrid();
    // Codes other than the two layer codes return 0 and leave both extra layers at their start
    // colour and not submitted.
    for (int32_t code : {5002, 4999, 0, -5000}) {
        EXPECT_EQ(display::LbAdditive(code, colours.data(), 0, 0, 0, 0, 0, 0), 0);
    }
    EXPECT_EQ(Colours(display::kLayerAdditive), std::vector<uint32_t>(405, 0x7F7F7F));
    EXPECT_EQ(Colours(display::kLayerTranslucent), std::vector<uint32_t>(405, 0x7F7F7F));
    EXPECT_FALSE(grid.submitted[display::kLayerAdditive] || grid.submitted[display::kLayerTranslucent]);

    // The additive code copies the colours into its own layer and marks only that layer submitted;
    // the translucent layer is untouched until its own code arrives.
    EXPECT_EQ(display::LbAdditive(drivers::kLightLayerAdditive, colours.data(), 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(Colours(display::kLayerAdditive), colours);
    EXPECT_TRUE(grid.submitted[display::kLayerAdditive]);
    EXPECT_FALSE(grid.submitted[display::kLayerTranslucent]);
    EXPECT_EQ(display::LbAdditive(drivers::kLightLayerTranslucent, colours.data(), 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(Colours(display::kLayerTranslucent), colours);
    EXPECT_TRUE(grid.submitted[display::kLayerTranslucent]);
    // The light pass uses them up, engine or not.
    display::LbProcess(0, 0, 0, 0, 0, 0);
    EXPECT_FALSE(grid.submitted[display::kLayerAdditive] || grid.submitted[display::kLayerTranslucent]);
}

TEST(LightDriverBinding, EveryEntryTheClientBindsIsThereAndTheLightEntriesAnswer) {
    // The finished library is loaded from the folder named by QUORIN_GAME_DIR.
    const std::string path = std::string(std::getenv("QUORIN_GAME_DIR")) + "/Q_DDraw2.so";
    platform::Library* library = platform::LoadLibrary(path);
    ASSERT_NE(library, nullptr) << platform::LibraryError();
    for (const drivers::DriverEntry& entry : drivers::kDisplayEntries) {
        if (drivers::IsRequired(entry.use)) {
            EXPECT_NE(platform::BindEntry(library, entry.name), nullptr) << entry.name;
        }
    }
    // The @ suffix is the stdcall decoration giving the argument bytes; for example, _lbProcess@24
    // takes six 4-byte arguments.
    for (const char* name : {"_lbEnable@8", "_lbDisable@0", "_lbRetrieveGridSize@0", "_lbRetrieveGridRC@4",
                             "_lbAssignColors@4", "_lbProcess@24", "_lbSetTOD@16"}) {
        EXPECT_NE(platform::BindEntry(library, name), nullptr) << name;
    }

    testing_support::TempFolder folder;
    // The engine runs with a temporary folder as the current folder.
    testing_support::ScopedCurrentFolder current(folder.Path());
    int32_t mode = drivers::kDisplayModeWindowed, w = 640, h = 480;
    // Starts the engine windowed at 640 x 480, passing mode, width and height by pointer; a null
    // result fails the test before any light entry is called.
    ASSERT_NE(drivers::BindExport(library, drivers::kInitGraphicsEngine)(&mode, &w, &h, 0, "Quorin"), nullptr);
    drivers::BindExport(library, drivers::kLbEnable)(640, 352);
    const int32_t count = drivers::BindExport(library, drivers::kLbRetrieveGridSize)();
    ASSERT_EQ(count, 405);
    std::vector<LightGridNode> nodes(static_cast<size_t>(count));
    drivers::BindExport(library, drivers::kLbRetrieveGridRC)(nodes.data());
    EXPECT_EQ(nodes.front().row, 16);
    const std::vector<uint32_t> colours(static_cast<size_t>(count), 0xFFFFFF);
    EXPECT_EQ(drivers::BindExport(library, drivers::kLbAssignColors)(colours.data()), count);
    // Through the exports, code 5000 returns 0 like the direct calls, and LbParticle returns 1 for
    // a white particle at (10, 10).
    EXPECT_EQ(drivers::BindExport(library, drivers::kLbAdditive)(5000, colours.data(), 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(drivers::BindExport(library, drivers::kLbParticle)(10.0f, 10.0f, 0xFFFFFFFF, 4.0f, 0, 0, 0, 0), 1);
    EXPECT_EQ(drivers::BindExport(library, drivers::kLbProcess)(0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(drivers::BindExport(library, drivers::kLbSetTOD)(0, 255, 128, 0), 0x00FF8000u);
    drivers::BindExport(library, drivers::kLbDisable)();
    EXPECT_EQ(drivers::BindExport(library, drivers::kLbRetrieveGridSize)(), 0);
    // After the grid is disabled, unloading the engine must return 1 before the library is freed.
    EXPECT_EQ(drivers::BindExport(library, drivers::kUnloadGraphicsEngine)(), 1);
    platform::FreeLibrary(library);
}

}  // namespace
