// How quickly the hot key facility answers a press of a claimed key, on an
// Xvfb of its own: a press that is typed data, from the moment XTEST sends
// it to its arrival in the focused window of another client; and an
// operator's press, from the moment it is sent to the feedback event on the
// user-interface thread. Goal for both: median under 2 ms, also for the
// typed-data press while scans are watched, every key then read under its
// keyboard's state and put into its burst on the way.

#include "hotkey_xinput.h"
#include "hotkeys/hotkeys.h"
#include "tests/support/xvfb_server.h"
#include "ui/feedback_label.h"
#include "ui/hotkey.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Setup {
    XInputDriver driver;
    RecordingWindow window;
    FeedbackLabel label;
    int keyboard = 0;
    int space = 0;
};

Setup* setup = nullptr;

void reportLatencies(benchmark::State& state, std::vector<double> micros)
{
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p90_us"] = micros[micros.size() * 9 / 10];
    state.counters["max_us"] = micros.back();
}

double microsSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::micro>(end - start).count();
}

// A space 1 ms after another key of the same keyboard: typed data, which
// the facility replays to the focused window.
void typedDataToFocusedWindow(benchmark::State& state)
{
    std::vector<double> micros;
    for (auto _ : state) {
        setup->window.clear();
        if (!setup->driver.type(setup->keyboard, "a", 0ms) || setup->window.waitFor("a", 5s) != "a") {
            state.SkipWithError("the key before the space did not arrive");
            return;
        }
        const auto start = Clock::now();
        setup->driver.key(setup->keyboard, "space", true);
        const std::string received = setup->window.waitFor(" ", 5s);
        const auto arrived = setup->window.lastArrival();
        setup->driver.key(setup->keyboard, "space", false);
        if (received != "a ") {
            state.SkipWithError("the typed space did not arrive");
            return;
        }
        micros.push_back(microsSince(start, arrived));
        state.SetIterationTime(microsSince(start, arrived) / 1e6);
    }
    reportLatencies(state, micros);
}
BENCHMARK(typedDataToFocusedWindow)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

// The same while the batch window checks scans: every key of every keyboard
// goes through the burst assembly.
void typedDataToFocusedWindowWatchingScans(benchmark::State& state)
{
    hotkeys::HotKeys::instance()->watchScans(true);
    typedDataToFocusedWindow(state);
    hotkeys::HotKeys::instance()->watchScans(false);
}
BENCHMARK(typedDataToFocusedWindowWatchingScans)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

// An isolated space, well apart from the keyboard's previous press: the
// operator's, which raises feedback on the user-interface thread.
void operatorPressToFeedback(benchmark::State& state)
{
    std::vector<double> micros;
    Clock::time_point fed;
    QEventLoop loop;
    const auto connection = QObject::connect(&setup->label, &FeedbackLabel::feedback, &loop, [&] {
        fed = Clock::now();
        loop.quit();
    });
    QTimer late;
    late.setSingleShot(true);
    QObject::connect(&late, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    for (auto _ : state) {
        std::this_thread::sleep_for(80ms);
        const auto start = Clock::now();
        setup->driver.key(setup->keyboard, "space", true);
        late.start(5000);
        const int outcome = loop.exec();
        late.stop();
        setup->driver.key(setup->keyboard, "space", false);
        if (outcome != 0) {
            state.SkipWithError("no feedback");
            break;
        }
        micros.push_back(microsSince(start, fed));
        state.SetIterationTime(microsSince(start, fed) / 1e6);
    }
    QObject::disconnect(connection);
    reportLatencies(state, micros);
}
BENCHMARK(operatorPressToFeedback)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char* argv[])
{
    XvfbServer server;
    if (server.display().empty()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    QApplication application(argc, argv);
    Setup made;
    made.keyboard = made.driver.ready() ? made.driver.xtestKeyboard("Virtual core") : 0;
    made.space = registerHotKey(nullptr, &made.label, 0, 32);
    if (made.keyboard == 0 || made.window.window() == 0 || made.space == 0 ||
        !made.driver.focusAll(made.window.window())) {
        std::fprintf(stderr, "no keyboard, window or hot key on the X server\n");
        return 1;
    }
    setup = &made;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
