// The counters register ctrDB.dat and the counter files.

#include "kelvane/counters/CounterData.h"
#include "common/TextFile.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class Counters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart. data holds ctrDB.dat and web holds the counter
        // files.
        root = fs::temp_directory_path() / ("kvcounters" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        fs::create_directories(root / "web");
    }
    void TearDown() override { fs::remove_all(root); }
    std::string web(const std::string& name) const { return (root / "web" / name).string(); }
    // Writes the bytes as given and returns the path, so each case can create its own counter
    // file.
    std::string file(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(web(name), std::ios::binary) << bytes;
        return web(name);
    }
    // Reads every record in order; each record's number must equal its index.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (int i = 0; i < data.CounterCount(); ++i) {
            TCounterRec r;
            EXPECT_TRUE(data.GetCounter(i, r));
            EXPECT_EQ(r.number(), i);
            out.push_back(r.name());
        }
        return out;
    }

    fs::path root;
    ScriptedPrompter prompter;
    // This member is built before SetUp runs, so the path repeats root's expression instead of
    // using root.
    TCounterData data{
        (fs::temp_directory_path() / ("kvcounters" + std::to_string(::getpid())) / "data").string(),
        prompter};
};

TEST_F(Counters, CounterFilesReadTheirFirstLine)
{
    struct Case
    {
        const char* bytes;
        int32_t value;
    } cases[] = {
        {"12   \r\n", 12}, {"1,200\r\n", -1},          {"", -1},           {"  7\n8\n", 7},    {"0", 0},
        {"-5\r\n", -1},    {"2147483647", 2147483647}, {"2147483648", -1}, {"\r\n12\r\n", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadCounterFile(file("c.ctr", c.bytes)), c.value) << c.bytes;
    EXPECT_EQ(ReadCounterFile(web("missing.ctr")), -1);
    // A counter naming an endless device, a pipe or a directory reads as no count, at once.
    EXPECT_EQ(ReadCounterFile("/dev/zero"), -1);
    const std::string fifo = web("pipe.ctr");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadCounterFile(fifo), -1);
    // An empty name points at the web directory itself.
    EXPECT_EQ(ReadCounterFile(web("")), -1);
    // A first line of 70000 digits is refused.
    EXPECT_EQ(ReadCounterFile(file("long.ctr", std::string(70000, '7') + "\r\n")), -1);
    ASSERT_TRUE(WriteCounterFile(web("w.ctr"), 345));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(web("w.ctr"), bytes));
    // Counts are written in decimal with a CRLF.
    EXPECT_EQ(bytes, "345\r\n");
}

TEST_F(Counters, AddingRegistersAFileOnceInAnyLetterCase)
{
    // The name is the file name up to its first dot, so "home.page.ctr" gives "home". A new file
    // is created holding 0.
    const AddCounterResult fresh = AddCounterFile(data, web("home.page.ctr"));
    ASSERT_EQ(fresh.outcome, AddCounterResult::Added);
    EXPECT_EQ(fresh.record.name(), "home");
    EXPECT_EQ(fresh.record.current(), 0);
    EXPECT_EQ(fresh.record.number(), 0);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(web("home.page.ctr"), bytes));
    EXPECT_EQ(bytes, "0\r\n");

    file("Links.ctr", "12\r\n");
    // An existing file keeps its count of 12, and numbers are given in order: 0, then 1.
    const AddCounterResult existing = AddCounterFile(data, web("Links.ctr"));
    ASSERT_EQ(existing.outcome, AddCounterResult::Added);
    EXPECT_EQ(existing.record.current(), 12);
    EXPECT_EQ(existing.record.number(), 1);

    // The file match ignores letter case, and the reply names the path already registered.
    const AddCounterResult again = AddCounterFile(data, web("LINKS.CTR"));
    EXPECT_EQ(again.outcome, AddCounterResult::AlreadyRegistered);
    EXPECT_EQ(again.existing, web("Links.ctr"));
    EXPECT_EQ(data.CounterCount(), 2);

    // A 300-character name is refused and nothing is added.
    EXPECT_EQ(AddCounterFile(data, web(std::string(300, 'a') + ".ctr")).outcome,
              AddCounterResult::PathTooLong);
    EXPECT_EQ(data.CounterCount(), 2);
    // .ctr is added only when the file name has no extension; a dot in a directory name does not
    // count.
    EXPECT_EQ(WithCounterExtension("/w/new"), "/w/new.ctr");
    EXPECT_EQ(WithCounterExtension("/w.d/new.txt"), "/w.d/new.txt");
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(Counters, DeletingTheMiddleOfThreeLeavesZeroAndOne)
{
    TCounterRec none;
    // Deleting from an empty register still succeeds.
    EXPECT_TRUE(data.DeleteCounter(none)); // an empty register
    for (const char* name : {"a", "b", "c"})
        ASSERT_EQ(AddCounterFile(data, web(std::string(name) + ".ctr")).outcome, AddCounterResult::Added);
    TCounterRec middle;
    ASSERT_TRUE(data.GetCounter(1, middle));
    ASSERT_TRUE(data.DeleteCounter(middle));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "c"}));
    // No temporary file is left behind, and ctrDB.dat holds exactly two fixed-size records.
    EXPECT_FALSE(fs::exists(root / "data" / "ctr_tmp.tmp"));
    EXPECT_EQ(fs::file_size(root / "data" / "ctrDB.dat"), 2 * TCounterRec::Size);
}

TEST_F(Counters, ARefreshMovesTheStoredCountIntoPrevious)
{
    file("a.ctr", "40\r\n");
    ASSERT_EQ(AddCounterFile(data, web("a.ctr")).outcome, AddCounterResult::Added);
    ASSERT_EQ(AddCounterFile(data, web("gone.ctr")).outcome, AddCounterResult::Added);
    fs::remove(web("gone.ctr"));

    // Each refresh moves the stored count into previous and reads current from the file. After two
    // looks, a.ctr shows 40 and 40.
    std::vector<CounterLine> first = RefreshCounters(data);
    std::vector<CounterLine> second = RefreshCounters(data);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].current, 40);
    EXPECT_EQ(second[0].previous, 40); // no hits between two looks
    EXPECT_EQ(first[0].current, second[0].current);
    // gone.ctr was added with 0 and then removed, so it reads -1 while previous keeps 0.
    EXPECT_EQ(second[1].current, -1); // the file is gone: Previous stays
    EXPECT_EQ(second[1].previous, 0);

    file("a.ctr", "45\r\n");
    const std::vector<CounterLine> third = RefreshCounters(data);
    EXPECT_EQ(third[0].current, 45);
    EXPECT_EQ(third[0].previous, 40);

    // Reset sets each stored current to 7 and previous to 0, leaving the files alone. The next
    // refresh then gives 45 and 7.
    ResetAllCounters(data, 7);
    TCounterRec r;
    ASSERT_TRUE(data.GetCounter(0, r));
    EXPECT_EQ(r.current(), 7);
    EXPECT_EQ(r.previous(), 0);
    const std::vector<CounterLine> fourth = RefreshCounters(data);
    EXPECT_EQ(fourth[0].current, 45); // the file was not changed
    EXPECT_EQ(fourth[0].previous, 7);
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(Counters, RegisterErrorsShowTheirMessages)
{
    TCounterRec r;
    // An empty register fails quietly; only the later failures show warnings.
    EXPECT_FALSE(data.GetCounter(0, r)); // nothing registered: no message
    EXPECT_FALSE(data.UpdateCounter(r));
    EXPECT_TRUE(prompter.shown().empty());
    ASSERT_EQ(AddCounterFile(data, web("a.ctr")).outcome, AddCounterResult::Added);
    EXPECT_FALSE(data.GetCounter(3, r));
    // Number 1 equals the count, so an update would append; it is refused and the count stays 1.
    r.setNumber(1); // would append
    EXPECT_FALSE(data.UpdateCounter(r));
    EXPECT_EQ(data.CounterCount(), 1);
    EXPECT_EQ(prompter.warnings(),
              (std::vector<std::string>{"Error Getting CTR Record!", "Error Updating CTR Record!"}));
}

} // namespace
