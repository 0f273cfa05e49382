/*
 * Tests QuorraConfig, which reads and writes dozera.cfg, five list files and Keywords.lst in one
 * directory. load fills QuorraFiles with the raw configuration lines, the lists and the keyword
 * text, and error() holds the reason after a failing call. ValuesFromLines turns the lines into
 * QuorraValues. save takes the original lines with changed values and lists, then writes the
 * configuration and the lists in a fixed order and stops at the first file it cannot write.
 * saveKeywords writes Keywords.lst on its own.
 */
#include "qracfg/QuorraConfig.h"

#include "QracfgTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

using qracfgtest::CrLf;
using qracfgtest::TempDir;

namespace {

// A complete configuration: fifteen values and two lines after them.
std::string SampleConfig(const std::string& line4 = "ALIAS", const std::string& eol = "\r\n")
{
    // The eighth value, the footer path, is empty, and the last two lines lie beyond the fifteen
    // values.
    const char* lines[] = {"Callers Today", "C:\\DOZERA\\", "12",    line4.c_str(), "TIMEON",
                           "16800",         "hdr.bbs",      "",      "s.bbs",       "c.bbs",
                           "d.bbs",         "s.htm",        "c.htm", "d.htm",       "7",
                           "; my notes",    "Line 99: kept"};
    std::string out;
    for (const char* l : lines)
        out += std::string(l) + eol;
    return out;
}

// List file names in the index order of QuorraLists, as the load and save tests use them:
// skiplevl.lst is 0 and RegLevel.lst is 4.
const char* const kListNames[] = {"skiplevl.lst", "skipname.lst", "badname.lst", "badfrom.lst",
                                  "RegLevel.lst"};

} // namespace

TEST(QuorraConfigTest, EmptyDirectoryGetsTheDefaultFileWithItsCommentBlock)
{
    TempDir tmp;
    QuorraConfig config(tmp.dir());
    QuorraFiles files;
    // On an empty directory, load succeeds by creating the default file.
    ASSERT_TRUE(config.load(files)) << config.error();

    // The default second line is the directory itself, with its trailing separator.
    const std::string expected = CrLf({
        "Today's Callers",
        tmp.dir(),
        "0",
        "REALNAME",
        "TIMEOFF",
        "16800",
        "none",
        "none",
        "none",
        "none",
        "none",
        "none",
        "none",
        "none",
        "5",
        ";-----------------------------------------------",
        "Line 1: Title text placed at the top of the display files",
        "Line 2: Full path where DOZERA support files installed (*not* .WCX or .CFG)",
        "Line 3: Conference to place local messages to user",
        "Line 4: Use Real Name or User's Alias  [REALNAME / ALIAS]",
        "Line 5: Use Time Caller or Time Logged Off (TIMEON / TIMEOFF)",
        "Line 6: Substitute \"LOCAL\" baud rate text with? (local logins)",
        "Line 7: Location of header file (or NONE)",
        "Line 8: Location of footer file (or NONE)",
        "Line 9: Name/Location of single call ansi display file (NONE to skip)",
        "Line10: Name/Location of combined call ansi display file (NONE to skip)",
        "Line11: Name/Location of Dropped Carrier ansi display file (NONE to skip)",
        "Line12: Name/Location of single call html display file (NONE to skip)",
        "Line13: Name/Location of combined call html display file (NONE to skip)",
        "Line14: Name/Location of Dropped Carrier html display file (NONE to skip)",
        "Line15: Include callers that Drop Carrier > this value on the DC Display file",
    });
    EXPECT_EQ(tmp.read("dozera.cfg"), expected);
    // load creates no list files.
    EXPECT_EQ(tmp.entries(), std::vector<std::string>{"dozera.cfg"}); // no list file, no leftovers

    const QuorraValues v = QuorraConfig::ValuesFromLines(files.config);
    EXPECT_EQ(v.path, tmp.dir());
    EXPECT_TRUE(v.realName);
    EXPECT_FALSE(v.timeOn);
    EXPECT_EQ(v.numDrops, "5");
    // hasKeywords is false when there is no Keywords.lst.
    EXPECT_FALSE(files.hasKeywords);
    for (const auto& list : files.lists)
        EXPECT_TRUE(list.empty());

    // A second load reads the same and leaves the file alone.
    QuorraFiles again;
    // A second load reads the file the first one wrote.
    ASSERT_TRUE(config.load(again));
    EXPECT_EQ(again.config, files.config);
    EXPECT_EQ(tmp.read("dozera.cfg"), expected);
}

TEST(QuorraConfigTest, DisplayNameAndTimeChoices)
{
    // The match ignores letter case but must cover the whole text: "RealName " with a trailing
    // space fails, as does "".
    const struct
    {
        const char* text;
        bool realName;
        bool timeOn;
    } cases[] = {
        {"RealName", true, false}, {"realname", true, false}, {"REALNAME", true, false},
        {"Alias", false, false},   {"", false, false},        {"RealName ", false, false},
        {"TIMEON", false, true},   {"timeOn", false, true},   {"TIMEOFF", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuorraConfig::IsRealName(c.text), c.realName) << c.text;
        EXPECT_EQ(QuorraConfig::IsTimeOn(c.text), c.timeOn) << c.text;
    }
}

TEST(QuorraConfigTest, LoadReadsListsAndKeywordsWithEitherLineEnd)
{
    TempDir tmp;
    tmp.write("dozera.cfg", SampleConfig("realname", "\n"));
    tmp.write("skiplevl.lst", "10\r\n20\r\n");
    tmp.write("badname.lst", "caf\xe9\nx"); // Windows-1252 bytes, LF alone, no end of last line
    tmp.write("Keywords.lst", "IF X\r\n\r\nEND\r\n");
    QuorraConfig config(tmp.dir());
    QuorraFiles files;
    ASSERT_TRUE(config.load(files)) << config.error();

    // All seventeen lines are kept, including the two after the values.
    ASSERT_EQ(files.config.size(), 17u);
    const QuorraValues v = QuorraConfig::ValuesFromLines(files.config);
    EXPECT_EQ(v.title, "Callers Today");
    EXPECT_EQ(v.path, "C:\\DOZERA\\");
    EXPECT_EQ(v.confNum, "12");
    EXPECT_TRUE(v.realName);
    EXPECT_TRUE(v.timeOn);
    EXPECT_EQ(v.paths[static_cast<std::size_t>(QuorraPath::Header)], "hdr.bbs");
    // An empty line is read as empty, not as "none".
    EXPECT_EQ(v.paths[static_cast<std::size_t>(QuorraPath::Footer)], "");
    EXPECT_EQ(v.paths[static_cast<std::size_t>(QuorraPath::HTM_Drop)], "d.htm");
    EXPECT_EQ(v.numDrops, "7");

    EXPECT_EQ(files.lists[0], (std::vector<std::string>{"10", "20"}));
    // A missing skipname.lst gives an empty list.
    EXPECT_TRUE(files.lists[1].empty());
    // Bytes are kept without conversion, and an unterminated last line is still an entry.
    EXPECT_EQ(files.lists[2], (std::vector<std::string>{"caf\xe9", "x"}));
    EXPECT_TRUE(files.hasKeywords);
    // Lines are joined with \n, the empty line stays, and the final line end is dropped.
    EXPECT_EQ(files.keywords, "IF X\n\nEND");
}

TEST(QuorraConfigTest, ConfigThatCannotBeUsedFailsTheLoadAndStaysUntouched)
{
    const std::string fourteen = CrLf({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"});
    {
        TempDir tmp;
        tmp.write("dozera.cfg", fourteen);
        QuorraConfig config(tmp.dir());
        QuorraFiles files;
        EXPECT_FALSE(config.load(files));
        // The error gives the line count it found.
        EXPECT_NE(config.error().find("14 lines"), std::string::npos) << config.error();
        EXPECT_EQ(tmp.read("dozera.cfg"), fourteen);
        // A failed load writes neither a default configuration nor list files.
        EXPECT_EQ(tmp.entries(), std::vector<std::string>{"dozera.cfg"});
    }
    {
        // A list file that cannot be read (a directory of that name) fails the load too.
        TempDir tmp;
        tmp.write("dozera.cfg", SampleConfig());
        std::filesystem::create_directory(tmp.file("badfrom.lst"));
        QuorraConfig config(tmp.dir());
        QuorraFiles files;
        EXPECT_FALSE(config.load(files));
        EXPECT_NE(config.error().find("badfrom.lst"), std::string::npos) << config.error();
    }
}

TEST(QuorraConfigTest, SaveWritesFifteenValuesKeepsTheRestAndWritesEveryList)
{
    TempDir tmp;
    tmp.write("dozera.cfg", SampleConfig("ALIAS", "\n"));
    QuorraConfig config(tmp.dir());
    QuorraFiles files;
    ASSERT_TRUE(config.load(files));

    QuorraValues v = QuorraConfig::ValuesFromLines(files.config);
    v.realName = true;
    v.timeOn = false;
    v.paths[static_cast<std::size_t>(QuorraPath::Header)] = "";
    QuorraLists lists;
    // An empty entry is kept and written as an empty line.
    lists[0] = {"10", ""};
    lists[4] = {"caf\xe9"};
    ASSERT_TRUE(config.save(files.config, v, lists)) << config.error();

    // Although read with LF, the file is written with CR LF. ALIAS becomes REALNAME, the sixth
    // value becomes LOCAL, and both empty paths become "none".
    EXPECT_EQ(tmp.read("dozera.cfg"), CrLf({"Callers Today", "C:\\DOZERA\\", "12", "REALNAME", "TIMEOFF",
                                            "LOCAL", "none", "none", "s.bbs", "c.bbs", "d.bbs", "s.htm",
                                            "c.htm", "d.htm", "7", "; my notes", "Line 99: kept"}));
    EXPECT_EQ(tmp.read("skiplevl.lst"), CrLf({"10", ""}));
    EXPECT_EQ(tmp.read("skipname.lst"), "");
    EXPECT_EQ(tmp.read("badname.lst"), "");
    EXPECT_EQ(tmp.read("badfrom.lst"), "");
    EXPECT_EQ(tmp.read("RegLevel.lst"), CrLf({"caf\xe9"}));
    // Six entries: the configuration plus five lists.
    EXPECT_EQ(tmp.entries().size(), 6u); // no temporary file left behind
}

TEST(QuorraConfigTest, SaveStopsAtTheFileThatCannotBeWrittenAndKeepsTheOnesBefore)
{
    enum Blocker { ReadOnlyFile, DirectoryInTheWay };
    const struct
    {
        const char* name;    // the file that cannot be written
        std::size_t written; // files of the save order written before it
        Blocker blocker;
    } cases[] = {
        {"badname.lst", 3, ReadOnlyFile},
        {"badname.lst", 3, DirectoryInTheWay},
        {"RegLevel.lst", 5, ReadOnlyFile},
        {"dozera.cfg", 0, ReadOnlyFile},
    };
    const std::string order[] = {"dozera.cfg",  "skiplevl.lst", "skipname.lst",
                                 "badname.lst", "badfrom.lst",  "RegLevel.lst"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.blocker == ReadOnlyFile ? " read-only" : " directory"));
        TempDir tmp;
        tmp.write("dozera.cfg", SampleConfig());
        QuorraConfig config(tmp.dir());
        QuorraFiles files;
        ASSERT_TRUE(config.load(files));
        if (c.blocker == ReadOnlyFile) {
            tmp.write(c.name, "old\r\n");
            std::filesystem::permissions(tmp.file(c.name), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::group_read |
                                                               std::filesystem::perms::others_read);
        } else {
            std::filesystem::create_directory(tmp.file(c.name));
        }
        const std::string configBefore = tmp.read("dozera.cfg");

        QuorraLists lists;
        for (auto& list : lists)
            list = {"new"};
        EXPECT_FALSE(config.save(files.config, QuorraConfig::ValuesFromLines(files.config), lists));
        EXPECT_NE(config.error().find("Cannot create file \"" + tmp.file(c.name) + "\""), std::string::npos)
            << config.error();
        EXPECT_GT(config.error().size(), tmp.file(c.name).size() + 24) << "carries the system's reason";

        for (std::size_t i = 0; i < std::size(order); ++i) {
            if (order[i] == c.name) {
                // A read-only blocked file keeps its old contents; the directory case has no
                // contents to read.
                if (c.blocker == ReadOnlyFile) {
                    EXPECT_EQ(tmp.read(c.name),
                              c.name == std::string("dozera.cfg") ? configBefore : "old\r\n");
                }
            } else if (i < c.written) {
                // Files before the blocked one carry the new data: LOCAL in the configuration and
                // "new" in the lists.
                EXPECT_NE(tmp.read(order[i]).find(i == 0 ? "LOCAL" : "new"), std::string::npos) << order[i];
            } else {
                // Files after the blocked one are never created.
                EXPECT_FALSE(tmp.exists(order[i])) << order[i];
            }
        }
        // No temporary file with "tmp" in its name is left behind.
        for (const std::string& name : tmp.entries())
            EXPECT_EQ(name.find("tmp"), std::string::npos) << "leftover " << name;
    }
}

TEST(QuorraConfigTest, FixedNamesAreFoundInAnyLetterCaseAndKeepTheirSpelling)
{
    TempDir tmp;
    // Names written in other letter cases must still be found.
    tmp.write("DOZERA.CFG", SampleConfig());
    tmp.write("SkipLevl.LST", "10\r\n");
    tmp.write("KEYWORDS.LST", "X\r\n");
    QuorraConfig config(tmp.dir());
    QuorraFiles files;
    ASSERT_TRUE(config.load(files)) << config.error();
    EXPECT_EQ(files.lists[0], std::vector<std::string>{"10"});
    EXPECT_EQ(files.keywords, "X");

    QuorraLists lists;
    lists[0] = {"20"};
    ASSERT_TRUE(config.save(files.config, QuorraConfig::ValuesFromLines(files.config), lists));
    ASSERT_TRUE(config.saveKeywords("Y"));
    // Existing files keep their spelling, and the lists created anew use the standard names.
    EXPECT_EQ(tmp.entries(),
              (std::vector<std::string>{"DOZERA.CFG", "KEYWORDS.LST", "RegLevel.lst", "SkipLevl.LST",
                                        "badfrom.lst", "badname.lst", "skipname.lst"}));
    EXPECT_EQ(tmp.read("SkipLevl.LST"), "20\r\n");
    EXPECT_EQ(tmp.read("KEYWORDS.LST"), "Y\r\n");
    EXPECT_NE(tmp.read("DOZERA.CFG").find("LOCAL"), std::string::npos);
}

TEST(QuorraConfigTest, KeywordTextIsWrittenLineByLine)
{
    const struct
    {
        const char* text;
        const char* file;
    } cases[] = {
        {"", ""},
        {"A", "A\r\n"},
        {"A\nB", "A\r\nB\r\n"},
        {"A\nB\n", "A\r\nB\r\n"},
        {"A\n\n", "A\r\n\r\n"},
        {"A\r\nB", "A\r\nB\r\n"},
    };
    for (const auto& c : cases) {
        TempDir tmp;
        QuorraConfig config(tmp.dir());
        // saveKeywords works without an earlier load.
        ASSERT_TRUE(config.saveKeywords(c.text)) << config.error();
        EXPECT_EQ(tmp.read("Keywords.lst"), c.file) << c.text;
    }
    // A read-only Keywords.lst is left as it is and the reason is told.
    TempDir tmp;
    tmp.write("Keywords.lst", "old\r\n");
    // Only the owner may read, so the save cannot replace the file.
    std::filesystem::permissions(tmp.file("Keywords.lst"), std::filesystem::perms::owner_read);
    QuorraConfig config(tmp.dir());
    EXPECT_FALSE(config.saveKeywords("new"));
    EXPECT_NE(config.error().find("Keywords.lst"), std::string::npos);
    EXPECT_EQ(tmp.read("Keywords.lst"), "old\r\n");
}
