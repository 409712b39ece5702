// Goal: exporting a batch file of 10,000 lines writes a PNG file a line in
// under 1 ms, and the window is never left without an update of its
// progress dialog (and so its events) for longer than 50 ms. The export
// runs as the batch window runs it (exportLines), into a fresh folder of a
// temporary directory on the disk, every line drawn as on the batch canvas
// at 100 %; the front end answers every dialog at once and records when it
// is given the progress.
#include "app/barcode_pictures.h"
#include "symbology/symbol_table.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int lineCount = 10'000;

// Serial numbers as a label printer takes them: QUOBIX7-00001 ...
TextList serialNumbers()
{
    TextList lines;
    for (int number = 1; number <= lineCount; ++number) {
        std::string digits = std::to_string(number);
        lines.append("QUOBIX7-" + std::string(5 - digits.size(), '0') + digits);
    }
    return lines;
}

void BM_ExportLines(benchmark::State& state)
{
    createSymbolTable();
    loadSymbolTable();
    std::string pattern = (fs::temp_directory_path() / "quobix-export-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const fs::path folder = pattern;
    const TextList lines = serialNumbers();
    const CanvasPlace batchCanvas{432, 16, 408, 112, 1};

    Clock::time_point lastUpdate;
    Clock::duration longestGap{};
    int written = 0;
    std::string failure;
    PictureFrontEnd frontEnd;
    frontEnd.chooseFolder = [&] { return std::optional<Text>(folder.string()); };
    frontEnd.askYesNo = [](const Text&) { return true; };
    frontEnd.showMessage = [&](const Text& text, int style) {
        if (style != 0) failure = text;
    };
    frontEnd.showProgress = [&](int done, int) {
        const Clock::time_point now = Clock::now();
        longestGap = std::max(longestGap, now - lastUpdate);
        lastUpdate = now;
        written = done;
        return true;
    };
    frontEnd.closeProgress = [] {};
    // The dialog from the first file on: every file is followed by an
    // update, as it is once the export has run half a second.
    int clockReadings = 0;
    frontEnd.now = [&] { return Clock::time_point{} + std::chrono::hours(clockReadings++ == 0 ? 0 : 1); };

    Clock::duration exporting{};
    int exports = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder);
        fs::create_directory(folder);
        written = 0;
        clockReadings = 0;
        state.ResumeTiming();
        const Clock::time_point started = Clock::now();
        lastUpdate = started;
        exportLines(frontEnd, lines, batchCanvas);
        exporting += Clock::now() - started;
        ++exports;
        if (!failure.empty() || written != lineCount) {
            state.SkipWithError("the export did not write every line");
            break;
        }
    }
    fs::remove_all(folder);
    releaseSymbolTable();

    state.counters["lines"] = lineCount;
    if (exports > 0) {
        state.counters["ms_per_line"] =
            std::chrono::duration<double, std::milli>(exporting).count() / (static_cast<double>(exports) * lineCount);
    }
    state.counters["longest_gap_ms"] = std::chrono::duration<double, std::milli>(longestGap).count();
}

}  // namespace

BENCHMARK(BM_ExportLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
