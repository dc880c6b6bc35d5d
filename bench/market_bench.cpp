// The market's listings, headless, through the real display driver (Q_DDraw2 bound from the game
// directory) on datakit's installation: a listing answer parsed and listed into the market window's
// category (the description line and price of each listing), and one game-screen frame with the
// market window open on that category. Each is measured for 100 and for 10,000 listings in one run;
// the ratios are printed at the end (parsing should grow with the listings, the frame should not).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "demo_installation.h"
#include "core/client_state.h"
#include "core/driver_setup.h"
#include "core/driver_slots.h"
#include "data/game_data.h"
#include "game/game_screen.h"
#include "game/interface_setup.h"
#include "platform/process.h"
#include "ui/desktop.h"
#include "ui/desktop_frame.h"
#include "windows/market/market.h"

namespace {

[[noreturn]] void Fail(const std::string& why) { bench_support::Fail("market_bench", why); }


void SetUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    bench_support::SetUpDemoInstallation("market-bench");
    client::CreateInterfaceFonts();
    ui::CreateRootWindow();
    if (!client::data::LoadObjects() || !client::data::LoadAffixes()) Fail("the item definitions did not load");
    game::OpenGameScreen();
}

void Put15(std::vector<uint8_t>& out, uint32_t value) {
    if (value < 128) {
        out.push_back(static_cast<uint8_t>(0x80 | value));
    } else {
        out.push_back(static_cast<uint8_t>(value >> 8));
        out.push_back(static_cast<uint8_t>(value & 0xFF));
    }
}

// A listing answer for the second category: listings of the game's item types with counts, prices
// in both encodings, named sellers and repeated ones as "-".
std::vector<uint8_t> ListingAnswer(int count) {
    const int types = static_cast<int>(client::data::g_gameData.items.size());
    std::vector<uint8_t> b = {market::kListingsAnswer, 1};
    for (int i = 0; i < count; ++i) {
        const uint32_t id = static_cast<uint32_t>(i + 1);
        const bool wide = i % 5 == 0;
        Put15(b, id >> 8);
        b.push_back(static_cast<uint8_t>(id & 0xFF));
        Put15(b, static_cast<uint32_t>(1 + i % types) | (wide ? market::kPriceIsPacked31 << 8 : 0));
        b.insert(b.end(), {0, static_cast<uint8_t>(i % 3), 40});
        Put15(b, 0);
        b.push_back(static_cast<uint8_t>(1 + i % 20));
        if (wide) {
            b.insert(b.end(), {1, 0, 0, 0});
        } else {
            Put15(b, static_cast<uint32_t>(100 + i % 20000));
        }
        const std::string seller = i % 4 == 0 ? "Trader" + std::to_string(i % 97) : "-";
        b.push_back(static_cast<uint8_t>(seller.size()));
        b.insert(b.end(), seller.begin(), seller.end());
    }
    return b;
}

market::MarketWindow* MarketOnSecondCategory() {
    market::MarketWindow* window = market::OpenMarket();
    if (window == nullptr) Fail("the market did not open");
    window->SelectCategory(1);
    window->requested.fill(true);  // nothing to ask: no server here
    return window;
}

void MarketListings(benchmark::State& state) {
    SetUpOnce();
    const int count = static_cast<int>(state.range(0));
    std::vector<uint8_t> answer = ListingAnswer(count);
    market::MarketWindow* window = MarketOnSecondCategory();
    for (auto _ : state) {
        market::OnMarketOrMailAnswer(answer.data(), answer.size());
        benchmark::DoNotOptimize(window->lists[1]->Count());
    }
    if (window->lists[1]->Count() != count) Fail("the list does not hold the listings sent");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(MarketListings)->Arg(100)->Arg(10000)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void MarketFrame(benchmark::State& state) {
    SetUpOnce();
    const int count = static_cast<int>(state.range(0));
    std::vector<uint8_t> answer = ListingAnswer(count);
    market::MarketWindow* window = MarketOnSecondCategory();
    market::OnMarketOrMailAnswer(answer.data(), answer.size());
    if (window->lists[1]->Count() != count) Fail("the list does not hold the listings sent");
    for (int i = 0; i < 3; ++i) ui::DrawPass();
    for (auto _ : state) {
        ui::PointerPass();
        ui::AnimationPass(0.045f);
        ui::DrawPass();
        client::g_client.drivers.display.updateViewport();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MarketFrame)->Arg(100)->Arg(10000)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The console report, keeping each run's processor time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) cpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;
};

void PrintRatio(const RatioReporter& reporter, const std::string& name, const char* what) {
    const auto few = reporter.cpu.find(name + "/100/process_time");
    const auto many = reporter.cpu.find(name + "/10000/process_time");
    if (few == reporter.cpu.end() || many == reporter.cpu.end() || few->second <= 0) return;
    std::printf("%-44s 10,000 / 100 listings: %7.2f x the time\n", what, many->second / few->second);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintRatio(reporter, "MarketListings", "a listing answer parsed and listed:");
    PrintRatio(reporter, "MarketFrame", "one frame with the market window open:");
    benchmark::Shutdown();
    return 0;
}
