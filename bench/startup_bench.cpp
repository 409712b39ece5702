// Start-up: from spawning the process to its first window painted, the
// program against a minimal Qt Widgets program showing one empty window of the
// same client size; and the peak resident memory of each. Goals: start-up
// within 1.2x of the minimal program, peak memory within 10 MB of it.
//
// Every probe carries first_paint_probe.cpp, which prints the monotonic time
// of the first paint and ends the process there. A third probe, the empty window plus one
// label of Chinese text, is there for context: it pays for starting the font
// system, as every window with text does. The probes run in rounds, each
// round starting with the next probe, so a change in the machine's load
// during the run falls on all of them alike; the figures are medians over
// the rounds. The platform is whatever QT_QPA_PLATFORM says; offscreen when
// it says nothing and there is no display. The platform the probes ran
// on is the benchmark's label.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr char programProbe[] = QUOBIX_PROGRAM_PROBE;
constexpr char minimalProbe[] = QUOBIX_MINIMAL_PROBE;
constexpr char minimalTextProbe[] = QUOBIX_MINIMAL_TEXT_PROBE;

// Runs before the measured rounds and is not counted: the first start of
// each reads its libraries, fonts and plug-ins from disk.
constexpr int warmUpRuns = 2;
int roundCount = 30;

struct Start {
    bool ok = false;
    double milliseconds = 0;     // spawn to the first paint
    double cpuMilliseconds = 0;  // user and system time of the child, all of it start-up
    double peakMegabytes = 0;    // maximum resident set, 1 MB = 10^6 bytes
    std::string windowClass;
    std::string platform;
    std::string error;
};

long long monotonicNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Where each probe's standard error goes, overwritten by the next probe.
const std::string& errorLogPath()
{
    static const std::string path = "/tmp/quobix-startup-bench-" + std::to_string(::getpid()) + ".stderr";
    return path;
}

// The last lines of the last probe's standard error.
std::string errorLogTail()
{
    std::FILE* log = std::fopen(errorLogPath().c_str(), "r");
    if (!log) return "(none)";
    std::string text;
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, log)) > 0) text.append(chunk, n);
    std::fclose(log);
    constexpr std::size_t kept = 600;
    return text.size() > kept ? "..." + text.substr(text.size() - kept) : text;
}

std::string describeStatus(int status)
{
    if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + ::strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Starts one probe, reads its report and reaps it with its resource usage.
Start startOnce(const char* path)
{
    Start start;
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        start.error = "pipe failed";
        return start;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // Kept for the error message should the probe fail.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLogPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    char* arguments[] = {const_cast<char*>(path), nullptr};

    const long long spawned = monotonicNanoseconds();
    pid_t child = 0;
    const int spawnError = ::posix_spawn(&child, path, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawnError != 0) {
        ::close(output[0]);
        start.error = std::string("cannot start ") + path + ": " + std::strerror(spawnError);
        return start;
    }

    std::string report;
    char chunk[256];
    for (;;) {
        const ssize_t n = ::read(output[0], chunk, sizeof chunk);
        if (n > 0) {
            report.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(output[0]);

    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child) {
        start.error = "wait4 failed";
        return start;
    }
    if (report.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        start.error = std::string(path) + " ended without a first paint (" + describeStatus(status) +
                      "); its standard error: " + errorLogTail();
        return start;
    }
    long long shown = 0;
    char windowClass[128] = {};
    char platform[128] = {};
    if (std::sscanf(report.c_str(), "shown %lld %127s %127s", &shown, windowClass, platform) != 3) {
        start.error = std::string(path) + " printed no first paint but: " + report;
        return start;
    }
    start.ok = true;
    start.milliseconds = static_cast<double>(shown - spawned) / 1e6;
    start.cpuMilliseconds = (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    start.peakMegabytes = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;  // ru_maxrss is in KiB
    start.windowClass = windowClass;
    start.platform = platform;
    return start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Set when a probe fails, so the exit code says so too.
bool failed = false;

void fail(benchmark::State& state, const std::string& message)
{
    failed = true;
    state.SkipWithError(message.c_str());
}

struct Probe {
    const char* path;
    const char* name;         // counter prefix
    const char* windowClass;  // of the first window it must show
    std::vector<double> milliseconds;
    std::vector<double> cpuMilliseconds;
    std::vector<double> peakMegabytes;
};

void BM_StartupToFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        Probe probes[] = {
            {programProbe, "program", "MainWindow", {}, {}, {}},
            {minimalProbe, "minimal", "QWidget", {}, {}, {}},
            {minimalTextProbe, "text_window", "QWidget", {}, {}, {}},
        };
        constexpr int probeCount = 3;
        for (int run = 0; run < warmUpRuns; ++run) {
            for (const Probe& probe : probes) startOnce(probe.path);
        }
        std::vector<double> roundRatios;
        std::string platform;
        for (int round = 0; round < roundCount; ++round) {
            // Each round starts with the next probe: every probe runs first,
            // second and third equally often.
            for (int k = 0; k < probeCount; ++k) {
                Probe& probe = probes[(round + k) % probeCount];
                const Start start = startOnce(probe.path);
                if (!start.ok) {
                    fail(state, start.error);
                    return;
                }
                // A fatal error box would be a first window too; only the
                // expected window counts.
                if (start.windowClass != probe.windowClass) {
                    fail(state, std::string(probe.name) + " first showed " + start.windowClass);
                    return;
                }
                platform = start.platform;
                probe.milliseconds.push_back(start.milliseconds);
                probe.cpuMilliseconds.push_back(start.cpuMilliseconds);
                probe.peakMegabytes.push_back(start.peakMegabytes);
            }
            roundRatios.push_back(probes[0].milliseconds.back() / probes[1].milliseconds.back());
        }
        state.counters["rounds"] = roundCount;
        for (const Probe& probe : probes) {
            const std::string name = probe.name;
            state.counters[name + "_ms"] = median(probe.milliseconds);
            state.counters[name + "_min_ms"] = *std::min_element(probe.milliseconds.begin(), probe.milliseconds.end());
            state.counters[name + "_cpu_ms"] = median(probe.cpuMilliseconds);
            state.counters[name + "_peak_MB"] =
                *std::max_element(probe.peakMegabytes.begin(), probe.peakMegabytes.end());
        }
        const double programMedian = median(probes[0].milliseconds);
        state.counters["ratio"] = programMedian / median(probes[1].milliseconds);
        state.counters["round_ratio_median"] = median(roundRatios);
        state.counters["cpu_ratio"] = median(probes[0].cpuMilliseconds) / median(probes[1].cpuMilliseconds);
        state.counters["ratio_to_text_window"] = programMedian / median(probes[2].milliseconds);
        state.counters["peak_difference_MB"] =
            state.counters["program_peak_MB"].value - state.counters["minimal_peak_MB"].value;
        state.SetLabel("platform=" + platform);
    }
}
BENCHMARK(BM_StartupToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    // --rounds=N: how many rounds of the three probes to start (30 by default).
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) {
            roundCount = std::max(1, std::atoi(argv[i] + 9));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(errorLogPath().c_str());
    return failed ? 1 : 0;
}
