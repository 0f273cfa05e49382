// Profile files are read from disk once while they stay unchanged, and read again as soon as
// this program or another one changed them.
#include "common/Profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ProfileCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("kv_profile_cache_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        file = (m_dir / "kelvane.ini").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Writes the file in place and gives it a modification time of long ago. Its change time
    // is now: the file counts as settled only once the file system's clock has moved on.
    void writeDated(const std::string& text, time_t modified = 1600000000)
    {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        const timespec times[2] = {{modified, 0}, {modified, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
    static void letItSettle() { ::usleep(1'100'000); }
    uint64_t readsDuring(const std::function<void()>& work)
    {
        const uint64_t before = ProfileFileReads();
        work();
        return ProfileFileReads() - before;
    }

    fs::path m_dir;
    std::string file;
};

TEST_F(ProfileCache, ManyKeysOfAnUnchangedFileCostOneRead)
{
    writeDated("[Window]\r\nTop=7\r\nLeft=8\r\n[Settings]\r\nMaxNodes=12\r\n");
    letItSettle();
    const uint64_t reads = readsDuring([&] {
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(ReadProfileInt(file, "Window", "Top", 0), 7);
            EXPECT_EQ(ReadProfileString(file, "Settings", "MaxNodes", ""), "12");
            EXPECT_EQ(ReadProfileInt(file, "Settings", "Missing", 42), 42);
        }
    });
    EXPECT_EQ(reads, 1u);
}

TEST_F(ProfileCache, ChangesAreSeenWhoeverMadeThem)
{
    writeDated("[Window]\r\nTop=7\r\n");
    letItSettle();
    EXPECT_EQ(ReadProfileInt(file, "Window", "Top", 0), 7);

    // Our own write.
    ASSERT_TRUE(WriteProfileString(file, "Window", "Top", "8"));
    EXPECT_EQ(ReadProfileInt(file, "Window", "Top", 0), 8);

    // Another program rewrites the file in place with the same size and puts the same
    // modification time back: the change time still differs.
    writeDated("[Window]\r\nTop=9\r\n");
    letItSettle();
    EXPECT_EQ(ReadProfileInt(file, "Window", "Top", 0), 9);
    writeDated("[Window]\r\nTop=6\r\n");
    EXPECT_EQ(ReadProfileInt(file, "Window", "Top", 0), 6);

    // Removed, then made anew.
    fs::remove(file);
    EXPECT_EQ(ReadProfileInt(file, "Window", "Top", 1), 1);
    writeDated("[Window]\r\nTop=5\r\n");
    EXPECT_EQ(ReadProfileInt(file, "Window", "Top", 0), 5);
}

TEST_F(ProfileCache, AFileChangedJustNowIsReadEveryTime)
{
    // Written within the file system's clock tick, it could change again unseen by its stamp.
    std::ofstream(file, std::ios::binary) << "[Window]\r\nTop=1\r\n";
    EXPECT_EQ(readsDuring([&] {
                  for (int i = 0; i < 3; ++i)
                      ReadProfileInt(file, "Window", "Top", 0);
              }),
              3u);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "[Window]\r\nTop=2\r\n";
    EXPECT_EQ(ReadProfileInt(file, "Window", "Top", 0), 2);
}

TEST_F(ProfileCache, ABatchWritesWhatTheKeysWrittenOneByOneWould)
{
    const std::string start = "; comment\r\n[Window]\r\nTOP=1\r\nnot a key\r\n[Other]\r\nA=1\r\n";
    const std::vector<ProfileEntry> entries = {
        {"window", "Top", "2"},       // an existing key in other letter case keeps its spelling
        {"Window", "Left", " 3"},     // a new key; leading blanks go
        {"Settings", "MaxNodes", "9"}, // a new section
        {"Other", "A", "1"},          // unchanged
        {"Settings", "MaxNodes", "10"}, // written twice: the last wins
    };
    const std::string single = file + ".single";
    std::ofstream(file, std::ios::binary) << start;
    std::ofstream(single, std::ios::binary) << start;
    ASSERT_TRUE(WriteProfileStrings(file, entries));
    for (const auto& e : entries)
        ASSERT_TRUE(WriteProfileString(single, e.section, e.key, e.value));
    const auto bytes = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(bytes(file), bytes(single));
    EXPECT_EQ(ReadProfileInt(file, "Settings", "MaxNodes", 0), 10);

    // A file that cannot be read is never replaced.
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_FALSE(WriteProfileStrings(file, entries));
}

} // namespace
