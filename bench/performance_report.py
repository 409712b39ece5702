#!/usr/bin/env python3
"""Writes docs/performance.md from the Google Benchmark JSON of scripts/bench_report.sh.

Usage: performance_report.py RESULTS_DIR TARGET.md (the machine facts come in
QUOBIX_* environment variables set by the script)."""
import json
import os
import platform
import statistics
import sys
from datetime import datetime, timezone

results, target = sys.argv[1], sys.argv[2]


def load(name):
    path = os.path.join(results, name + ".json")
    if not os.path.exists(path):
        return None
    with open(path) as file:
        return json.load(file)


SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


class Runs:
    """The iterations of one benchmark over its repetitions."""

    def __init__(self, report, name):
        self.entries = [
            b for b in report["benchmarks"]
            if b.get("run_type") == "iteration" and b["run_name"].split("/")[0] == name
        ]
        if not self.entries:
            raise SystemExit(f"no result for {name}")
        errors = [b["error_message"] for b in self.entries if b.get("error_occurred")]
        if errors:
            raise SystemExit(f"{name} failed: {errors[0]}")

    def time(self, unit, kind="real_time"):
        return statistics.median(b[kind] * SCALE[b["time_unit"]] / SCALE[unit] for b in self.entries)

    def fastest(self, unit):
        return min(b["real_time"] * SCALE[b["time_unit"]] / SCALE[unit] for b in self.entries)

    def counter(self, key, pick=statistics.median):
        return pick(b[key] for b in self.entries)

    def label(self):
        return self.entries[0].get("label", "")


def number(value, digits=None):
    if digits is None:
        digits = 0 if value >= 100 else 1 if value >= 10 else 2
    return f"{value:,.{digits}f}"


rows = []  # figure, measured, compared with, ratio, goal, result


def row(figure, measured, compared, ratio, goal, met):
    result = "—" if met is None else ("**pass**" if met else "**FAIL**")
    rows.append((figure, measured, compared, ratio, goal, result))


core = load("core")
draw = load("draw")
startups = [(name, load(name)) for name in ("startup_offscreen", "startup_xvfb")]
startups = [(name, report) for name, report in startups if report]

encodeA = Runs(core, "BM_EncodeSetA26")
encodeC = Runs(core, "BM_EncodeSetC52")
plainRead = Runs(core, "BM_PlainRead")
loadSplit = Runs(core, "BM_LoadAndSplit")
readFile = Runs(core, "BM_ReadFile")
bytesToText = Runs(core, "BM_BytesToText")
splitText = Runs(core, "BM_SplitText")
loadPeak = Runs(core, "BM_LoadPeakMemory")
drawText = Runs(draw, "drawLongestText")
drawRepaint = Runs(draw, "drawLongestTextAndRepaint")

a26 = encodeA.time("us")
row("Encode 26 characters, set A (`encodeModules`)", f"{number(a26)} µs", "—", "—", "< 5 µs", a26 < 5)
c52 = encodeC.time("us")
row("Encode 52 digits, set C (`encodeModules`)", f"{number(c52)} µs", "—", "—", "(reported)", None)

drawn = drawText.time("us")
row("`drawBarcode` of a 26-character text on the main canvas (328 × 80)", f"{number(drawn)} µs", "—", "—",
    "< 200 µs", drawn < 200)
repainted = drawRepaint.time("us")
row("… the same plus the widget's repaint", f"{number(repainted)} µs", "—", "—", "(reported)", None)

load_ms, plain_ms = loadSplit.time("ms"), plainRead.time("ms")
fileMB = loadPeak.counter("file_MB")
row(f"`readFile` + `bytesToText` + `splitText`, {fileMB:.0f} MB, 5,000,000 CR LF lines",
    f"{number(load_ms)} ms", f"plain read of the same file: {number(plain_ms)} ms",
    f"{load_ms / plain_ms:.2f}×", "≤ 3×", load_ms / plain_ms <= 3)
peakMB = loadPeak.counter("peak_MB", max)
row("Peak memory of that load (growth of the resident set)", f"{number(peakMB)} MB",
    f"file size: {fileMB:.0f} MB", f"{peakMB / fileMB:.2f}×", "< 3×", peakMB / fileMB < 3)

platformNames = {}
for name, report in startups:
    startup = Runs(report, "BM_StartupToFirstPaint")
    where = startup.label().replace("platform=", "") or "?"
    platformNames[name] = where
    via = "Qt offscreen platform" if name == "startup_offscreen" else f"Xvfb, Qt {where} platform"
    program_ms, minimal_ms = startup.counter("program_ms"), startup.counter("minimal_ms")
    ratio = program_ms / minimal_ms
    rounds = int(startup.counter("rounds"))
    row(f"Start-up to the first painted window ({via}; median of {rounds})", f"{number(program_ms)} ms",
        f"minimal Qt window: {number(minimal_ms)} ms", f"{ratio:.2f}×", "≤ 1.2×", ratio <= 1.2)
    program_MB, minimal_MB = startup.counter("program_peak_MB"), startup.counter("minimal_peak_MB")
    row(f"Peak memory at start-up ({via})", f"{number(program_MB)} MB", f"minimal Qt window: {number(minimal_MB)} MB",
        f"+{program_MB - minimal_MB:.1f} MB", "≤ +10 MB", program_MB - minimal_MB <= 10)
    text_ms, text_MB = startup.counter("text_window_ms"), startup.counter("text_window_peak_MB")
    row(f"… context: the same start-up ({via})", f"{number(program_ms)} ms, {number(program_MB)} MB",
        f"minimal window with one label of Chinese text: {number(text_ms)} ms, {number(text_MB)} MB",
        f"{program_ms / text_ms:.2f}×, +{program_MB - text_MB:.1f} MB", "(context)", None)


def machine():
    model, cores = "unknown", os.cpu_count()
    with open("/proc/cpuinfo") as file:
        for line in file:
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    with open("/proc/meminfo") as file:
        memoryKB = next(int(line.split()[1]) for line in file if line.startswith("MemTotal"))
    system = platform.system()
    try:
        with open("/etc/os-release") as file:
            fields = dict(line.rstrip("\n").split("=", 1) for line in file if "=" in line)
        system = fields.get("PRETTY_NAME", system).strip('"')
    except OSError:
        pass
    mhz = core["context"].get("mhz_per_cpu")
    return [
        ("CPU", f"{model}" + (f", {mhz} MHz" if mhz else "")),
        ("Cores", str(cores)),
        ("RAM", f"{memoryKB / 1024 / 1024:.1f} GiB"),
        ("OS", f"{system}, Linux {platform.release()}"),
        ("Compiler", os.environ.get("QUOBIX_COMPILER", "unknown") + ", Release (-O3)"),
        ("Qt", os.environ.get("QUOBIX_QT_VERSION", "unknown")),
        ("Google Benchmark", os.environ.get("QUOBIX_BENCHMARK_VERSION", "unknown")),
    ]


def loads():
    parts = []
    for name, report in [("core", core), ("draw", draw)] + startups:
        average = report["context"].get("load_avg")
        if average:
            parts.append(f"{name} {average[0]:.2f}")
    return ", ".join(parts)


def detail():
    lines = ["| Benchmark | Real time (median) | Real time (fastest) | CPU time (median) | Repetitions |",
             "|---|---:|---:|---:|---:|"]
    for runs, unit in [(encodeA, "us"), (encodeC, "us"), (plainRead, "ms"), (loadSplit, "ms"), (readFile, "ms"),
                       (bytesToText, "ms"), (splitText, "ms"), (drawText, "us"), (drawRepaint, "us")]:
        shown = "µs" if unit == "us" else unit
        name = runs.entries[0]["run_name"].split("/")[0]
        lines.append(f"| `{name}` | {number(runs.time(unit))} {shown} | {number(runs.fastest(unit))} {shown} "
                     f"| {number(runs.time(unit, 'cpu_time'))} {shown} "
                     f"| {len(runs.entries)} |")
    return "\n".join(lines)


def startupDetail():
    keys = ["program_ms", "minimal_ms", "text_window_ms", "program_min_ms", "minimal_min_ms", "text_window_min_ms",
            "program_cpu_ms", "minimal_cpu_ms", "text_window_cpu_ms", "ratio", "round_ratio_median", "cpu_ratio",
            "ratio_to_text_window", "program_peak_MB", "minimal_peak_MB", "text_window_peak_MB",
            "peak_difference_MB", "rounds"]
    names = [name for name, _ in startups]
    lines = ["| Counter | " + " | ".join(platformNames[name] for name in names) + " |",
             "|---|" + "---:|" * len(names)]
    runs = [Runs(report, "BM_StartupToFirstPaint") for _, report in startups]
    for key in keys:
        cells = [str(int(r.counter(key))) if key == "rounds" else number(r.counter(key)) for r in runs]
        lines.append(f"| `{key}` | " + " | ".join(cells) + " |")
    return "\n".join(lines)


table = ["| Figure | Measured | Compared with (same run) | Ratio | Goal | Result |", "|---|---:|---|---:|---|---|"]
table += ["| " + " | ".join(cells) + " |" for cells in rows]
failed = [cells[0] for cells in rows if cells[5] == "**FAIL**"]
when = datetime.now(timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
text_ratio = {name: Runs(report, "BM_StartupToFirstPaint").counter("ratio_to_text_window") for name, report in startups}
text_goal = (
    "Against the window with text the program is within 1.2× on every platform in this run."
    if all(ratio <= 1.2 for ratio in text_ratio.values())
    else "Against the window with text the program is beyond 1.2× on "
    + " and ".join(platformNames[name] for name, ratio in text_ratio.items() if ratio > 1.2)
    + " in this run.")
text_note = ", ".join(
    f"{text_ratio[name]:.2f}× on {platformNames[name]} "
    f"(+{Runs(report, 'BM_StartupToFirstPaint').counter('program_peak_MB') - Runs(report, 'BM_StartupToFirstPaint').counter('text_window_peak_MB'):.1f} MB)"
    for name, report in startups)

xvfb_note = os.environ.get("QUOBIX_XVFB_NOTE", "")
xvfb_note = f"\n\nNo start-up figures on Xvfb in this run: {xvfb_note}." if xvfb_note else ""

document = f"""# Performance

Written by `scripts/bench_report.sh` on {when}; the run took
{os.environ.get("QUOBIX_REPORT_SECONDS", "?")} s, build included. Every ratio compares two
figures measured in the same run, so a busy machine moves both. Load average
when each benchmark program started: {loads()}.

{chr(10).join(table)}

{"All goals are met." if not failed else "Goals missed: " + "; ".join(failed) + ". See the notes below."}{xvfb_note}

## Machine

| | |
|---|---|
{chr(10).join(f"| {key} | {value} |" for key, value in machine())}

## How each figure is measured

- **Encoding** (`bench/core_bench.cpp`): `encodeModules` on a loaded symbol
  table, median of 9 repetitions of Google Benchmark's timing loop.
- **Drawing** (`bench/draw_bench.cpp`): clear the main window's 328 × 80
  canvas and `drawBarcode` the 26-character text `QUOBIX 7 CODE-128 #42/AZ09`
  in set A, offscreen platform.
- **Load and split** (`bench/core_bench.cpp`): a 100 MB file of 5,000,000
  lines of 18 bytes and CR LF (every 16th line starting with two GBK
  characters) is written once to a temporary folder; `BM_LoadAndSplit` does
  what the batch window does with it, `BM_PlainRead` opens, sizes, allocates
  and reads the same file in one `read` loop. The peak memory is measured in a
  fresh process: the rise of its resident set (`VmHWM` less `VmRSS` before
  the load). The page cache holds the file throughout, so neither figure
  includes the disk.
- **Start-up** (`bench/startup_bench.cpp`): three probe programs are spawned
  in rotating rounds (each round starts with the next probe): the program
  itself (its own `main` and start-up routine, unchanged), a minimal Qt
  Widgets program showing one empty 364 × 211 window, and, for context, that
  window with one label of Chinese text. Each probe has
  `bench/first_paint_probe.cpp` linked in: a `Q_COREAPP_STARTUP_FUNCTION`
  that installs an application event filter and, after the first paint event
  of the first top-level widget has been handled (a queued call, so the
  children's paints and the flush to the window are done), prints the
  `CLOCK_MONOTONIC` time and ends the process at once (`std::_Exit`), so no
  teardown adds to it. Start-up is that time less the time just before
  `posix_spawn`; peak memory is the child's `ru_maxrss` from `wait4`.
  Figures are medians over the rounds (peak memory: the largest); two warm-up
  starts of each probe are not counted. The shipped program has no switch or
  hook of its own. The offscreen run sets `QT_QPA_PLATFORM=offscreen` for all
  probes; the Xvfb run (a server of its own, no window manager) leaves it
  unset, so Qt uses xcb.

## Detail

{detail()}

The load against the plain read by other measures from the same run: fastest
repetitions {loadSplit.fastest("ms") / plainRead.fastest("ms"):.2f}×, median CPU time
{loadSplit.time("ms", "cpu_time") / plainRead.time("ms", "cpu_time"):.2f}×.

Start-up counters (milliseconds, MB). `*_ms` are medians of spawn to first
paint, `*_min_ms` the fastest, `*_cpu_ms` medians of the child's user and
system time; `ratio` is program over minimal window of the medians,
`round_ratio_median` the median of that ratio taken round by round,
`cpu_ratio` the same for CPU time.

{startupDetail()}

## Notes

- **What the start-up difference is made of.** Profiled with
  `valgrind --tool=callgrind` on both probes: the program's
  own steps before the message loop (`prepareApplication`, `initGlobals`,
  `loadSymbolTable`, `centreOnScreen`) cost about 0.2 million instructions
  together. Most of the difference is the font system: the first
  `QLineEdit` lays out
  its (empty) text, which makes fontconfig read and parse its XML
  configuration (`FcInit`, about 24 million instructions), and the first
  paint then finds a font for Chinese script, loads it and shapes and
  rasterises the glyphs of the captions (about 15 million more). The empty
  window never starts the font system before its first paint (in a full run
  it starts fontconfig only while tearing its font database down at exit).
  A minimal window with one label of Chinese text pays that price too;
  against that window the program's start-up and peak memory are
  {text_note}. The rest is more of the same: the main window paints more
  text than one label (a caption in a second, 21-pixel font, a button, a
  radio button and the edit box), so more glyphs are shaped and
  rasterised. No change to the program's own code would close the gap to
  an empty window while its window shows text. {text_goal}
- **Where the load's time goes.** `BM_ReadFile` takes {readFile.time("ms", "cpu_time") / plainRead.time("ms", "cpu_time"):.2f}× the
  plain read's CPU time. `BM_BytesToText` copies the 100 MB into its by-value
  argument on every iteration, so it overstates: in the load the buffer is
  moved in and only one `memchr` for a zero byte runs. The rest is
  `splitText`: one pass over the text with a `memchr` call per line, which
  notes where each piece ends, then a single copy of the text into the list
  (the pieces already lie in it as the list keeps them, separators between),
  and the first touch of about 120 MB of new pages for that copy and the
  ends. Fresh pages are the largest cost of the whole load (about half of
  it, sampled with `perf`): the load makes two buffers of about the file's
  size where the plain read makes one, and that is most of the distance
  between them. Run among the other benchmarks of `core_bench`, as here,
  the load also varies more than the plain read (compare the median with the
  fastest repetition above). The earlier split (a counting pass, then a copy
  piece by piece into exactly sized buffers) took about 145 ms where this
  one takes about 100 ms. Tried and dropped: asking for transparent huge
  pages (`madvise`) behind buffers of 8 MB and more took the load alone from
  about 226 ms to 160 ms, but among other large allocations it stalled on
  the kernel's compaction (one run: 423 ms); searching eight bytes at a time
  in place of `memchr` for short lines was slower; huge pages for every
  `malloc` (`GLIBC_TUNABLES=glibc.malloc.hugetlb=1`) made the plain read
  faster and the load slower.
- **Noise.** Absolute times move with the load from other work on the
  machine; the ratios less so, because both sides run in the same minute,
  interleaved, but not by nothing. Seven earlier runs of this script on
  2026-12-12,
  with builds and fuzzers of other work running on the same 2 cores, put
  the load-and-split ratio anywhere from 2.8× to 4.4× (its CPU-time ratio
  3.2× to 3.5× in the runs where it was noted) and the Xvfb start-up ratio
  from 1.13× to 1.36×: the first is more often over its goal than under
  it, the second close enough to its goal for one run's pass or fail to be
  luck. The offscreen start-up ratio stayed far from its goal in every run
  (1.75× to 2.03×), and the memory figures of the same probes moved by less
  than 0.2 MB. On a quiet machine the real-time figures would sit near the
  CPU-time ones in the detail table.
"""

with open(target, "w") as file:
    file.write(document)
print(f"wrote {target}")
print("\n".join(table))
if failed:
    print("goals missed: " + "; ".join(failed))
