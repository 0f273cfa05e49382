// Directory creation, the create-directory question, the chooser's proposal, the replace
// window's fields and rich text shown as text.
#include "SetupFixture.h"

#include "setup/DirectoryOps.h"
#include "setup/RichText.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>
#include <utime.h>

// CreatePath makes every missing level below an existing one, here B and C under A. It fails when
// a level in the way is a regular file, and DirectoryExists reports false for such a file.
TEST(DirectoryOps, CreatePathMakesEveryMissingLevel)
{
    TempDir t;
    fs::create_directories(t.path() / "A");
    const std::string target = (t.path() / "A/B/C/").string();
    EXPECT_FALSE(DirectoryExists(target));
    EXPECT_TRUE(CreatePath(target));
    EXPECT_TRUE(fs::is_directory(t.path() / "A/B/C"));
    EXPECT_TRUE(DirectoryExists(target));

    WriteAll(t.path() / "file", "x");
    EXPECT_FALSE(CreatePath((t.path() / "file/sub/").string()));
    EXPECT_FALSE(DirectoryExists((t.path() / "file").string()));
}

// AskToCreateDirectory returns true with no question when the directory exists. Otherwise
// ChooseAnother opens the chooser, and each choice that does not exist gets a yes/no question. No
// reopens the chooser at that choice; Yes creates it with all its levels and stores it with a
// trailing slash. Cancel in the chooser goes back to the first question, and Skip ends with false.
TEST(DirectoryOps, CreateQuestionAndChooserLoop)
{
    TempDir t;
    const TDebugLog debug((t.path() / "Debug.log").string());
    const std::string existing = (t.path() / "here/").string();
    fs::create_directories(existing);

    {
        ScriptedSetupUi ui;
        std::string dir = existing;
        EXPECT_TRUE(AskToCreateDirectory(dir, ui, debug));
        EXPECT_TRUE(ui.askedForDir.empty()) << "an existing directory is not asked about";
    }
    {
        // Choose another; No to creating the first choice; the chooser again; Yes creates it.
        ScriptedSetupUi ui;
        std::string dir = (t.path() / "wanted/").string();
        const std::string first = (t.path() / "first").string();
        const std::string second = (t.path() / "second/deep").string();
        // Scripted answers are used in order: one ChooseAnother, two chooser results, then No and
        // Yes to the two create questions.
        ui.askForDirAnswers = {AskForDirAnswer::ChooseAnother};
        ui.chooserAnswers = {first, second};
        ui.yesNo = {false, true};
        EXPECT_TRUE(AskToCreateDirectory(dir, ui, debug));
        EXPECT_EQ(dir, second + "/");
        EXPECT_TRUE(fs::is_directory(second));
        EXPECT_FALSE(fs::exists(first));
        ASSERT_EQ(ui.questions.size(), 2u);
        // The question uses "\r" as its line break and shows the chosen path exactly as the
        // chooser returned it, without a trailing slash.
        EXPECT_EQ(ui.questions[0], "Directory:\r[ " + first + " ]\rDoes Not Exists! Create IT?");
        // The chooser first starts at the directory passed in, then at the choice just rejected.
        EXPECT_EQ(ui.chooserStarts, (std::vector<std::string>{(t.path() / "wanted/").string(), first}))
            << "after No the chooser starts from the new choice";
    }
    {
        // Cancel in the chooser asks the question again; Skip then answers no.
        ScriptedSetupUi ui;
        std::string dir = (t.path() / "never/").string();
        ui.askForDirAnswers = {AskForDirAnswer::ChooseAnother, AskForDirAnswer::Skip};
        // A chooser answer of std::nullopt is how the script cancels the chooser.
        ui.chooserAnswers = {std::nullopt};
        EXPECT_FALSE(AskToCreateDirectory(dir, ui, debug));
        EXPECT_EQ(ui.askedForDir.size(), 2u);
        EXPECT_NE(ReadAll(t.path() / "Debug.log").find("PickANewDir response = Cancel"), std::string::npos);
    }
    {
        // A directory that cannot be created: warning, then the chooser again.
        ScriptedSetupUi ui;
        WriteAll(t.path() / "plain", "x");
        std::string dir;
        ui.chooserAnswers = {(t.path() / "plain/sub").string(), existing};
        ui.yesNo = {true};
        EXPECT_TRUE(PickANewDir(dir, ui));
        EXPECT_EQ(dir, existing);
        EXPECT_EQ(ui.warnings, std::vector<std::string>{"Could Not Create Directory: " +
                                                        (t.path() / "plain/sub/").string()});
    }
}

// ProposeDirectory appends the leaf to the tree's directory unless the tree already ends in that
// leaf, compared without regard to case or a trailing slash; then the tree is kept as typed. Each
// result ends with a slash, and the root "/" gives "/MyApp/" with no doubled slash.
TEST(DirectoryOps, ChooserProposesTheLeafUnderTheTreesDirectory)
{
    struct Case
    {
        const char* tree;
        const char* leaf;
        const char* proposed;
    } cases[] = {
        {"/mnt/programs", "MyApp/", "/mnt/programs/MyApp/"},
        {"/home/u/Apps/MyApp", "MyApp/", "/home/u/Apps/MyApp/"},
        {"/home/u/Apps/myapp/", "MyApp", "/home/u/Apps/myapp/"},
        {"/", "MyApp/", "/MyApp/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposeDirectory(c.tree, c.leaf), c.proposed) << c.tree;
    // LastComponent ignores a trailing slash.
    EXPECT_EQ(LastComponent("/home/u/Apps/MyApp/"), "MyApp");
}

// FillReplaceFields gives the existing file's full path, the new file's bare name, and each file's
// modification date and time in the formatter's patterns. The old file's stamp is set with utime
// to a known local time, so the formatted text can be checked exactly.
TEST(DirectoryOps, ReplaceFieldsShowStampsOrError)
{
    TempDir t;
    const TDebugLog debug((t.path() / "Debug.log").string());
    const std::string oldFile = (t.path() / "app/old.cfg").string();
    const std::string newFile = (t.path() / "setup/old.cfg").string();
    WriteAll(oldFile, "old");
    WriteAll(newFile, "new");
    std::tm when{};
    when.tm_year = 2024 - 1900;
    // tm_mon counts months from 0, so the formatted month is one more than this field. tm_isdst of
    // -1 lets mktime decide whether daylight saving applies.
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    when.tm_isdst = -1;
    const time_t stamp = mktime(&when);
    const struct utimbuf times
    {
        stamp, stamp
    };
    utime(oldFile.c_str(), &times);
    const DateFormatter formatter("dd.MM.yyyy", "HH:mm");

    ReplaceFields f = FillReplaceFields(oldFile, newFile, formatter, debug);
    EXPECT_EQ(f.oldName, oldFile);
    EXPECT_EQ(f.newName, "old.cfg");
    EXPECT_EQ(f.oldDate, "05.03.2024");
    EXPECT_EQ(f.oldTime, "14:07");
    // The new file's stamp is whenever it was just written, so only its presence is checked.
    EXPECT_FALSE(f.newDate.empty());

    // A file that cannot be opened (gone, or a directory in its place) leaves "Error".
    fs::remove(oldFile);
    fs::create_directories(oldFile);
    // When the old file cannot be opened, its date and time read "Error" but both names are still
    // filled. The debug log records the failed open followed by a check value of -1.
    f = FillReplaceFields(oldFile, newFile, formatter, debug);
    EXPECT_EQ(f.oldName, oldFile);
    EXPECT_EQ(f.oldDate, "Error");
    EXPECT_EQ(f.oldTime, "Error");
    EXPECT_EQ(f.newName, "old.cfg");
    EXPECT_NE(ReadAll(t.path() / "Debug.log")
                  .find("dosDate Check: Could not open OLD file: " + oldFile +
                        "\r\n"
                        "dosDate Old Check = -1"),
              std::string::npos);
    // With neither file present, the old side shows "Error" while the new date stays empty, so the
    // two sides report a failure differently.
    f = FillReplaceFields((t.path() / "gone.cfg").string(), (t.path() / "gone2.cfg").string(), formatter,
                          debug);
    EXPECT_EQ(f.oldDate, "Error");
    EXPECT_EQ(f.newDate, "");
    EXPECT_NE(ReadAll(t.path() / "Debug.log")
                  .find("dosDate Check: Could not open NEW file\r\ndosDate New Check = -1"),
              std::string::npos);
}

// The font and colour tables, the generator group and control words such as \b and \fs20 are
// dropped. Each control word's delimiting space is eaten, so "\b0  may" gives one space. \par
// becomes a newline and \tab a tab, \'e9 becomes that byte, \{ and \} become braces, and the raw
// CRLF in the source adds nothing. The last \par before the closing brace adds no final newline.
// DisplayText leaves text alone when "{\rtf" is not at its start.
TEST(RichText, ShownAsTextWithParagraphs)
{
    const std::string rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
        "{\\*\\generator Riched20;}\\viewkind4\\uc1\\pard\\f0\\fs20 License\\par\r\n"
        "\\b You\\b0  may use it.\\par Caf\\'e9 \\{braces\\}\\tab end\\par}";
    EXPECT_TRUE(IsRichText(rtf));
    EXPECT_EQ(RichTextToPlain(rtf), "License\nYou may use it.\nCaf\xe9 {braces}\tend");
    EXPECT_EQ(DisplayText("plain {\\rtf text"), "plain {\\rtf text");
}

TEST(RichText, NumbersTooLongForAParameterArePassedOver)
{
    // A control word whose number does not fit 32 bits does nothing (digits consumed); the
    // long runs below once wrapped around into a letter or a \uc count.
    struct Case
    {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1\\u99999999999999999999 x}", "x"},
        {"{\\rtf1\\u18446744073709551681 x}", "x"},
        {"{\\rtf1\\u-18446744073709551551 x}", "x"},
        {"{\\rtf1\\u2147483648 x}", "x"},
        {"{\\rtf1\\uc18446744073709551616 \\u233 ab}", "\xe9"
                                                       "b"},
        {"{\\rtf1\\u233 x\\u65 y}", "\xe9"
                                    "A"},
        {"{\\rtf1\\u-3913 x}", "?"},
        {"{\\rtf1\\u70000 x}", "?"},
        {"{\\rtf1\\u-70000 x}", "?"},
        {"{\\rtf1\\fs0000000000000000000000000000000000000024 big}", "big"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RichTextToPlain(c.rtf), c.text) << c.rtf;
}
