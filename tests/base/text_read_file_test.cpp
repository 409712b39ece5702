#include "base/fatal_error.h"
#include "base/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

// A fresh directory per test; its paths are ASCII, so they read the same as
// GBK and as the file system's UTF-8.
class ReadFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quobix-read-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string pathOf(const std::string& name) const { return directory_ + "/" + name; }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = pathOf(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A file of `size` bytes that occupies no disk space; empty when the file
    // system cannot hold it.
    std::string sparseFile(const std::string& name, off_t size) const
    {
        const std::string path = pathOf(name);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (file < 0) return {};
        const bool made = ::ftruncate(file, size) == 0;
        ::close(file);
        return made ? path : std::string();
    }

    std::string directory_;
};

// readFile in a child process that an alarm ends after five seconds: a read
// that blocks or never ends fails the test instead of hanging it.
#define EXPECT_EMPTY_AT_ONCE(path)                                                                                     \
    EXPECT_EXIT(                                                                                                       \
        {                                                                                                              \
            ::alarm(5);                                                                                                \
            ::_exit(readFile(path).empty() ? 0 : 1);                                                                   \
        },                                                                                                             \
        ::testing::ExitedWithCode(0), "")                                                                              \
        << (path)

TEST_F(ReadFile, EmptyOrMissingGivesEmptyBytes)
{
    EXPECT_TRUE(readFile("").empty());
    EXPECT_TRUE(readFile(pathOf("missing.txt")).empty());
    EXPECT_TRUE(readFile(pathOf("missing/inner.txt")).empty());
    EXPECT_TRUE(readFile(write("empty.txt", "")).empty());
}

TEST_F(ReadFile, ReturnsEveryByteExactly)
{
    std::string bytes;
    for (int round = 0; round < 3; ++round) {
        for (int byte = 0; byte < 256; ++byte) bytes += static_cast<char>(byte);
    }
    bytes += "\r\n\0\r\n";
    EXPECT_EQ(readFile(write("all-bytes.bin", bytes)), bytes);

    std::string large(3 << 20, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 2654435761u) >> 13);
    EXPECT_EQ(readFile(write("large.bin", large)), large);
}

// A file with a zero byte in the middle: readFile returns every byte, and
// its text ends at the first zero, wherever that lies. The read looks for it
// piece by piece as the bytes arrive (pieces of 256 KiB): zeros at either
// side of those boundaries, a second zero after the first, none at all.
TEST_F(ReadFile, ZeroByteInTheMiddleEndsTheText)
{
    constexpr std::size_t size = 700 * 1024;
    constexpr std::size_t piece = 256 * 1024;
    constexpr std::size_t none = std::string::npos;
    for (const std::size_t zero :
         {std::size_t{0}, std::size_t{1}, piece - 1, piece, piece + 1, size / 2, 2 * piece, size - 1, none}) {
        std::string bytes;
        while (bytes.size() < size) bytes += "L\xb0\xa1\r\n";
        bytes.resize(size);
        if (zero != none) bytes[zero] = '\0';
        if (zero != none && zero + 3 < size) bytes[zero + 3] = '\0';
        const Bytes read = readFile(write("zero.txt", bytes));
        EXPECT_EQ(read, bytes) << "zero at " << zero;
        const SharedText text = bytesToText(read);
        EXPECT_EQ(text, std::string_view(bytes).substr(0, zero)) << "zero at " << zero;
        const TextList lines = splitText(text, "\r\n");
        const std::size_t length = zero == none ? size : zero;
        EXPECT_EQ(lines.count(), static_cast<int>((length + 4) / 5)) << "zero at " << zero;
    }
}

TEST_F(ReadFile, GbkPathNamesTheFile)
{
    // 条码测试.txt: UTF-8 on disk, GBK in the program.
    const std::string content = "\xb0\xa1\r\nA";
    write("\xe6\x9d\xa1\xe7\xa0\x81\xe6\xb5\x8b\xe8\xaf\x95.txt", content);
    EXPECT_EQ(readFile(pathOf("\xcc\xf5\xc2\xeb\xb2\xe2\xca\xd4.txt")), content);
    // The same bytes read as UTF-8 name no file.
    EXPECT_TRUE(readFile(pathOf("\xe6\x9d\xa1\xe7\xa0\x81\xe6\xb5\x8b\xe8\xaf\x95.txt")).empty());
    // A path ending in a lone lead byte is no GBK text and names no file.
    EXPECT_TRUE(readFile(pathOf("\xcc\xf5\xc2")).empty());
}

TEST_F(ReadFile, DirectoryGivesEmptyBytes)
{
    EXPECT_EMPTY_AT_ONCE(directory_);
    EXPECT_EMPTY_AT_ONCE(std::string("/"));
}

TEST_F(ReadFile, FifoGivesEmptyBytesAtOnce)
{
    const std::string fifo = pathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    EXPECT_EMPTY_AT_ONCE(fifo);
}

TEST_F(ReadFile, SocketGivesEmptyBytes)
{
    const std::string socketPath = pathOf("socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ASSERT_EQ(::listen(listener, 1), 0);
    EXPECT_EMPTY_AT_ONCE(socketPath);
    ::close(listener);
}

TEST_F(ReadFile, CharacterDevicesGiveEmptyBytesAtOnce)
{
    for (const char* device : {"/dev/zero", "/dev/urandom", "/dev/null"}) {
        if (::access(device, R_OK) != 0) continue;
        EXPECT_EMPTY_AT_ONCE(std::string(device));
    }
}

// Caps the address space of this (child) process at what it maps now plus
// `headroom` bytes. Not under AddressSanitizer, which needs it unlimited.
void capAddressSpace(rlim_t headroom)
{
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom;
    const rlimit limit{cap, cap};
    ::setrlimit(RLIMIT_AS, &limit);
}

[[noreturn]] void readHugeFileWithCappedMemory(const std::string& path)
{
    ::alarm(5);
    if (!addressSanitizer) capAddressSpace(rlim_t{256} << 20);
    ::_exit(readFile(path).empty() ? 0 : 1);
}

// Lengths are 32-bit: a file over 2 GiB - 1 bytes reads as empty without an
// attempt to allocate it (the child could not: its address space is capped).
// Only a regular file, or a link to one, is an existing file: the batch
// window hands nothing else to the desktop to open.
TEST_F(ReadFile, IsExistingFileOnlyForRegularFiles)
{
    write("two.txt", "AB\r\nCD");
    write("empty.txt", "");
    write("\xe6\x9d\xa1\xe7\xa0\x81.txt", "AB");  // 条码.txt, UTF-8 on disk
    ASSERT_EQ(::mkfifo(pathOf("fifo").c_str(), 0600), 0) << std::strerror(errno);
    std::filesystem::create_directory(pathOf("folder"));
    std::filesystem::create_symlink(pathOf("two.txt"), pathOf("to-file"));
    std::filesystem::create_symlink(pathOf("folder"), pathOf("to-folder"));
    std::filesystem::create_symlink(pathOf("gone.txt"), pathOf("dangling"));
    const struct {
        std::string path;
        bool existing;
    } cases[] = {
        {pathOf("two.txt"), true},
        {pathOf("empty.txt"), true},
        {pathOf("\xcc\xf5\xc2\xeb.txt"), true},  // the same name in GBK
        {pathOf("to-file"), true},
        {pathOf("\xe6\x9d\xa1\xe7\xa0\x81.txt"), false},  // UTF-8 bytes are no GBK name of it
        {pathOf("\xcc\xf5\xc2"), false},                     // a lone lead byte
        {pathOf("missing.txt"), false},
        {pathOf("folder"), false},
        {pathOf("to-folder"), false},
        {pathOf("dangling"), false},
        {pathOf("fifo"), false},
        {"/dev/null", false},
        {"", false},
    };
    for (const auto& [path, existing] : cases) EXPECT_EQ(isExistingFile(path), existing) << path;
}

TEST_F(ReadFile, FileOver2GiBGivesEmptyBytesWithoutAllocating)
{
    const std::string path = sparseFile("huge.bin", off_t{1} << 31);
    if (path.empty()) GTEST_SKIP() << "no sparse 2 GiB file on this file system";
    EXPECT_EXIT(readHugeFileWithCappedMemory(path), ::testing::ExitedWithCode(0), "");
}

// 64 MiB above what the child maps now: enough to run, too little for the
// file.
void readWithTooLittleMemory(const std::string& path)
{
    capAddressSpace(rlim_t{64} << 20);
    setFatalErrorHandler(nullptr);
    readFile(path);
    ::_exit(0);
}

// Exhausted memory is a fatal error naming the number of bytes asked for.
TEST_F(ReadFile, ExhaustedMemoryIsAFatalError)
{
    if (addressSanitizer) GTEST_SKIP() << "AddressSanitizer needs an unlimited address space";
    constexpr off_t size = off_t{256} << 20;
    const std::string path = sparseFile("large.bin", size);
    if (path.empty()) GTEST_SKIP() << "no sparse file on this file system";
    EXPECT_EXIT(readWithTooLittleMemory(path), ::testing::ExitedWithCode(255),
                ::testing::HasSubstr(fatalErrorText(0, allocationFailedMessage(static_cast<std::size_t>(size)))));
}

}  // namespace
