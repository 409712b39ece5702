// Stands in for libFuzzer where the compiler has none: runs the target once
// on every file named on the command line, or found in a directory named
// there, so the corpus serves as a plain regression test. Any failed
// invariant aborts, which fails the test.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void runFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::printf("Running: %s (%zu bytes)\n", path.c_str(), bytes.size());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv)
{
    std::size_t runs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        if (std::filesystem::is_directory(path)) {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
            // A fixed order, so a failure reads the same on every machine.
            std::sort(files.begin(), files.end());
            for (const auto& file : files) runFile(file);
            runs += files.size();
        } else if (std::filesystem::is_regular_file(path)) {
            runFile(path);
            ++runs;
        } else {
            std::fprintf(stderr, "not a file or directory: %s\n", argv[i]);
            return 1;
        }
    }
    if (runs == 0) {
        std::fprintf(stderr, "no inputs: give corpus files or directories\n");
        return 1;
    }
    std::printf("Executed %zu inputs\n", runs);
    return 0;
}
