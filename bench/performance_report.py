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


def benchmarkName(run_name):
    """A run's name without what Google Benchmark adds to it ("/real_time", "/iterations:1")."""
    return "/".join(part for part in run_name.split("/")
                    if part != "real_time" and not part.startswith(("iterations:", "repeats:", "min_time:")))


class Runs:
    """The iterations of one benchmark over its repetitions."""

    def __init__(self, report, name):
        self.entries = [
            b for b in report["benchmarks"]
            if b.get("run_type") == "iteration" and benchmarkName(b["run_name"]) == name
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
# The batch files of core_bench, each of 100 MB: its benchmarks' suffix and
# what its lines are.
batchFiles = [("short_lines", "5,000,000 CR LF lines"), ("long_lines", "1,000 lines of 100 kB"),
              ("one_line", "one line"), ("utf16_lines", "UTF-16, 2,500,000 CR LF lines")]
# The goals of time and memory against the file: a file in UTF-16 is
# converted as it loads.
loadGoals = {"utf16_lines": (1.5, 2.5)}
plainReads = {key: Runs(core, f"BM_PlainRead/{key}") for key, _ in batchFiles}
loadSplits = {key: Runs(core, f"BM_LoadAndSplit/{key}") for key, _ in batchFiles}
loadPeaks = {key: Runs(core, f"BM_LoadPeakMemory/{key}") for key, _ in batchFiles}
readFile = Runs(core, "BM_ReadFile")
bytesToText = Runs(core, "BM_BytesToText")
splitText = Runs(core, "BM_SplitText")
drawText = Runs(draw, "drawLongestText")
drawRepaint = Runs(draw, "drawLongestTextAndRepaint")
drawScaled = Runs(draw, "drawLongestTextAt150")

a26 = encodeA.time("us")
row("Encode 26 characters, set A (`encodeModules`)", f"{number(a26)} µs", "—", "—", "< 5 µs", a26 < 5)
c52 = encodeC.time("us")
row("Encode 52 digits, set C (`encodeModules`)", f"{number(c52)} µs", "—", "—", "(reported)", None)

drawn = drawText.time("us")
row("`drawBarcode` of a 26-character text on the main canvas (328 × 80)", f"{number(drawn)} µs", "—", "—",
    "< 200 µs", drawn < 200)
scaled = drawScaled.time("us")
row("… the same on a screen of 150 % (492 × 120 device pixels, bars laid on them)", f"{number(scaled)} µs",
    f"at 100 %: {number(drawn)} µs", f"{scaled / drawn:.2f}×", "< 200 µs", scaled < 200)
repainted = drawRepaint.time("us")
row("… the same plus the widget's repaint", f"{number(repainted)} µs", "—", "—", "(reported)", None)

for key, lines in batchFiles:
    load_ms, plain_ms = loadSplits[key].time("ms"), plainReads[key].time("ms")
    fileMB = loadPeaks[key].counter("file_MB")
    timeGoal, memoryGoal = loadGoals.get(key, (1.3, 1.3))
    row(f"`readFile` + `fileText` + `splitLines`, {fileMB:.0f} MB, {lines}",
        f"{number(load_ms)} ms", f"plain read of the same file: {number(plain_ms)} ms",
        f"{load_ms / plain_ms:.2f}×", f"≤ {timeGoal}×", load_ms / plain_ms <= timeGoal)
    peakMB = loadPeaks[key].counter("peak_MB", max)
    row("Peak memory of that load (growth of the resident set)", f"{number(peakMB)} MB",
        f"file size: {fileMB:.0f} MB", f"{peakMB / fileMB:.2f}×", f"≤ {memoryGoal}×", peakMB / fileMB <= memoryGoal)

exported = load("export")
if exported:
    exportRuns = Runs(exported, "BM_ExportLines")
    perLine = exportRuns.counter("ms_per_line")
    exportLines = int(exportRuns.counter("lines"))
    row(f"Export {exportLines:,} lines as PNG files (`exportLines`, batch canvas at 100 %), per line",
        f"{number(perLine)} ms", "—", "—", "< 1 ms", perLine < 1)
    gap = exportRuns.counter("longest_gap_ms", max)
    row("… the longest wait between two updates of its progress dialog (the window's events run at each)",
        f"{number(gap)} ms", "—", "—", "(reported)", None)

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
    for name, report in [("core", core), ("draw", draw)] + ([("export", exported)] if exported else []) + startups:
        average = report["context"].get("load_avg")
        if average:
            parts.append(f"{name} {average[0]:.2f}")
    return ", ".join(parts)


def detail():
    lines = ["| Benchmark | Real time (median) | Real time (fastest) | CPU time (median) | Repetitions |",
             "|---|---:|---:|---:|---:|"]
    files = [(runs[key], "ms") for key, _ in batchFiles for runs in (plainReads, loadSplits)]
    for runs, unit in [(encodeA, "us"), (encodeC, "us")] + files + [(readFile, "ms"), (bytesToText, "ms"),
                                                                    (splitText, "ms"), (drawText, "us"), (drawScaled, "us"),
                                                                    (drawRepaint, "us")]:
        shown = "µs" if unit == "us" else unit
        name = benchmarkName(runs.entries[0]["run_name"])
        lines.append(f"| `{name}` | {number(runs.time(unit))} {shown} | {number(runs.fastest(unit))} {shown} "
                     f"| {number(runs.time(unit, 'cpu_time'))} {shown} "
                     f"| {len(runs.entries)} |")
    return "\n".join(lines)


def loadMeasures():
    lines = ["| File | Fastest repetitions | Median CPU time |", "|---|---:|---:|"]
    for key, what in batchFiles:
        load, plain = loadSplits[key], plainReads[key]
        lines.append(f"| {what} | {load.fastest('ms') / plain.fastest('ms'):.2f}× "
                     f"| {load.time('ms', 'cpu_time') / plain.time('ms', 'cpu_time'):.2f}× |")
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

{"All goals are met." if not failed else "Goals missed: " + "; ".join(failed) + ". See the notes."}{xvfb_note}

## Machine

| | |
|---|---|
{chr(10).join(f"| {key} | {value} |" for key, value in machine())}

How each figure is measured, what the counters below mean and what the
figures are made of: [notes on the performance report](performance-notes.md).

## Detail

{detail()}

The load against the plain read by other measures from the same run:

{loadMeasures()}

Start-up counters (milliseconds, MB):

{startupDetail()}

## In this run

- Against a minimal window with one label of Chinese text, the program's
  start-up and peak memory are {text_note}. {text_goal}
- `BM_ReadFile` takes {readFile.time("ms", "cpu_time") / plainReads["short_lines"].time("ms", "cpu_time"):.2f}× the plain read's CPU time
  (the file of short lines); `BM_SplitText` alone {splitText.time("ms", "cpu_time") / plainReads["short_lines"].time("ms", "cpu_time"):.2f}×.
"""

with open(target, "w") as file:
    file.write(document)
print(f"wrote {target}")
print("\n".join(table))
if failed:
    print("goals missed: " + "; ".join(failed))
