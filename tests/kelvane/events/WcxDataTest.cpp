// The wcCODE program list: its records, running a program or its configuration program, and
// the log-off hook.

#include "EventsFixture.h"

#include "kelvane/events/WcxData.h"

#include <memory>

namespace {

class WcxDataTest : public kvtest::EventsFixture
{
protected:
    void SetUp() override
    {
        EventsFixture::SetUp();
        // The board folder is passed as a function, so TWCXData reads wcHome when it needs it.
        wcx = std::make_unique<TWCXData>(dataDir, prompter, launcher, [this] { return wcHome; });
    }
    TWcxRec addWcx(const std::string& name, int type, bool runLocal, bool runMin = false)
    {
        TWcxRec r;
        r.setName(name);
        // Every record gets parameters "5", which show up in the command line RunWcx builds.
        r.setParameters("5");
        r.setWhenToRun(type);
        r.setRunLocal(runLocal);
        r.setRunMinimized(runMin);
        EXPECT_TRUE(wcx->AddWcx(r));
        return r;
    }

    std::unique_ptr<TWCXData> wcx;
};

// The hook is called with type 4, so DAILY (type 3) never matches. For 28800 the first match,
// BULLETIN, is minimised, which gives show mode 7, and only one start happens although OTHER
// matches too. For a local speed in either case BULLETIN is skipped and OTHER starts with mode 5.
TEST_F(WcxDataTest, TheLogoffHookStartsKvrunwcxForTheCall)
{
    touch(wcHome + "kvrunwcx.wcx");
    addWcx("DAILY", 3, true);
    addWcx("BULLETIN", 4, false, true);
    addWcx("OTHER", 4, true); // a second match: still one start

    struct Case
    {
        const char* speed;
        bool starts;
        int showMode;
    } cases[] = {{"28800", true, 7}, {"Local", false, 0}, {"LOCAL", false, 0}};
    for (const Case& c : cases) {
        // A fresh launcher for each case, so launches() counts only that case's starts.
        launcher = RecordingLauncher();
        const auto result = wcx->RunLogoffWcx(42, 3, c.speed, 4, home);
        if (!c.starts) {
            // The first logoff record is not marked "Run When Local": OTHER is, and matches.
            ASSERT_EQ(result, TWCXData::LogoffResult::Started) << c.speed;
            ASSERT_EQ(launcher.launches().size(), 1u);
            EXPECT_EQ(launcher.launches()[0].showMode, 5) << "OTHER is not minimised";
            continue;
        }
        ASSERT_EQ(result, TWCXData::LogoffResult::Started);
        ASSERT_EQ(launcher.launches().size(), 1u);
        const auto& l = launcher.launches()[0];
        EXPECT_EQ(l.file, wcHome + "wcrun.exe");
        EXPECT_EQ(l.params, "-r \"kvrunwcx\" 42 3 4 " + home + " " + wcHome + " 28800 VESKEY");
        EXPECT_EQ(l.dir, wcHome);
        EXPECT_EQ(l.showMode, c.showMode);
    }
}

// Nothing starts when kvrunwcx.wcx is missing, when the speed is local in any case, or when no
// record has the hook's type, and none of these shows a message. The file is found whatever its
// letter case. A refused launch gives Failed, and each result has its own status text.
TEST_F(WcxDataTest, NothingStartsWithoutAMatchOrWithoutKvrunwcx)
{
    addWcx("BULLETIN", 4, false);
    // kvrunwcx.wcx is missing: nothing, and no message.
    EXPECT_EQ(wcx->RunLogoffWcx(42, 3, "28800", 4, home), TWCXData::LogoffResult::NothingToRun);
    touch(wcHome + "KVRUNWCX.WCX"); // any letter case
    EXPECT_EQ(wcx->RunLogoffWcx(42, 3, "local", 4, home), TWCXData::LogoffResult::NothingToRun);
    EXPECT_EQ(wcx->RunLogoffWcx(42, 3, "28800", 2, home), TWCXData::LogoffResult::NothingToRun);
    EXPECT_TRUE(launcher.launches().empty());
    EXPECT_TRUE(prompter.shown().empty());

    launcher.setResult(leFileNotFound);
    const auto result = wcx->RunLogoffWcx(42, 3, "28800", 4, home);
    EXPECT_EQ(result, TWCXData::LogoffResult::Failed);
    EXPECT_STREQ(TWCXData::LogoffStatusText(result), "Error Running Program.");
    EXPECT_STREQ(TWCXData::LogoffStatusText(TWCXData::LogoffResult::Started), "Program Executed Normally");
}

TEST_F(WcxDataTest, PartsWithBlanksAreQuoted)
{
    // Parts containing spaces are quoted, and the home folder gets a trailing '/' added.
    EXPECT_EQ(TWCXData::LogoffParams(7, 12, 4, "/home/dana/my kelvane", "/srv/wc 5/", "Local 2"),
              "-r \"kvrunwcx\" 7 12 4 \"/home/dana/my kelvane/\" \"/srv/wc 5/\" \"Local 2\" VESKEY");
}

// RunWcx warns when name.wcx is missing. Once PAGER.WCX exists, it starts wcrun.exe with "-r", two
// spaces, the quoted name and the parameters. A configuration program ending in .wcx, in any
// letter case, runs through wcrun.exe under its name without extension. Any other program starts
// directly with its parameters, and a missing one warns.
TEST_F(WcxDataTest, RunningAListedProgramAndItsConfigurationProgram)
{
    TWcxRec r = addWcx("PAGER", 0, false);
    wcx->RunWcx(r);
    EXPECT_EQ(prompter.warnings(), std::vector<std::string>{"Can not run: " + wcHome + "PAGER.wcx"});
    touch(wcHome + "PAGER.WCX");
    wcx->RunWcx(r);
    ASSERT_EQ(launcher.launches().size(), 1u);
    EXPECT_EQ(launcher.launches()[0].file, wcHome + "wcrun.exe");
    EXPECT_EQ(launcher.launches()[0].params, "-r  \"PAGER\" 5");
    EXPECT_EQ(launcher.launches()[0].showMode, 5);

    struct Case
    {
        const char* file;
        std::string program;
        std::string params;
    } cases[] = {
        {"SETUP.WCX", wcHome + "wcrun.exe", "-r  \"SETUP\" -x"},
        {"setup.wcx", wcHome + "wcrun.exe", "-r  \"setup\" -x"},
        {"SETUP.EXE", wcHome + "SETUP.EXE", "-x"},
    };
    for (const Case& c : cases) {
        launcher = RecordingLauncher();
        touch(wcHome + c.file);
        r.setConfigProgram(wcHome + c.file);
        r.setConfigParameters("-x");
        wcx->RunConfig(r);
        ASSERT_EQ(launcher.launches().size(), 1u) << c.file;
        EXPECT_EQ(launcher.launches()[0].file, c.program);
        EXPECT_EQ(launcher.launches()[0].params, c.params);
        EXPECT_EQ(launcher.launches()[0].showMode, 5);
    }
    prompter.clear();
    r.setConfigProgram(wcHome + "GONE.EXE");
    wcx->RunConfig(r);
    EXPECT_EQ(prompter.warnings(), std::vector<std::string>{"Can not run: " + wcHome + "GONE.EXE"});
}

// Deleting record 1 moves B and C to places 1 and 2 with matching numbers, removes wcx_tmp.tmp and
// leaves B's switches intact. B, now first, has one switch set and one clear, stored as four bytes
// of -1 at byte 12 and four bytes of 0 at byte 8.
TEST_F(WcxDataTest, DeletingTheFirstOfThreeRenumbers)
{
    addWcx("A", 0, false);
    addWcx("B", 4, true);
    addWcx("C", 4, false);
    ASSERT_TRUE(wcx->DeleteWcx(1));
    ASSERT_EQ(wcx->WcxCount(), 2);
    TWcxRec r;
    ASSERT_TRUE(wcx->GetWcx(2, r));
    EXPECT_EQ(r.number(), 2);
    EXPECT_EQ(r.name(), "C");
    ASSERT_TRUE(wcx->PeekWcx(1, r));
    EXPECT_EQ(r.name(), "B");
    EXPECT_TRUE(r.runLocal());
    EXPECT_FALSE(std::filesystem::exists(dataDir + "wcx_tmp.tmp"));
    // The switches are stored as -1 and 0.
    const std::string bytes = readFile(dataDir + "wcxprgs.dat");
    EXPECT_EQ(bytes.substr(12, 4), std::string(4, '\xff'));
    EXPECT_EQ(bytes.substr(8, 4), std::string(4, '\0'));
    r.setParameters("changed");
    ASSERT_TRUE(wcx->UpdateWcx(r));
    ASSERT_TRUE(wcx->GetWcx(1, r));
    EXPECT_EQ(r.parameters(), "changed");
}

} // namespace
