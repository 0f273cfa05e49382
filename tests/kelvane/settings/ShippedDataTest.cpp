// The data files that ship with Kelvane, and their copy into the data directory.
#include "kelvane/settings/SetupFile.h"
#include "kelvane/settings/ShippedData.h"

#include "common/Text.h"
#include "common/TextFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Tests read the shipped files from the source tree. The KV_SOURCE_DIR environment variable, when
// set, wins over the built-in KV_SOURCE_DIR_DEFAULT, and the trailing "/data/" lets callers append
// a bare file name.
std::string ShippedDir()
{
    const char* dir = std::getenv("KV_SOURCE_DIR");
    return std::string(dir ? dir : KV_SOURCE_DIR_DEFAULT) + "/data/";
}

std::vector<std::string> Lines(const std::string& name)
{
    std::vector<std::string> lines;
    // A file that cannot be read fails the test with its name, but the function still returns
    // whatever lines were gathered, so the caller's own size checks report as well.
    EXPECT_TRUE(ReadTextLines(ShippedDir() + name, lines)) << name;
    return lines;
}

// The bracketed texts of a defs.dat key.
std::vector<std::string> Definitions(const std::string& key)
{
    // Only the first line whose part before '=' matches the key, ignoring case, is used. A key
    // with no such line yields an empty list, which any expected count then catches.
    for (const auto& line : Lines("defs.dat")) {
        const auto eq = line.find('=');
        if (eq == std::string::npos || !SameText(line.substr(0, eq), key))
            continue;
        std::vector<std::string> texts;
        std::size_t open = std::string::npos;
        // Each '[' restarts the text, so "[a[b]" yields "b", and a ']' with no '[' before it is
        // skipped.
        for (std::size_t i = eq + 1; i < line.size(); ++i) {
            if (line[i] == '[')
                open = i;
            else if (line[i] == ']' && open != std::string::npos)
                texts.push_back(line.substr(open + 1, i - open - 1));
        }
        return texts;
    }
    return {};
}

TEST(ShippedDefs, PairedKeysHoldTheSameTexts)
{
    // Each pair must list the same texts in the same order, and the packet list must offer QWK.
    EXPECT_EQ(Definitions("TerminalType"), Definitions("Terminal"));
    EXPECT_EQ(Definitions("PacketType"), Definitions("Packet"));
    const auto packets = Definitions("Packet");
    EXPECT_NE(std::find(packets.begin(), packets.end(), "QWK"), packets.end());
}

TEST(ShippedDefs, EveryKeyHasTheCodesItsUsersStepThrough)
{
    struct Case
    {
        const char* key;
        std::size_t codes;
        const char* mustHold;
    } cases[] = {
        {"sex", 3, ""},          {"Editor", 3, "Full"},       {"HelpLevel", 3, "Novice"},
        {"Protocol", 10, "none"}, {"TerminalType", 3, "Auto"}, {"Terminal", 3, "Auto"},
        {"FileDisplay", 4, "Double"}, {"MsgDisplay", 3, "Scroll"}, {"PacketType", 2, "QWK"},
        {"Packet", 2, "QWK"},
    };
    // Each key needs exactly the given number of texts, the named text among them when one is
    // given, and no text twice once upper-cased.
    for (const auto& c : cases) {
        const auto texts = Definitions(c.key);
        EXPECT_EQ(texts.size(), c.codes) << c.key;
        // An empty mustHold, as for "sex", points at '\0' and skips the membership check.
        if (*c.mustHold) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), c.mustHold), texts.end()) << c.key;
        }
        std::set<std::string> distinct;
        for (const auto& t : texts)
            EXPECT_TRUE(distinct.insert(UpperText(t)).second) << c.key << ": " << t << " twice";
    }
}

TEST(ShippedLists, LabelsSoundsTypesAndProfiles)
{
    const auto items = Lines("usrItemList.dat");
    // ASSERT stops the test on a wrong count, because the distinct count below only means
    // something against 82 lines.
    ASSERT_EQ(items.size(), 82u);
    std::set<std::string> labels;
    for (const auto& label : items)
        labels.insert(UpperText(label));
    // Labels are upper-cased before insertion, so labels that differ only in case count as one. A
    // count of 82 therefore means no such near-duplicates.
    EXPECT_EQ(labels.size(), 82u);
    for (const auto& offered : Lines("usrListFlds.dat"))
        EXPECT_EQ(labels.count(UpperText(offered)), 1u) << "not a field label: " << offered;

    const auto sounds = Lines("Sounds.dat");
    ASSERT_EQ(sounds.size(), 7u);
    // The lines must match SoundEventKeys one for one and in the same order.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(sounds[i], SoundEventKeys[i]);

    const auto types = Lines("wcxrtype.dat");
    ASSERT_GE(types.size(), 5u);
    // The fifth line, index 4, must mention LOGOFF in any case.
    EXPECT_NE(UpperText(types[4]).find("LOGOFF"), std::string::npos) << types[4];
    EXPECT_EQ(Lines("profs.dat").size(), 10u);
}

class ShippedCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name make the directory unique per run and per test.
        // Removing it first clears anything a crashed run left behind.
        dir = fs::temp_directory_path() /
              ("kv_shipped_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

std::string Read(const fs::path& p)
{
    // Binary mode keeps "\r\n" intact, so the comparisons are byte for byte.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ShippedCopy, MissingFilesAreCopiedAndExistingOnesNeverOverwritten)
{
    const fs::path data = dir / "data";
    // A user's own defs.dat, and a SOUNDS.DAT that differs from the shipped Sounds.dat only in
    // case, are planted before the copy.
    std::ofstream(data / "defs.dat", std::ios::binary) << "Editor=[Mine]\r\n";
    std::ofstream(data / "SOUNDS.DAT", std::ios::binary) << "mine\r\n";

    const auto copied = CopyMissingShippedData(ShippedDir(), data.string());

    EXPECT_EQ(Read(data / "defs.dat"), "Editor=[Mine]\r\n");
    EXPECT_EQ(Read(data / "SOUNDS.DAT"), "mine\r\n");
    // The upper-case SOUNDS.DAT counts as the shipped Sounds.dat already being present, so no
    // second file appears beside it.
    EXPECT_FALSE(fs::exists(data / "Sounds.dat"));
    // Every other listed name must arrive byte-identical and be reported in the returned list.
    for (const auto& name : ShippedDataFiles()) {
        if (name == "defs.dat" || name == "Sounds.dat")
            continue;
        EXPECT_EQ(Read(data / name), Read(ShippedDir() + name)) << name;
        EXPECT_NE(std::find(copied.begin(), copied.end(), name), copied.end()) << name;
    }
    // Only names from ShippedDataFiles are copied, so nothing else, such as CMakeLists.txt,
    // arrives.
    EXPECT_FALSE(fs::exists(data / "CMakeLists.txt"));

    // A second start copies nothing, and leaves no temporary files behind.
    fs::remove(data / "profs.dat");
    // With one file removed, exactly that name is copied again, and a third run finds nothing left
    // to copy.
    EXPECT_EQ(CopyMissingShippedData(ShippedDir(), data.string()), std::vector<std::string>{"profs.dat"});
    EXPECT_TRUE(CopyMissingShippedData(ShippedDir(), data.string()).empty());
    // No file name containing ".~" may remain in the data directory.
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
}

} // namespace

namespace {

TEST_F(ShippedCopy, ShippedFilesAreFoundBesideTheProgramOrUnderItsPrefix)
{
    // With nothing created yet, no directory is found and the result is the empty string.
    EXPECT_EQ(FindShippedDataDir((dir / "bin").string()), "");
    fs::create_directories(dir / "share" / "kelvane" / "data");
    std::ofstream(dir / "share" / "kelvane" / "data" / "defs.dat") << "x";
    fs::create_directories(dir / "bin");
    // Each candidate is given a defs.dat before it is expected to be found. The share/kelvane/data
    // directory is returned as a path through ".." from the given directory.
    EXPECT_EQ(FindShippedDataDir((dir / "bin").string()), (dir / "bin").string() + "/../share/kelvane/data/");
    fs::create_directories(dir / "bin" / "data");
    std::ofstream(dir / "bin" / "data" / "defs.dat") << "x";
    // Once bin/data also holds defs.dat it is preferred, and a trailing slash on the input is not
    // doubled in the result.
    EXPECT_EQ(FindShippedDataDir((dir / "bin").string() + "/"), (dir / "bin").string() + "/data/");
}

} // namespace
