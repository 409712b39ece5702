// Goals: encoding a 26-character text under 5 us; loading and splitting a
// 100 MB batch file within 3x a plain read of it, with peak memory under 3x
// the file size.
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

constexpr int lineCount = 5'000'000;
constexpr int lineLength = 18;  // + CR LF: 20 bytes a line, 100 MB in all

// The batch file, written once into a temporary directory on first use and
// removed when the benchmarks end.
class BatchFile {
public:
    static const BatchFile& get()
    {
        static BatchFile file;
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

    BatchFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quobix-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        directory() = pattern;
        path = pattern + "/batch.txt";
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out) {
            std::perror(path.c_str());
            std::exit(1);
        }
        char line[64];
        for (int i = 0; i < lineCount; ++i) {
            // Serial numbers; every 16th line begins with 批次 in GBK.
            if (i % 16 == 0) {
                std::snprintf(line, sizeof line, "\xc5\xfa\xb4\xce%014d\r\n", i);
            } else {
                std::snprintf(line, sizeof line, "SN-%015d\r\n", i);
            }
            std::fwrite(line, 1, lineLength + 2, out);
        }
        std::fclose(out);
        size = static_cast<std::size_t>(lineCount) * (lineLength + 2);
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
void BM_PlainRead(benchmark::State& state)
{
    const BatchFile& file = BatchFile::get();
    for (auto _ : state) {
        const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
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
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the batch window does with a chosen file.
void BM_LoadAndSplit(benchmark::State& state)
{
    const BatchFile& file = BatchFile::get();
    for (auto _ : state) {
        const Text text = bytesToText(readFile(file.path));
        const TextList lines = splitText(text, "\r\n");
        if (lines.count() != lineCount) state.SkipWithError("wrong line count");
        benchmark::DoNotOptimize(lines.at(lineCount).data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size));
}
BENCHMARK(BM_LoadAndSplit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three steps alone, to see where the time of the load goes.
void BM_ReadFile(benchmark::State& state)
{
    const BatchFile& file = BatchFile::get();
    for (auto _ : state) benchmark::DoNotOptimize(readFile(file.path).data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size));
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BytesToText(benchmark::State& state)
{
    const BatchFile& file = BatchFile::get();
    const Bytes bytes = readFile(file.path);
    for (auto _ : state) benchmark::DoNotOptimize(bytesToText(bytes).data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size));
}
BENCHMARK(BM_BytesToText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SplitText(benchmark::State& state)
{
    const BatchFile& file = BatchFile::get();
    const Text text = bytesToText(readFile(file.path));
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
    const Text text = bytesToText(readFile(path));
    const TextList lines = splitText(text, "\r\n");
    benchmark::DoNotOptimize(lines.at(lines.count()).data());
    const long growth = statusKilobytes("VmHWM") - before;
    std::printf("%ld %d\n", growth, lines.count());
    return before < 0 || growth < 0 ? 1 : 0;
}

constexpr char loadPeakOption[] = "--load-peak-of";

void BM_LoadPeakMemory(benchmark::State& state)
{
    const BatchFile& file = BatchFile::get();
    for (auto _ : state) {
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string command = "'" + self + "' " + loadPeakOption + " '" + file.path + "'";
        std::FILE* child = ::popen(command.c_str(), "r");
        long growthKilobytes = -1;
        int count = 0;
        const bool read = child && std::fscanf(child, "%ld %d", &growthKilobytes, &count) == 2;
        const int status = child ? ::pclose(child) : -1;
        if (!read || status != 0 || count != lineCount) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        const double peakBytes = static_cast<double>(growthKilobytes) * 1024.0;
        state.counters["file_MB"] = static_cast<double>(file.size) / 1e6;
        state.counters["peak_MB"] = peakBytes / 1e6;
        state.counters["peak_per_file"] = peakBytes / static_cast<double>(file.size);
    }
}
BENCHMARK(BM_LoadPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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
