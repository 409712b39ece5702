// readFile and the GBK conversions on Windows (run under Wine here).
#include "base/text.h"
#include "base/wide_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

bool underWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

// A fresh folder per test, named in ASCII so its GBK and UTF-16 forms agree.
class ReadFileWin32 : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH + 1] = {};
        ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
        folder_ = std::wstring(temp) + L"quobix-read-file-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                  std::to_wstring(::GetTickCount());
        ASSERT_TRUE(::CreateDirectoryW(folder_.c_str(), nullptr));
    }
    void TearDown() override
    {
        for (const std::wstring& file : made_) ::DeleteFileW(file.c_str());
        ::RemoveDirectoryW(folder_.c_str());
    }

    std::wstring pathOf(const std::wstring& name) const { return folder_ + L"\\" + name; }

    static Text gbkOf(const std::wstring& wide) { return wideToGbk(wide); }

    std::wstring write(const std::wstring& name, const std::string& bytes)
    {
        const std::wstring path = pathOf(name);
        const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        if (!bytes.empty()) ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        ::CloseHandle(file);
        made_.push_back(path);
        return path;
    }

    std::wstring folder_;
    std::vector<std::wstring> made_;
};

TEST_F(ReadFileWin32, EmptyOrMissingGivesEmptyBytes)
{
    EXPECT_TRUE(readFile("").empty());
    EXPECT_TRUE(readFile(gbkOf(pathOf(L"missing.txt"))).empty());
    EXPECT_TRUE(readFile(gbkOf(write(L"empty.txt", ""))).empty());
}

TEST_F(ReadFileWin32, ReturnsEveryByteExactly)
{
    std::string bytes = "AB\r\nCD\r\n";
    bytes += std::string("\0\xff\x80\xd6\xd0\n\r", 7);
    bytes += std::string(200000, 'x');  // more than one slice
    EXPECT_EQ(readFile(gbkOf(write(L"bytes.txt", bytes))), bytes);
}

// A GBK path is converted with code page 936, whatever the ANSI code page.
TEST_F(ReadFileWin32, GbkPathNamesTheFile)
{
    const std::wstring name = L"\u6761\u7801.txt";  // 条码.txt
    write(name, "QUOBIX");
    const Text gbkPath = gbkOf(folder_) + "\\\xcc\xf5\xc2\xeb.txt";
    EXPECT_EQ(readFile(gbkPath), "QUOBIX");
    // A lead byte without its trail byte names no file.
    EXPECT_TRUE(readFile(gbkOf(folder_) + "\\\xcc.txt").empty());
}

TEST_F(ReadFileWin32, FolderDeviceAndPipeGiveEmptyBytesAtOnce)
{
    EXPECT_TRUE(readFile(gbkOf(folder_)).empty());
    EXPECT_TRUE(readFile("NUL").empty());
    EXPECT_TRUE(readFile("CON").empty());

    // A pipe that nobody ever writes to: reading it would wait for ever.
    const std::wstring pipeName = L"\\\\.\\pipe\\quobix-read-file-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE pipe = ::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                           4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const DWORD before = ::GetTickCount();
    EXPECT_TRUE(readFile(gbkOf(pipeName)).empty());
    EXPECT_LT(::GetTickCount() - before, 5000u);
    ::CloseHandle(pipe);
}

// Only a file on a disk is an existing file: no folder, device or pipe.
// A file held without sharing still is one.
TEST_F(ReadFileWin32, IsExistingFileOnlyForFilesOnADisk)
{
    write(L"two.txt", "AB\r\nCD");
    write(L"empty.txt", "");
    write(L"\u6761\u7801.txt", "AB");  // 条码.txt
    const std::wstring held = write(L"held.txt", "AB");
    const HANDLE holder = ::CreateFileW(held.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const std::wstring pipeName = L"\\\\.\\pipe\\quobix-existing-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE pipe = ::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                                           4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const struct {
        Text path;
        bool existing;
    } cases[] = {
        {gbkOf(pathOf(L"two.txt")), true},
        {gbkOf(pathOf(L"empty.txt")), true},
        {gbkOf(folder_) + "\\\xcc\xf5\xc2\xeb.txt", true},
        {gbkOf(held), true},
        {gbkOf(folder_) + "\\\xcc.txt", false},  // a lead byte without its trail byte
        {gbkOf(pathOf(L"missing.txt")), false},
        {gbkOf(folder_), false},
        {"NUL", false},
        {"CON", false},
        {gbkOf(pipeName), false},
        {"", false},
    };
    for (const auto& [path, existing] : cases) EXPECT_EQ(isExistingFile(path), existing) << path;
    ::CloseHandle(pipe);
    ::CloseHandle(holder);
}

// Another program holding the file with no sharing, or holding a lock on it:
// the file reads as empty. Holding it open with sharing does not matter.
TEST_F(ReadFileWin32, LockedFileGivesEmptyBytes)
{
    const std::wstring path = write(L"held.txt", "AB\r\nCD");
    {
        const HANDLE shared = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(shared, INVALID_HANDLE_VALUE);
        EXPECT_EQ(readFile(gbkOf(path)), "AB\r\nCD");
        ::CloseHandle(shared);
    }
    {
        const HANDLE exclusive =
            ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(readFile(gbkOf(path)).empty());
        ::CloseHandle(exclusive);
    }
    {
        const HANDLE locking = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(locking, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(::LockFile(locking, 0, 0, 6, 0));
        // Wine keeps byte-range locks for LockFile callers only; reads
        // through another handle are not refused there.
        if (!underWine()) {
            EXPECT_TRUE(readFile(gbkOf(path)).empty());
        }
        ::UnlockFile(locking, 0, 0, 6, 0);
        ::CloseHandle(locking);
    }
    EXPECT_EQ(readFile(gbkOf(path)), "AB\r\nCD");
}

TEST_F(ReadFileWin32, FileOver2GiBGivesEmptyBytes)
{
    const std::wstring path = pathOf(L"huge.txt");
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    made_.push_back(path);
    LARGE_INTEGER size{};
    size.QuadPart = 0x80000000LL;  // 2 GiB, one byte too many
    const bool made = ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    ::CloseHandle(file);
    if (!made) GTEST_SKIP() << "no 2 GiB file on this file system";
    EXPECT_TRUE(readFile(gbkOf(path)).empty());
}

TEST(WideText, GbkAndUtf16BothWays)
{
    struct Case {
        std::string gbk;
        std::wstring wide;
    };
    const Case cases[] = {
        {"", L""},
        {"AB 12", L"AB 12"},
        {"\xcc\xf5\xc2\xeb\xb2\xbb\xd6\xa7\xb3\xd6\xd6\xd0\xce\xc4", L"\u6761\u7801\u4e0d\u652f\u6301\u4e2d\u6587"},
        {"\xa3\xc1\xa3\xc2", L"\uff21\uff22"},  // ＡＢ
    };
    for (const Case& c : cases) {
        std::wstring wide;
        EXPECT_TRUE(gbkToWide(c.gbk, wide)) << c.gbk;
        EXPECT_EQ(wide, c.wide) << c.gbk;
        EXPECT_EQ(wideToGbk(c.wide), c.gbk) << c.gbk;
    }
    std::wstring wide;
    EXPECT_FALSE(gbkToWide("A\xcc", wide));  // a lone lead byte
    EXPECT_EQ(wideToGbk(std::wstring(L"A\0B", 3)), "A");
}

}  // namespace
