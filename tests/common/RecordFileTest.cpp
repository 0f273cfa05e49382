/*
 * Tests the fixed-size record file, its rewriter, the fixed-offset field helpers, the text-line
 * file helpers and the path helpers against real files. The TempDir fixture gives each test a
 * fresh directory before it runs and deletes it afterwards, so no test sees another test's files.
 * Records are 8 bytes, built by Make from two int32 fields. Record numbers in these tests start at
 * 1.
 */
#include "common/Paths.h"
#include "common/RecordFile.h"
#include "common/TextFile.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class TempDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name joins the process id and the test name, so two runs of the binary, and two
        // tests in one run, never share a directory.
        m_dir = fs::temp_directory_path() / ("kv_common_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run that had the same process id and test name.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    fs::path m_dir;
};

using Rec = std::array<uint8_t, 8>;

// Puts a at offset 0 and b at offset 4, filling the whole 8-byte record.
Rec Make(int32_t a, int32_t b)
{
    Rec r{};
    SetInt32(r.data(), 0, a);
    SetInt32(r.data(), 4, b);
    return r;
}

} // namespace

using RecordFileTest = TempDir;

TEST_F(RecordFileTest, CountsWholeRecordsReadsWritesAppends)
{
    RecordFile f(path("r.dat"), 8);
    EXPECT_FALSE(f.exists());
    EXPECT_EQ(f.count(), 0);
    Rec r{};
    // Before the file exists, both read and in-place write fail; only append creates it.
    EXPECT_FALSE(f.read(1, r.data()));
    EXPECT_FALSE(f.write(1, Make(1, 1).data())) << "writing in place needs the file";

    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(f.append(Make(i, i * 10).data()));
    EXPECT_EQ(f.count(), 3);
    // Overwriting record 2 in place leaves the count at 3.
    ASSERT_TRUE(f.write(2, Make(2, 99).data()));
    ASSERT_TRUE(f.read(2, r.data()));
    EXPECT_EQ(GetInt32(r.data(), 4), 99);
    // Record 4 is one past the count and record 0 is below the first, so both reads fail.
    EXPECT_FALSE(f.read(4, r.data()));
    EXPECT_FALSE(f.read(0, r.data()));

    // A torn tail counts as no record and the next append lands on a record boundary.
    { std::ofstream(path("r.dat"), std::ios::app | std::ios::binary) << "abc"; }
    // 24 bytes of records plus 3 stray bytes make 27, and 27 / 8 still gives 3 whole records.
    EXPECT_EQ(f.count(), 3);
    ASSERT_TRUE(f.append(Make(4, 40).data()));
    // The append starts at offset 24 and overwrites the 3 stray bytes, so the size is 4 * 8 = 32
    // rather than 35.
    EXPECT_EQ(fs::file_size(path("r.dat")), 32u);
    ASSERT_TRUE(f.read(4, r.data()));
    EXPECT_EQ(GetInt32(r.data(), 0), 4);
}

TEST_F(RecordFileTest, InterruptedRewriteLeavesOldFileWhole)
{
    RecordFile f(path("pl_last.3"), 8);
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(f.append(Make(i, 0).data()));
    {
        // The rewriter fills its own temporary path, and the target is not touched until commit.
        RecordFileRewriter w(path("pl_temp.ztp"), 8);
        ASSERT_TRUE(w.open());
        ASSERT_TRUE(w.add(Make(9, 9).data()));
        // The process stops here: no commit.
    }
    EXPECT_EQ(f.count(), 3);
    Rec r{};
    ASSERT_TRUE(f.read(3, r.data()));
    EXPECT_EQ(GetInt32(r.data(), 0), 3);

    RecordFileRewriter w(path("pl_temp.ztp"), 8);
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.add(Make(7, 7).data()));
    // Commit puts the temporary file's single record in place of f's file and removes the
    // temporary path.
    ASSERT_TRUE(w.commit(f.path()));
    EXPECT_EQ(f.count(), 1);
    EXPECT_FALSE(fs::exists(path("pl_temp.ztp")));
}

TEST(RecordFields, TextsAreCutAndTerminated)
{
    std::array<uint8_t, 12> r;
    r.fill(0xAA);
    // In a width-5 field at offset 2, at most 4 characters fit: "abcd" goes in bytes 2..5 and the
    // terminating zero in byte 6.
    SetText(r.data(), 2, 5, "abcdefgh");
    EXPECT_EQ(GetText(r.data(), 2, 5), "abcd");
    EXPECT_EQ(r[6], 0);
    EXPECT_EQ(r[7], 0xAA) << "bytes past the field stay";
    // The shorter text is read back up to its terminator, not up to the field width.
    SetText(r.data(), 2, 5, "x");
    EXPECT_EQ(GetText(r.data(), 2, 5), "x");
    SetUInt64(r.data(), 0, 0x0102030405060708ULL);
    // The lowest byte is stored first, so the 64-bit value is little-endian.
    EXPECT_EQ(r[0], 0x08);
    EXPECT_EQ(GetUInt64(r.data(), 0), 0x0102030405060708ULL);
    SetInt32(r.data(), 8, -2);
    EXPECT_EQ(GetInt32(r.data(), 8), -2);
}

using TextFileTest = TempDir;

TEST_F(TextFileTest, WritesCrLfAndReadsEitherLineEnd)
{
    // Every line ends in CR LF, including the empty line and the last line.
    ASSERT_TRUE(WriteTextLines(path("a.txt"), {"one", "", "three"}));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path("a.txt"), bytes));
    EXPECT_EQ(bytes, "one\r\n\r\nthree\r\n");
    { std::ofstream(path("b.txt"), std::ios::binary) << "x\ny\r\nz"; }
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(path("b.txt"), lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"x", "y", "z"}));
    // The append adds no line break in front of the text, so it continues "z".
    ASSERT_TRUE(AppendTextLine(path("b.txt"), "w"));
    ASSERT_TRUE(ReadTextLines(path("b.txt"), lines));
    EXPECT_EQ(lines.back(), "zw") << "an append continues the unterminated last line";
    EXPECT_FALSE(ReadTextLines(path("missing.txt"), lines));
}

using PathsTest = TempDir;

TEST_F(PathsTest, ForcePathAndLookupByLetterCase)
{
    const std::string deep = path("a/b/c/");
    EXPECT_FALSE(PathExists(deep));
    // ForcePath creates all three missing levels a, b and c in one call.
    EXPECT_TRUE(ForcePath(deep));
    EXPECT_TRUE(PathExists(deep));
    // A slash is added only when it is absent, and empty text stays empty.
    EXPECT_EQ(WithTrailingBackslash("x"), "x/");
    EXPECT_EQ(WithTrailingBackslash("x/"), "x/");
    EXPECT_EQ(WithTrailingBackslash(""), "");

    { std::ofstream(path("KEYWORDS.LST")) << "k"; }
    { std::ofstream(path("kvpm")) << "p"; }
    struct Case { const char* name; const char* found; };
    // Lookup ignores letter case, and a request ending in ".exe" also finds the file without that
    // suffix. When nothing matches, the result is the requested name joined to the directory.
    const Case cases[] = {
        {"KEYWORDS.LST", "KEYWORDS.LST"}, {"Keywords.lst", "KEYWORDS.LST"},
        {"kvpm.exe", "kvpm"}, {"KVPM.EXE", "kvpm"}, {"missing.txt", "missing.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindFileNoCase(m_dir.string(), c.name), path(c.found)) << c.name;
    // BaseName splits on both backslash and slash, and DirName keeps the trailing slash.
    EXPECT_EQ(BaseName("a\\b/c.txt"), "c.txt");
    EXPECT_EQ(DirName("a/b/c.txt"), "a/b/");
}
