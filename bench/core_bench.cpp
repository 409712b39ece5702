// Goals: encoding a 26-character text under 5 us; loading and splitting a
// 100 MB batch file within 1.3x a plain read of it, with the resident set
// growing by at most 1.3x the file size; for files of 5,000,000 short lines,
// of 1,000 lines and of one line. A 100 MB file in UTF-16 (2,500,000 short
// lines, converted to GBK as it loads) within 1.5x a plain read of it, the
// resident set growing by at most 2.5x its size.
#include "base/file_text.h"
#include "base/text.h"
#include "symbology/encoder.h"
#include "symbology/symbol_table.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A batch file of 100 MB: lineCount lines of lineLength bytes and CR LF.
struct Shape {
    const char* name;
    int lineCount;
    int lineLength;
    bool utf16 = false;  // UTF-16LE with its mark, lineLength characters a line
};

// Serial numbers, 5,000,000 lines of 18 bytes.
constexpr Shape shortLines{"short_lines", 5'000'000, 18};
// 1,000 lines of 99,998 bytes, each longer than two bytes can count.
constexpr Shape longLines{"long_lines", 1'000, 99'998};
// One line of 99,999,998 bytes.
constexpr Shape oneLine{"one_line", 1, 99'999'998};
// A spreadsheet's Unicode text: 2,500,000 lines of 18 characters, 40 bytes
// each with CR LF, every 16th beginning with 批次.
constexpr Shape utf16Lines{"utf16_lines", 2'500'000, 18, true};

// The batch files, each written on first use into a temporary directory
// that is removed when the benchmarks end. Lines are made of 18-byte serial
// numbers, every 16th beginning with 批次 in GBK; a long line ends with part
// of one (never part of a character).
class BatchFile {
public:
    static const BatchFile& get(const Shape& shape)
    {
        if (std::strcmp(shape.name, shortLines.name) == 0) {
            static const BatchFile file(shortLines);
            return file;
        }
        if (std::strcmp(shape.name, longLines.name) == 0) {
            static const BatchFile file(longLines);
            return file;
        }
        if (std::strcmp(shape.name, utf16Lines.name) == 0) {
            static const BatchFile file(utf16Lines);
            return file;
        }
        static const BatchFile file(oneLine);
        return file;
    }
    static void remove()
    {
        if (!directory().empty()) std::filesystem::remove_all(directory());
    }

    std::string path;
    std::size_t size = 0;

private:
    static std::string& directory()
    {
        static std::string name;
        return name;
    }

    // The mark, then each line's characters and CR LF as UTF-16LE.
    static void writeUtf16(std::FILE* out, const Shape& shape)
    {
        std::fwrite("\xff\xfe", 1, 2, out);
        std::string units;
        char digits[32];
        for (int i = 0; i < shape.lineCount; ++i) {
            units.clear();
            const auto unit = [&](unsigned value) {
                units += static_cast<char>(value & 0xFF);
                units += static_cast<char>(value >> 8);
            };
            if (i % 16 == 0) {
                unit(0x6279);  // 批
                unit(0x6B21);  // 次
                std::snprintf(digits, sizeof digits, "%0*d", shape.lineLength - 2, i);
            } else {
                std::snprintf(digits, sizeof digits, "SN-%0*d", shape.lineLength - 3, i);
            }
            for (const char* c = digits; *c; ++c) unit(static_cast<unsigned char>(*c));
            unit('\r');
            unit('\n');
            std::fwrite(units.data(), 1, units.size(), out);
        }
    }

    explicit BatchFile(const Shape& shape)
    {
        if (directory().empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "quobix-bench-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) {
                std::perror("mkdtemp");
                std::exit(1);
            }
            directory() = pattern;
        }
        path = directory() + "/" + shape.name + ".txt";
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) {
            std::perror(path.c_str());
            std::exit(1);
        }
        std::string line;
        char piece[32];
        long serial = 0;
        if (shape.utf16) {
            writeUtf16(out, shape);
            std::fclose(out);
            size = 2 + static_cast<std::size_t>(shape.lineCount) * (static_cast<std::size_t>(shape.lineLength) + 2) * 2;
            return;
        }
        for (int i = 0; i < shape.lineCount; ++i) {
            line.clear();
            while (line.size() < static_cast<std::size_t>(shape.lineLength)) {
                if (serial % 16 == 0) {
                    std::snprintf(piece, sizeof piece, "\xc5\xfa\xb4\xce%014ld", serial);
                } else {
                    std::snprintf(piece, sizeof piece, "SN-%015ld", serial);
                }
                ++serial;
                line += piece;
            }
            line.resize(static_cast<std::size_t>(shape.lineLength));
            line += "\r\n";
            std::fwrite(line.data(), 1, line.size(), out);
        }
        std::fclose(out);
        size = static_cast<std::size_t>(shape.lineCount) * (static_cast<std::size_t>(shape.lineLength) + 2);
    }
};

void loadedTable()
{
    static const bool loaded = [] {
        createSymbolTable();
        loadSymbolTable();
        return true;
    }();
    (void)loaded;
}

void BM_EncodeSetA26(benchmark::State& state)
{
    loadedTable();
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (auto _ : state) benchmark::DoNotOptimize(encodeModules(text, codeSetA));
}
BENCHMARK(BM_EncodeSetA26);

void BM_EncodeSetC52(benchmark::State& state)
{
    loadedTable();
    const std::string text = "1234567890123456789012345678901234567890123456789012";
    for (auto _ : state) benchmark::DoNotOptimize(encodeModules(text, codeSetC));
}
BENCHMARK(BM_EncodeSetC52);

// The baseline: open, fstat, one buffer of the file's size, read.
void BM_PlainRead(benchmark::State& state, const Shape& shape)
{
    const BatchFile& file = BatchFile::get(shape);
    const std::string& path = file.path;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        ::fstat(fd, &status);
        const auto size = static_cast<std::size_t>(status.st_size);
        std::unique_ptr<char[]> buffer(new char[size]);
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, buffer.get() + got, size - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
        if (got != file.size) state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size));
}
BENCHMARK_CAPTURE(BM_PlainRead, short_lines, shortLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainRead, long_lines, longLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainRead, one_line, oneLine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainRead, utf16_lines, utf16Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the batch window does with a chosen file: its encoding decided, its
// text in GBK, its lines.
void BM_LoadAndSplit(benchmark::State& state, const Shape& shape)
{
    const BatchFile& file = BatchFile::get(shape);
    const Text& path = file.path;
    for (auto _ : state) {
        const SharedText text = fileText(readFile(path));
        const TextList lines = splitLines(text);
        if (lines.count() != shape.lineCount) state.SkipWithError("wrong line count");
        benchmark::DoNotOptimize(lines.at(shape.lineCount).data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size));
}
BENCHMARK_CAPTURE(BM_LoadAndSplit, short_lines, shortLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadAndSplit, long_lines, longLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadAndSplit, one_line, oneLine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadAndSplit, utf16_lines, utf16Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three steps alone on the file of short lines, to see where the time of
// the load goes.
void BM_ReadFile(benchmark::State& state)
{
    const BatchFile& file = BatchFile::get(shortLines);
    const Text& path = file.path;
    for (auto _ : state) benchmark::DoNotOptimize(readFile(path).data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size));
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BytesToText(benchmark::State& state)
{
    const BatchFile& file = BatchFile::get(shortLines);
    const Bytes bytes = readFile(file.path);
    for (auto _ : state) benchmark::DoNotOptimize(bytesToText(bytes).data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size));
}
BENCHMARK(BM_BytesToText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SplitText(benchmark::State& state)
{
    const BatchFile& file = BatchFile::get(shortLines);
    const SharedText text = bytesToText(readFile(file.path));
    for (auto _ : state) benchmark::DoNotOptimize(splitText(text, "\r\n").count());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size));
}
BENCHMARK(BM_SplitText)->Unit(benchmark::kMillisecond)->UseRealTime();

// A /proc/self/status field in kB, or -1.
long statusKilobytes(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long value = -1;
    const std::size_t fieldLength = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, fieldLength) == 0 && line[fieldLength] == ':') {
            value = std::strtol(line + fieldLength + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return value;
}

// The load as the batch window does it, in a fresh process: how far the
// resident set rises above where it stood before, in kB, written to standard
// output. A process of its own, so no heap that earlier benchmarks grew and
// freed hides part of the growth.
int measureLoadPeak(const char* path)
{
    const long before = statusKilobytes("VmRSS");
    const SharedText text = fileText(readFile(path));
    const TextList lines = splitLines(text);
    benchmark::DoNotOptimize(lines.at(lines.count()).data());
    const long growth = statusKilobytes("VmHWM") - before;
    std::printf("%ld %d\n", growth, lines.count());
    return before < 0 || growth < 0 ? 1 : 0;
}

constexpr char loadPeakOption[] = "--load-peak-of";

void BM_LoadPeakMemory(benchmark::State& state, const Shape& shape)
{
    const BatchFile& file = BatchFile::get(shape);
    const std::string& path = file.path;
    for (auto _ : state) {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string command = "'" + self + "' " + loadPeakOption + " '" + path + "'";
        std::FILE* child = ::popen(command.c_str(), "r");
        long growthKilobytes = -1;
        int count = 0;
        const bool read = child && std::fscanf(child, "%ld %d", &growthKilobytes, &count) == 2;
        const int status = child ? ::pclose(child) : -1;
        if (!read || status != 0 || count != shape.lineCount) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        const double peakBytes = static_cast<double>(growthKilobytes) * 1024.0;
        state.counters["file_MB"] = static_cast<double>(file.size) / 1e6;
        state.counters["peak_MB"] = peakBytes / 1e6;
        state.counters["peak_per_file"] = peakBytes / static_cast<double>(file.size);
    }
}
BENCHMARK_CAPTURE(BM_LoadPeakMemory, short_lines, shortLines)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_LoadPeakMemory, long_lines, longLines)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_LoadPeakMemory, one_line, oneLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_LoadPeakMemory, utf16_lines, utf16Lines)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], loadPeakOption) == 0) return measureLoadPeak(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BatchFile::remove();
    return 0;
}
