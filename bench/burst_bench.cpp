// What putting key presses together into scans costs each key, on the key
// path of the hot key backends: every press of every keyboard goes through
// the burst assembly. Goal: a press under 5 us, a vanishing part of the
// 2 ms within which a typed key must reach the focused window
// (hotkey_bench).

#include "hotkeys/burst.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A scanner's burst: "ORDER 0000001" with Shift before each capital, then
// Return, 3 ms a key; each iteration presses one key.
void scannerBurst(benchmark::State& state)
{
    const std::u32string text = U"ORDER 0000001";
    std::vector<KeyPress> presses;
    std::uint32_t time = 0;
    for (const char32_t c : text) {
        if (c >= U'A' && c <= U'Z') presses.push_back({1, time++, KeyRole::modifier, 0, false});
        presses.push_back({1, time, KeyRole::character, c, false});
        time += 3;
    }
    presses.push_back({1, time, KeyRole::end, 0, false});
    const std::uint32_t burstSpan = time + 500;

    BurstAssembler assembler;
    std::size_t next = 0;
    std::uint32_t offset = 0;
    std::size_t scans = 0;
    for (auto _ : state) {
        KeyPress key = presses[next];
        key.timeMs += offset;
        scans += assembler.press(key).size();
        if (++next == presses.size()) {
            next = 0;
            offset += burstSpan;
        }
    }
    benchmark::DoNotOptimize(scans);
    state.counters["scans"] = static_cast<double>(scans);
}
BENCHMARK(scannerBurst);

// Two keyboards typing at once, 3 ms a key and never ending: two bursts
// under way at every press, one of them past longestScan (the worst case).
void twoKeyboards(benchmark::State& state)
{
    BurstAssembler assembler;
    std::uint32_t time = 0;
    std::uint64_t count = 0;
    for (auto _ : state) {
        const bool person = count % 4 == 0;
        const KeyPress key{person ? 2 : 1, time, KeyRole::character, person ? U'a' : U'7', false};
        benchmark::DoNotOptimize(assembler.press(key));
        time += person ? 0 : 3;
        ++count;
    }
}
BENCHMARK(twoKeyboards);

}  // namespace

BENCHMARK_MAIN();
