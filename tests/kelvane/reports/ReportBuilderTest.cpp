// The report builder behind the window: the two lists, the report buttons and their
// definition files, saving, the value lists of the match field, viewing.
#include "ReportFixture.h"

#include "common/Profile.h"
#include "common/TextFile.h"

namespace kvtest {
namespace {

using Builder = ReportFixture;

// Lines of usrListFlds.dat are offered only if they match a field-table label without regard to
// case. Each is offered once, in the table's spelling, and the list is sorted. A fresh builder
// also takes the viewer from [General] TextViewer and starts with the default match and the list
// layout. Each of the six buttons reads "Empty" with no hint while no report definition exists.
TEST_F(Builder, ShowingOffersTheKnownLabelsOfUsrListFldsSorted)
{
    // Lines that name no field-table label, repeats and blank lines are not offered.
    WriteBytes(dataDir + "usrListFlds.dat", "Country\r\nBogus Field\r\nCity\r\ncity\r\n\r\nAccount Name\n");
    WriteBytes(iniFile, "[General]\r\nTextViewer=/opt/view/bin/viewer\r\n");
    ReportBuilder& b = makeBuilder();
    EXPECT_EQ(b.fieldList(), (std::vector<std::string>{"Account Name", "City", "Country"}));
    EXPECT_TRUE(b.reportList().empty());
    EXPECT_EQ(b.match().field, "Any Field");
    EXPECT_EQ(b.match().op, "is equal to");
    EXPECT_EQ(b.match().value, "Any Value");
    EXPECT_EQ(b.layout(), ReportLayout::List);
    EXPECT_EQ(b.textViewer(), "/opt/view/bin/viewer");
    for (int n = 1; n <= 6; ++n) {
        EXPECT_EQ(b.buttonCaption(n), "Empty");
        EXPECT_EQ(b.buttonHint(n), "");
    }
}

// Add finds the label without regard to case and moves it, in the table's spelling, from the field
// list to the report list; it then fails for any spelling.
TEST_F(Builder, ReportFieldsComeOutInAscendingOrderWhateverTheOrderAdded)
{
    ReportBuilder& b = makeBuilder();
    ASSERT_TRUE(b.Add("Country"));
    ASSERT_TRUE(b.Add("city"));  // found without regard to case
    EXPECT_FALSE(b.Add("City")); // no longer in the field list
    EXPECT_EQ(b.reportList(), (std::vector<std::string>{"City", "Country"}));
    b.match() = {"City", "is equal to", "Boston"};
    chooser.queue(path("cities.txt"));
    bool saved = false;
    // Labels are right-aligned to the longest one ("City" padded to the seven letters of
    // "Country"), and each matching record ends with 79 dashes. The save dialog is asked once,
    // starting from report.txt with a text filter, and the chosen path is remembered for viewing.
    b.SaveReport(&saved);
    EXPECT_TRUE(saved);
    EXPECT_EQ(read("cities.txt"), "   City: Boston\r\nCountry: USA\r\n" + std::string(79, '-') + "\r\n");
    EXPECT_EQ(view.status, (std::vector<std::string>{"Saving Report File", "Save Completed"}));
    EXPECT_EQ(view.progress.back(), std::make_pair(5, 5));
    EXPECT_EQ(view.cleared, 1);
    EXPECT_EQ(remembered, path("cities.txt"));
    ASSERT_EQ(chooser.requests().size(), 1u);
    EXPECT_EQ(chooser.requests()[0].dir, "report.txt");
    EXPECT_EQ(chooser.requests()[0].filter, "Text File (*.txt);;All Files (*)");

    // Remove, Add All and Remove All keep both lists sorted.
    ASSERT_TRUE(b.Remove("City"));
    EXPECT_EQ(b.reportList(), (std::vector<std::string>{"Country"}));
    const std::size_t offered = b.fieldList().size();
    b.AddAll();
    EXPECT_TRUE(b.fieldList().empty());
    EXPECT_EQ(b.reportList().size(), offered + 1);
    EXPECT_TRUE(
        std::is_sorted(b.reportList().begin(), b.reportList().end(),
                       [](const std::string& x, const std::string& y) { return CompareText(x, y) < 0; }));
    // RemoveAll returns every report field, leaving the field list at its earlier size plus City.
    b.RemoveAll();
    EXPECT_TRUE(b.reportList().empty());
    EXPECT_EQ(b.fieldList().size(), offered + 1);
}

TEST_F(Builder, SavingWithoutFieldsOrWithTheDialogCancelledWritesNothing)
{
    // With no report fields SaveReport only shows the info message and never asks for a file.
    ReportBuilder& b = makeBuilder();
    remembered = "kept";
    b.SaveReport();
    EXPECT_EQ(prompter.infos(),
              (std::vector<std::string>{"You have not added any user fields to create a report."}));
    EXPECT_TRUE(chooser.requests().empty());

    b.Add("City");
    // An empty path from the chooser counts as a cancel: saved turns false, the remembered path is
    // kept and no status is shown.
    chooser.queue(""); // cancel
    bool saved = true;
    b.SaveReport(&saved);
    EXPECT_FALSE(saved);
    EXPECT_EQ(remembered, "kept");
    EXPECT_TRUE(view.status.empty());
}

// Times On compared with "is more than" needs a number. A text value yields NotNumeric and the
// warning, and only the first status line appears. The chosen file is still created, empty.
TEST_F(Builder, NonNumericMatchValueShowsTheWarningAndNoCompletion)
{
    ReportBuilder& b = makeBuilder();
    b.Add("City");
    b.match() = {"Times On", "is more than", "many"};
    chooser.queue(path("out.txt"));
    bool saved = true;
    const ReportResult r = b.SaveReport(&saved);
    EXPECT_FALSE(saved);
    EXPECT_EQ(r.outcome, ReportOutcome::NotNumeric);
    EXPECT_EQ(prompter.warnings(),
              (std::vector<std::string>{"Your Match Value must be a numeric value for this user field."}));
    EXPECT_EQ(view.status, (std::vector<std::string>{"Saving Report File"}));
    EXPECT_TRUE(fs::exists(path("out.txt")));
    EXPECT_EQ(read(), "");
}

// With no users on the board the file is created empty and the save still reports completion.
TEST_F(Builder, ZeroUsersWriteAnEmptyFileAndCompleteTheSave)
{
    wrapped->noUsers = true;
    ReportBuilder& b = makeBuilder();
    b.Add("City");
    chooser.queue(path("out.txt"));
    b.SaveReport();
    EXPECT_TRUE(fs::exists(path("out.txt")));
    EXPECT_EQ(read(), "");
    EXPECT_EQ(view.status.back(), "Save Completed");
}

// A right click with report fields asks the namer with the button's caption and an empty hint. It
// then writes the definition: title, hint and remembered report path ("none" here). After those
// come the match field, operator and value, and then the report fields in list order.
TEST_F(Builder, ADefinitionSavedAndLoadedRestoresTheReport)
{
    ReportBuilder& b = makeBuilder();
    b.Add("Times On");
    b.Add("City");
    b.match() = {"City", "is not equal to", "Boston"};
    namer.answers.push_back({true, "Not Boston", "Everyone outside Boston"});
    b.ReportClick(3, true); // right click with fields: define
    ASSERT_EQ(namer.asked.size(), 1u);
    EXPECT_EQ(namer.asked[0], std::make_pair(std::string("Empty"), std::string()));
    EXPECT_EQ(b.buttonCaption(3), "Not Boston");
    EXPECT_EQ(b.buttonHint(3), "Everyone outside Boston");
    EXPECT_EQ(ReadBytes(dataDir + "report3.dat"),
              "Not Boston\r\nEveryone outside Boston\r\nnone\r\nCity\r\nis not equal to\r\nBoston\r\nCity\r\n"
              "Times On\r\n");

    // Another report on screen; then a left click brings the definition back.
    b.RemoveAll();
    b.Add("Zip Code");
    b.MatchAll();
    remembered = path("older.txt");
    WriteBytes(remembered, "x");
    // A left click loads the definition. It replaces the report list, moves the loaded fields out
    // of the field list and returns Zip Code to it. It also restores the match and overwrites the
    // remembered path with the file's third line.
    b.ReportClick(3, false);
    EXPECT_EQ(b.reportList(), (std::vector<std::string>{"City", "Times On"}));
    EXPECT_EQ(LabelIndex(b.fieldList(), "City"), -1);
    EXPECT_NE(LabelIndex(b.fieldList(), "Zip Code"), -1);
    EXPECT_EQ(b.match().field, "City");
    EXPECT_EQ(b.match().op, "is not equal to");
    EXPECT_EQ(b.match().value, "Boston");
    EXPECT_EQ(b.buttonCaption(3), "Not Boston");
    EXPECT_EQ(remembered, "none");
    // "&View Report" does nothing until the next save.
    EXPECT_FALSE(b.ViewReport());
    EXPECT_TRUE(launcher.launches().empty());

    // A new dialog shows the caption and hint from the file.
    ReportBuilder& again = makeBuilder();
    EXPECT_EQ(again.buttonCaption(3), "Not Boston");
    EXPECT_EQ(again.buttonHint(3), "Everyone outside Boston");
}

// A cancelled namer writes no file and keeps "Empty". Otherwise the title is cut to 10 characters
// and the hint to 100 before both are written and shown.
TEST_F(Builder, TitleAndHintAreCutToTheirLengthsAndCancelWritesNothing)
{
    ReportBuilder& b = makeBuilder();
    b.Add("City");
    namer.answers.push_back({false, {}, {}});
    b.ReportClick(1, true);
    EXPECT_FALSE(fs::exists(dataDir + "report1.dat"));
    EXPECT_EQ(b.buttonCaption(1), "Empty");

    namer.answers.push_back({true, "A very long title", std::string(150, 'h')});
    b.ReportClick(1, true);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(dataDir + "report1.dat", lines));
    EXPECT_EQ(lines[0], "A very lon");
    EXPECT_EQ(lines[1], std::string(100, 'h'));
    EXPECT_EQ(b.buttonCaption(1), "A very lon");
}

// A button with no definition answers either click with the same info message when the report list
// is empty, and never asks the namer.
TEST_F(Builder, AnUndefinedButtonExplainsHowToDefineIt)
{
    ReportBuilder& b = makeBuilder();
    b.ReportClick(2, false);
    b.ReportClick(2, true); // a right click with an empty report list loads too
    EXPECT_EQ(
        prompter.infos(),
        (std::vector<std::string>(
            2, "To defined this button: Add fields to listbox on right, then RIGHT click this button.")));
    EXPECT_TRUE(namer.asked.empty());
}

// The definition is found under an upper-case name with bare line feeds. Loading skips labels the
// field table lacks, and any field already on the report list goes back to the field list.
TEST_F(Builder, LoadingEmptiesTheReportListAndPassesOverUnknownLabels)
{
    WriteBytes(dataDir + "REPORT5.DAT",
               "Cities\nhint\nnone\nAny Field\nis equal to\nAny Value\nNo Such Label\nCity\n");
    ReportBuilder& b = makeBuilder();
    EXPECT_EQ(b.buttonCaption(5), "Cities");
    b.Add("Zip Code");
    b.ReportClick(5, false);
    EXPECT_EQ(b.reportList(), (std::vector<std::string>{"City"}));
    EXPECT_NE(LabelIndex(b.fieldList(), "Zip Code"), -1);
}

// One match-field case: the field text set, the value items expected and the value text expected
// afterwards.
struct ValueCase
{
    std::string field;
    std::vector<std::string> items;
    std::string value;
};

// Profile names and conference numbers are taken from the board, sorted the same way, so these
// cases follow the fixture's data. Each case shows the value text is replaced, not kept as
// "before". The new value is not always the first item, and free-text fields offer a single blank.
// None of these fields sets dateList or raises the date-list counter.
TEST_F(Builder, TheValueListFollowsTheMatchField)
{
    ReportBuilder& b = makeBuilder();
    std::vector<std::string> profiles;
    TSecurityProfile p;
    for (int i = 0; i < board->GetSecurityProfileCount(); ++i)
        if (board->GetSecurityProfileByIndex(i, p))
            profiles.push_back(p.Name());
    SortLabels(profiles);
    ASSERT_FALSE(profiles.empty());
    std::vector<std::string> conferences;
    for (int i = 0; i < board->GetConferenceCount(); ++i)
        conferences.push_back(std::to_string(i));
    SortLabels(conferences);

    const std::vector<ValueCase> cases = {
        {"Extra Record Number", {}, "0"},
        {"Connection Type", {"Ansi", "wcNav"}, "Ansi"},
        {"Connection Speed", {"14400", "19200", "2400", "26400", "28800", "36600", "57600", "9600"}, "26400"},
        {"Comment 1", {" "}, " "},
        {"User ID", {"1", "2", "3", "4", "5"}, "1"},
        {" sex ", {"Female", "Male", "N/A"}, "Female"},
        {"Terminal Type", {"ANSI", "Auto", "TTY"}, "ANSI"},
        {"Lines Per Page", {"20", "21", "22", "23", "24", "25"}, "23"},
        {"Hot Keys", {"No", "Yes"}, "No"},
        {"Current Conference", conferences, "0"},
        {"Times On", {"0", "999"}, "0"},
        {"Security Profile", profiles, profiles.front()},
        {"City", {" "}, " "},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.field);
        b.match().field = c.field;
        b.match().value = "before";
        const MatchValues v = b.MatchFieldChange();
        EXPECT_TRUE(v.found);
        EXPECT_EQ(v.items, c.items);
        EXPECT_EQ(b.match().value, c.value);
        EXPECT_FALSE(v.dateList);
    }
    EXPECT_EQ(dateListOffers, 0);

    // A date field offers today as m/d/yy and switches the short date format.
    b.match().field = "Logon Time";
    const MatchValues date = b.MatchFieldChange();
    EXPECT_EQ(date.items, (std::vector<std::string>{"12/6/26"}));
    EXPECT_TRUE(date.dateList);
    EXPECT_EQ(dateListOffers, 1);

    // A field text that names no field empties the list and keeps the value text.
    b.match().field = "Any Field";
    b.match().value = "typed";
    const MatchValues none = b.MatchFieldChange();
    EXPECT_FALSE(none.found);
    EXPECT_TRUE(none.items.empty());
    EXPECT_EQ(b.match().value, "typed");
}

// ViewReport returns false until a save has remembered a path. With no viewer set it launches the
// saved file itself with no parameters.
TEST_F(Builder, ViewReportStartsTheViewerWithTheSavedFile)
{
    ReportBuilder& b = makeBuilder();
    EXPECT_FALSE(b.ViewReport()); // nothing saved yet
    b.Add("City");
    const std::string saved = path("my reports.txt");
    chooser.queue(saved);
    b.SaveReport();

    // No viewer set (or the old "wordpad.exe"): the desktop's handler for text files.
    ASSERT_TRUE(b.ViewReport());
    ASSERT_EQ(launcher.launches().size(), 1u);
    EXPECT_EQ(launcher.launches()[0].file, saved);
    EXPECT_EQ(launcher.launches()[0].params, "");

    // A chosen viewer is stored at once and gets the file as one argument, started in its own
    // directory.
    chooser.queue("/opt/tools/textview");
    // ChooseViewer writes the pick to the profile at once and asks with the program filter. The
    // viewer then gets the saved path quoted as one argument, since the path holds a blank. It is
    // started in its own directory, with the trailing slash, in the normal show mode.
    ASSERT_TRUE(b.ChooseViewer());
    EXPECT_EQ(ReadProfileString(iniFile, "General", "TextViewer", ""), "/opt/tools/textview");
    EXPECT_EQ(chooser.requests().back().filter,
              "EXEs, LNKs, COMs, BATs (*.exe *.lnk *.com *.bat);;All Files (*)");
    ASSERT_TRUE(b.ViewReport());
    ASSERT_EQ(launcher.launches().size(), 2u);
    EXPECT_EQ(launcher.launches()[1].file, "/opt/tools/textview");
    EXPECT_EQ(launcher.launches()[1].params, "\"" + saved + "\"");
    EXPECT_EQ(launcher.launches()[1].dir, "/opt/tools/");
    EXPECT_EQ(launcher.launches()[1].showMode, lsmNormal);

    // A viewer that does not start keeps the dialog open.
    launcher.setResult(leFileNotFound);
    EXPECT_FALSE(b.ViewReport());
}

} // namespace
} // namespace kvtest
