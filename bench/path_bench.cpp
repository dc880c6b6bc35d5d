// The movement control's path search at its worst, beside a plain Dijkstra over the same grid, to
// be read as a ratio: a spiral wall round the player makes the way out long, so the search runs
// every one of its sweeps over the whole square before it gives up (or, with the exit near, finds it
// late). The Dijkstra is the textbook one: a binary heap, the same eight steps and costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <queue>
#include <vector>

#include "world/walking/path_search.h"

namespace {

namespace walking = world::walking;

constexpr int32_t kOwn = walking::kWindowOrigin;

// Square rings of wall round the own cell, two cells apart, each with one gap on alternating sides,
// so the way out winds round every ring.
walking::Grid Spiral() {
    walking::Grid grid;
    for (walking::Cell& cell : grid) cell = walking::Cell{false, 1.0f, 0};
    int ring = 0;
    for (int32_t r = 2; kOwn + r <= walking::kSweepHigh && kOwn - r >= walking::kSweepLow - 2; r += 2, ++ring) {
        for (int32_t i = -r; i <= r; ++i) {
            const int32_t cells[4][2] = {{kOwn + i, kOwn - r}, {kOwn + i, kOwn + r}, {kOwn - r, kOwn + i}, {kOwn + r, kOwn + i}};
            for (const auto& c : cells)
                if (c[0] >= 0 && c[0] < walking::kWindowCells && c[1] >= 0 && c[1] < walking::kWindowCells)
                    grid[walking::CellIndex(c[0], c[1])].blocked = true;
        }
        // The gap: the right side for even rings, the left for odd ones.
        const int32_t gapColumn = ring % 2 == 0 ? kOwn + r : kOwn - r;
        grid[walking::CellIndex(gapColumn, kOwn)].blocked = false;
    }
    return grid;
}

// Dijkstra from the own cell to the destination over the same cells and costs.
float PlainDijkstra(const walking::Grid& grid, int32_t column, int32_t row) {
    constexpr size_t kCells = walking::kWindowCells * walking::kWindowCells;
    std::vector<float> cost(kCells, std::numeric_limits<float>::infinity());
    using Entry = std::pair<float, size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const size_t start = walking::CellIndex(kOwn, kOwn), goal = walking::CellIndex(column, row);
    cost[start] = 0.0f;
    open.push({0.0f, start});
    while (!open.empty()) {
        const auto [c, at] = open.top();
        open.pop();
        if (at == goal) return c;
        if (c > cost[at]) continue;
        const int32_t x = static_cast<int32_t>(at % walking::kWindowCells), y = static_cast<int32_t>(at / walking::kWindowCells);
        for (int32_t dir = 1; dir <= 8; ++dir) {
            const walking::Offset o = walking::MoveDirOffset(dir);
            const int32_t nx = x + o.dx, ny = y + o.dy;
            if (nx < 0 || ny < 0 || nx >= walking::kWindowCells || ny >= walking::kWindowCells) continue;
            const size_t next = walking::CellIndex(nx, ny);
            if (grid[next].blocked) continue;
            const float step = dir >= 5 ? walking::kDiagonalFactor * grid[next].cost : grid[next].cost;
            if (c + step < cost[next]) {
                cost[next] = c + step;
                open.push({cost[next], next});
            }
        }
    }
    return -1.0f;
}

// The destination: just outside the third ring (found late) or at the window's far corner (given up).
struct Case {
    int32_t column, row;
};
constexpr Case kNear{kOwn + 7, kOwn}, kFar{walking::kSweepHigh, walking::kSweepHigh};

void SweepSearch(benchmark::State& state, Case target) {
    const walking::Grid grid = Spiral();
    walking::SearchResult result;
    for (auto _ : state) {
        result = walking::SearchPath(grid, kOwn, kOwn, target.column, target.row);
        benchmark::DoNotOptimize(result.plan.data());
    }
    state.counters["sweeps"] = result.sweeps;
    state.counters["found"] = result.found ? 1 : 0;
    state.counters["steps"] = static_cast<double>(result.plan.size());
}

void Dijkstra(benchmark::State& state, Case target) {
    const walking::Grid grid = Spiral();
    float cost = 0.0f;
    for (auto _ : state) {
        cost = PlainDijkstra(grid, target.column, target.row);
        benchmark::DoNotOptimize(cost);
    }
    state.counters["cost"] = cost;
}

BENCHMARK_CAPTURE(SweepSearch, spiral_exit_near, kNear)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Dijkstra, spiral_exit_near, kNear)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SweepSearch, spiral_every_sweep, kFar)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Dijkstra, spiral_every_sweep, kFar)->Unit(benchmark::kMicrosecond);

}  // namespace
