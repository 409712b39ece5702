// Writing a file through a temporary file beside it, whether a path is
// taken, and joining a folder and a name, on each system's own paths.
#include "base/write_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// A fresh folder per test; its paths are ASCII, so they read the same as
// GBK and as the system's own.
class WriteFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() / (std::string("quobix-write-") + test->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder_, ignored);
    }

    Text pathOf(const std::string& name) const { return (folder_ / name).string(); }

    std::string contentOf(const std::string& name) const
    {
        std::ifstream file(folder_ / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }

    // The names in the folder: what a write left there.
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path folder_;
};

const std::string pictureBytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

TEST_F(WriteFile, WritesANewFileWithEveryByte)
{
    ASSERT_TRUE(writeFileReplacing(pathOf("a.png"), pictureBytes));
    EXPECT_EQ(contentOf("a.png"), pictureBytes);
    EXPECT_EQ(entries(), std::vector<std::string>{"a.png"}) << "no temporary file stays";
}

TEST_F(WriteFile, ReplacesAFileOfThatName)
{
    std::ofstream(folder_ / "a.png", std::ios::binary) << "an older and longer content than the new one";
    ASSERT_TRUE(writeFileReplacing(pathOf("a.png"), "new"));
    EXPECT_EQ(contentOf("a.png"), "new");
    EXPECT_EQ(entries(), std::vector<std::string>{"a.png"});
}

TEST_F(WriteFile, WritesAnEmptyFile)
{
    ASSERT_TRUE(writeFileReplacing(pathOf("empty.svg"), ""));
    EXPECT_TRUE(fs::is_regular_file(folder_ / "empty.svg"));
    EXPECT_EQ(fs::file_size(folder_ / "empty.svg"), 0u);
}

// A folder in the file's place cannot be replaced, by anyone: the write
// fails and leaves the folder and nothing else.
TEST_F(WriteFile, FailsOnAFolderInItsPlaceAndLeavesNothing)
{
    fs::create_directory(folder_ / "a.png");
    EXPECT_FALSE(writeFileReplacing(pathOf("a.png"), pictureBytes));
    EXPECT_TRUE(fs::is_directory(folder_ / "a.png"));
    EXPECT_TRUE(fs::is_empty(folder_ / "a.png"));
    EXPECT_EQ(entries(), std::vector<std::string>{"a.png"});
}

TEST_F(WriteFile, FailsInAFolderThatIsNotThere)
{
    EXPECT_FALSE(writeFileReplacing(pathOf("missing/a.png"), pictureBytes));
    EXPECT_TRUE(entries().empty());
    EXPECT_FALSE(writeFileReplacing("", pictureBytes)) << "the empty path names no file";
}

#ifndef _WIN32
// A folder the user may not write to; root writes anywhere, so this only
// tells something when the tests run as another user.
TEST_F(WriteFile, FailsInAFolderWithoutPermission)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    fs::create_directory(folder_ / "locked");
    fs::permissions(folder_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(writeFileReplacing(pathOf("locked/a.png"), pictureBytes));
    fs::permissions(folder_ / "locked", fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(folder_ / "locked"));
}
#endif

// A disk that fills up part-way through the write, as a limit on the size
// of the files this process may write makes it: the write fails, the file
// already under the name keeps every byte it had, and no part of the new
// content is left anywhere in the folder.
#ifndef _WIN32
TEST_F(WriteFile, FailsPartWayAndKeepsTheFileUnderTheName)
{
    const std::string older = "the picture saved before, longer than nothing";
    std::ofstream(folder_ / "a.png", std::ios::binary) << older;
    const std::string bytes(4096, 'n');

    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit before = limit;
    // Beyond the limit a write fails with EFBIG instead of raising SIGXFSZ.
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const bool written = writeFileReplacing(pathOf("a.png"), bytes);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signalBefore);

    EXPECT_FALSE(written);
    EXPECT_EQ(contentOf("a.png"), older);
    EXPECT_EQ(entries(), std::vector<std::string>{"a.png"}) << "no temporary file stays";
}
#endif

TEST_F(WriteFile, PathExistsForAnythingThere)
{
    std::ofstream(folder_ / "file") << "x";
    fs::create_directory(folder_ / "folder");
    EXPECT_TRUE(pathExists(pathOf("file")));
    EXPECT_TRUE(pathExists(pathOf("folder")));
    EXPECT_FALSE(pathExists(pathOf("missing")));
    EXPECT_FALSE(pathExists(""));
#ifndef _WIN32
    fs::create_symlink(folder_ / "nowhere", folder_ / "link");
    EXPECT_TRUE(pathExists(pathOf("link"))) << "a link that leads nowhere still takes the name";
#endif
}

struct JoinCase {
    const char* folder;
    const char* name;
    const char* joined;
};

#ifdef _WIN32
const JoinCase joinCases[] = {
    {"C:\\labels", "01.png", "C:\\labels\\01.png"},
    {"C:\\", "01.png", "C:\\01.png"},
    {"C:/labels/", "01.png", "C:/labels/01.png"},
    // The folder 乗 (GBK 81 5C): its last byte is a backslash's, but it is
    // the trail of a character, not a separator.
    {"C:\\\x81\x5c", "01.png", "C:\\\x81\x5c\\01.png"},
    {"C:\\\x81\x5c\\", "01.png", "C:\\\x81\x5c\\01.png"},
    {"", "01.png", "01.png"},
};
#else
const JoinCase joinCases[] = {
    {"/home/user/labels", "01.png", "/home/user/labels/01.png"},
    {"/", "01.png", "/01.png"},
    {"/home/user/labels/", "01.png", "/home/user/labels/01.png"},
    // On Linux a backslash is a character of a name like any other.
    {"/tmp/\x81\x5c", "01.png", "/tmp/\x81\x5c/01.png"},
    {"", "01.png", "01.png"},
};
#endif

TEST(JoinPath, PutsOneSeparatorBetween)
{
    for (const JoinCase& c : joinCases) EXPECT_EQ(joinPath(c.folder, c.name), c.joined) << c.folder;
}

}  // namespace
