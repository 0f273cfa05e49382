// What the User Properties dialog shows and stores, without a window: a real board in a
// temporary directory, scripted prompts, a fixed clock.

#include "kelvane/users/UserProperties.h"

#include "common/FileTime.h"
#include "common/Text.h"
#include "tests/kelvane/users/UsersFixture.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

// Builds a file time from a calendar date, with seconds left at CalendarTime's defaults. A failed
// conversion is reported but still returns 0, so the test carries on.
uint64_t Date(int year, int month, int day, int hour = 0, int minute = 0)
{
    CalendarTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    uint64_t ft = 0;
    EXPECT_TRUE(CalendarToFileTime(t, ft));
    return ft;
}

class UserPropertiesTest : public UsersFixture
{
protected:
    UserProperties& editor()
    {
        // The dialog is built and FormShow runs only on first use. Tests reset m_editor after
        // changeAnn so the next use reads the changed record.
        if (!m_editor) {
            m_editor = std::make_unique<UserProperties>(*data, *counting, prompter, saveChanges, clock);
            m_editor->FormShow();
        }
        return *m_editor;
    }
    // The boxes as shown, with one box changed.
    UserForm with(Box box, const std::string& text)
    {
        // This is a copy of the shown form, so the dialog's own shown boxes stay as they were.
        UserForm form = editor().shown();
        form[box] = text;
        return form;
    }
    // Saves a form through "Save Changes" and returns Ann's record as the board holds it.
    TUserRec saved(const UserForm& form)
    {
        // SaveChanges must succeed, and the record is then read back from the board rather than
        // from the in-memory current user.
        EXPECT_TRUE(editor().SaveChanges(form));
        return boardUser(ann);
    }

    // Null until editor() first runs; resetting it forces a fresh build and FormShow.
    std::unique_ptr<UserProperties> m_editor;
};

TEST_F(UserPropertiesTest, ShowsTheRecordTheVariablesAndTheLists)
{
    changeAnn([](TUserRec& u) {
        u.setCity("Bath");
        u.setInt32At(TUserRec::oSex, 2);
        u.setInt32At(TUserRec::oProtocol, 6);
        u.setInt32At(TUserRec::oTermType, 2);
        u.setInt32At(TUserRec::oPacketType, 1);
        u.setInt32At(TUserRec::oNetMailBalance, -5);
        u.setInt32At(TUserRec::oSubscriptionBalance, 12345);
        u.setInt32At(TUserRec::oTimesOn, -3);
        u.setInt32At(TUserRec::oAccountLockedOut, 7);
        u.setFileTimeAt(TUserRec::oBirthdate, Date(1975, 3, 4, 13, 45));
        u.setSecurityProfile(0, "Regular");
    });
    // The fax set on the extra record is not what the Fax box shows, because the
    // "Profile"/"FaxNumber" variable set below takes its place. The Data box, by contrast, comes
    // from the extra record.
    data->currentExtra().setDataPhone("555-0100 (extra)");
    data->currentExtra().setFaxPhone("555-0199 (extra)");
    ASSERT_TRUE(board->SetUserVariable(ann, "Profile", "FaxNumber", "555-0123"));
    // Ann's notes live in a file named by her id with ".nts".
    ASSERT_TRUE(WriteTextLines(path(IntText(ann) + ".nts"), {"Pays by cheque", "Likes chess"}));

    const UserForm& shown = editor().shown();
    const struct
    {
        Box box;
        const char* text;
    } cases[] = {
        {Box::City, "Bath"},
        {Box::UserId, "2"},
        {Box::AccountName, "Ann Archer"},
        {Box::Sex, "Female"},
        {Box::Protocol, "Zmodem"},
        {Box::Terminal, "ANSI"},
        {Box::Packet, "BW"},
        {Box::Birthdate, "03/04/75"},
        {Box::NetMailBalance, "(0.05)"},
        {Box::SubscriptionBalance, "123.45"},
        {Box::TimesOn, "-3"},
        {Box::Fax, "555-0123"},
        {Box::Data, "555-0100 (extra)"},
    };
    // The cases pin the display rules: sex code 2 shows "Female", protocol 6 shows "Zmodem", -5
    // cents shows "(0.05)" and 12345 cents shows "123.45". A negative times-on count shows as it
    // is, and the birthdate shows as month/day/two-digit year without its time of day.
    for (const auto& c : cases)
        EXPECT_EQ(shown[c.box], c.text) << Info(c.box).objectName;
    // A lockout value of 7, not just 1, shows as checked.
    EXPECT_TRUE(shown.check(Box::Lockout));
    EXPECT_EQ(editor().UpdateAgeLabel(shown[Box::Birthdate]), "Age: 51");

    // "Setting:" holds the security profiles, sorted, and shows the first slot.
    EXPECT_EQ(editor().settingList(),
              (std::vector<std::string>{"Co-Sysop", "Guest", "New User", "Regular", "Sysop", "Validated"}));
    EXPECT_EQ(editor().settingText(), "Regular");
    // The shipped profs.dat has ten lines, and the slot list starts on the first.
    ASSERT_EQ(editor().profileLines().size(), 10u);
    EXPECT_EQ(editor().profilePosition(), 0);
    EXPECT_EQ(editor().profileText(), editor().profileLines()[0]);
    EXPECT_EQ(editor().notesLines(), (std::vector<std::string>{"Pays by cheque", "Likes chess"}));
    // Showing the record alone marks nothing as changed.
    EXPECT_FALSE(editor().changesMade());
    EXPECT_EQ(UserProperties::Caption("Ann Archer"), "User Properties for Ann Archer");
}

TEST_F(UserPropertiesTest, OkWithoutChangesClosesWithoutPromptOrWrite)
{
    editor();
    const int before = counting->writes();
    // With no field and no note changed, OK closes without the save prompt and without any board
    // write.
    EXPECT_EQ(editor().BitBtnOKClick(false, {}), UserProperties::OkAction::Close);
    EXPECT_EQ(saveChanges.asked, 0);
    EXPECT_EQ(counting->writes(), before);
    EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(UserPropertiesTest, AnyChangeAsksAndTheAnswerDecides)
{
    const struct
    {
        SaveChangesPrompt::Answer answer;
        UserProperties::OkAction action;
    } cases[] = {{SaveChangesPrompt::Answer::Save, UserProperties::OkAction::SaveAndClose},
                 {SaveChangesPrompt::Answer::NoSave, UserProperties::OkAction::Close},
                 {SaveChangesPrompt::Answer::GoBack, UserProperties::OkAction::Stay}};
    // Each round marks a change, queues one answer and expects the matching action, so one prompt
    // is asked per round.
    for (const auto& c : cases) {
        editor().ChangesMade();
        saveChanges.answers.push_back(c.answer);
        EXPECT_EQ(editor().BitBtnOKClick(false, {}), c.action);
    }
    EXPECT_EQ(saveChanges.asked, 3);
    EXPECT_EQ(counting->updates, 0); // the answer alone stores nothing
}

TEST_F(UserPropertiesTest, SaveWritesTheRecordTheExtraRecordAndTheVariables)
{
    // Three text boxes and the hot-keys check box are changed, and the check box is stored as 1.
    UserForm form = with(Box::City, "Bristol");
    form[Box::Fax] = "555-0177";
    form[Box::Comment3] = "Runs the chess door";
    form[Box::Protocol] = "Kermit";
    form[Box::LinesPerPage] = "40";
    form.check(Box::HotKeys) = true;
    // Notify and changes are given values on the current extra record, to show what the save
    // writes over them.
    data->currentExtra().setNotify(5);
    data->currentExtra().setChanges(0);
    const int32_t exID = data->currentExtra().exID();

    const TUserRec user = saved(form);
    EXPECT_EQ(user.City(), "Bristol");
    // "Kermit" is stored as code 7, one step past "Zmodem" at 6.
    EXPECT_EQ(user.Protocol(), 7);
    EXPECT_EQ(user.LinesPerPage(), 40);
    EXPECT_EQ(user.int32At(TUserRec::oHotKeys), 1);
    EXPECT_EQ(board->GetUserVariable(ann, "Profile", "FaxNumber", "?"), "555-0177");
    EXPECT_EQ(board->GetUserVariable(ann, "Profile", "Comment3", "?"), "Runs the chess door");
    // Every variable box is written, the untouched ones with what they showed.
    EXPECT_EQ(board->GetUserVariable(ann, "Profile", "Comment1", "?"), "");
    // Seven variable boxes exist, and all seven are written.
    EXPECT_EQ(counting->variableWrites, 7);

    TExtraUserRec extra;
    ASSERT_TRUE(data->FindExtraRecord(extra, static_cast<int32_t>(ann)));
    // The save keeps the extra record's exID, resets notify to 0 and sets changes to -1. Fax and
    // comment go to both the variables and the extra record.
    EXPECT_EQ(extra.exID(), exID);
    EXPECT_EQ(extra.notify(), 0);
    EXPECT_EQ(extra.changes(), -1);
    EXPECT_EQ(extra.FaxPhone(), "555-0177");
    EXPECT_EQ(extra.Comment(3), "Runs the chess door");
    // Bob's record beside it is untouched.
    TExtraUserRec bob;
    ASSERT_TRUE(data->FindExtraRecord(bob, static_cast<int32_t>(userId("Bob Baker"))));
    // Bob's record, stored beside Ann's, keeps changes at 0.
    EXPECT_EQ(bob.changes(), 0);
    EXPECT_TRUE(prompter.warnings().empty());
}

TEST_F(UserPropertiesTest, ARefusedWriteShowsTheError)
{
    counting->refuseUpdate = true;
    // The counting board refuses the update, so SaveChanges reports failure, warns once and the
    // board keeps the old city.
    EXPECT_FALSE(editor().SaveChanges(with(Box::City, "Leeds")));
    EXPECT_EQ(prompter.warnings(), std::vector<std::string>{"Error saving user data!"});
    EXPECT_NE(boardUser(ann).City(), "Leeds");
    // The variables were written during the copy and stay written.
    EXPECT_EQ(counting->variableWrites, 7);

    // pl_usr.dat gone: the board record is still sent, the error still shown.
    counting->refuseUpdate = false;
    prompter.clear();
    fs::remove(path("pl_usr.dat"));
    // With pl_usr.dat removed, the extra record cannot be stored. The save therefore reports
    // failure even though the board record is updated.
    EXPECT_FALSE(editor().SaveChanges(with(Box::City, "York")));
    EXPECT_EQ(boardUser(ann).City(), "York");
    EXPECT_EQ(prompter.warnings(), std::vector<std::string>{"Error saving user data!"});
}

TEST_F(UserPropertiesTest, UntouchedBoxesNeverRewriteTheirFields)
{
    // A birthdate with a time of day, a code the list lacks, a flag of 7, a balance too long
    // for its box and a variable too long for its box survive a save of another box.
    const std::string longFax(40, '7');
    // Each value set here is one the boxes cannot show or read back exactly.
    changeAnn([](TUserRec& u) {
        u.setFileTimeAt(TUserRec::oBirthdate, Date(1975, 3, 4, 13, 45));
        u.setInt32At(TUserRec::oSex, 7);
        u.setInt32At(TUserRec::oHotKeys, 7);
        u.setInt32At(TUserRec::oNetMailBalance, INT32_MIN);
        u.setInt32At(TUserRec::oLinesPerPage, -1);
    });
    ASSERT_TRUE(board->SetUserVariable(ann, "Profile", "FaxNumber", longFax));
    // The Fax box shows only the first 26 of the 40 characters.
    EXPECT_EQ(editor().shown()[Box::Fax], longFax.substr(0, 26));
    // Sex code 7 has no text in the list, so the box is empty.
    EXPECT_EQ(editor().shown()[Box::Sex], "");
    // INT32_MIN cents is -2147483648, which shows as the 13-character "(21474836.48)", so the box
    // must allow 13.
    EXPECT_EQ(editor().MaxLength(Box::NetMailBalance), 13); // "(21474836.48)" shows whole

    // Only the city changes, and every other field must come back from the board exactly as set
    // above.
    const TUserRec user = saved(with(Box::City, "Wells"));
    EXPECT_EQ(user.City(), "Wells");
    EXPECT_EQ(user.Birthdate(), Date(1975, 3, 4, 13, 45));
    EXPECT_EQ(user.Sex(), 7);
    EXPECT_EQ(user.int32At(TUserRec::oHotKeys), 7);
    EXPECT_EQ(user.NetMailBalance(), INT32_MIN);
    EXPECT_EQ(user.LinesPerPage(), -1);
    // The untouched Fax variable keeps all 40 characters, not the 26 the box showed.
    EXPECT_EQ(board->GetUserVariable(ann, "Profile", "FaxNumber", "?"), longFax);
}

TEST_F(UserPropertiesTest, ChangedDatesReadTheYearAsWritten)
{
    // The last call carries a time of day, so a kept value can be told apart from a rewritten
    // date.
    changeAnn([](TUserRec& u) { u.setFileTimeAt(TUserRec::oLastCall, Date(2020, 6, 1, 8, 30)); });
    const uint64_t before = Date(2020, 6, 1, 8, 30);
    const struct
    {
        const char* text;
        uint64_t stored; // 0: the field keeps its value
    } cases[] = {
        {"02/29/60", Date(1960, 2, 29)},
        {"03/04/1999", Date(1999, 3, 4)},
        {"12/31/26", Date(2026, 12, 31)},
        {"01/01/27", Date(1927, 1, 1)},
        {"7-4-5", Date(1905, 7, 4)},
        {"01/02/0001", 0},
        {"", 0},
        {"13/01/80", 0},
        {"02/30/80", 0},
        {"02/29/1900", 0},
        {"1/2/3/4", 0},
        {"soon", 0},
    };
    // Each case restores the stored value and rebuilds the dialog, so no case sees another's
    // result. A 0 in the table means the text is rejected and the field keeps its value. In the
    // table, "26" reads into the 2000s, "27" and the one-digit "5" into the 1900s, and a
    // four-digit year stands as written.
    for (const auto& c : cases) {
        changeAnn([&](TUserRec& u) { u.setFileTimeAt(TUserRec::oLastCall, before); });
        m_editor.reset();
        const TUserRec user = saved(with(Box::LastCall, c.text));
        EXPECT_EQ(user.LastCall(), c.stored ? c.stored : before) << c.text;
    }
}

TEST_F(UserPropertiesTest, TheAgeLabelReadsYearsAsTheDatesDo)
{
    // The clock is fixed so each age is exact, and a birthday later in the year than the clock's
    // day lowers the age by one.
    clock.set(CalendarTime{2026, 2, 10, 9, 0, 0, 0, 2});
    const struct
    {
        const char* text;
        const char* label;
    } cases[] = {
        {"02/29/60", "Age: 65"}, {"02/29/1960", "Age: 65"}, {"02/10/60", "Age: 66"}, {"12/25/05", "Age: 20"},
        {"01/15/26", "Age: 0"},  {"", "Age: 126"},          {"Feb 29", "Age: n/a"},  {"1/2/3/4", "Age: n/a"},
    };
    // "02/29/60" gives 65 because the birthday has not yet come, while "02/10/60" gives 66 on the
    // day itself. "01/15/26" gives 0, an empty box gives 126, and text not read as a date gives
    // "n/a".
    for (const auto& c : cases)
        EXPECT_EQ(editor().UpdateAgeLabel(c.text), c.label) << c.text;

    // The box as shown reads the stored date, century and all.
    changeAnn([](TUserRec& u) { u.setFileTimeAt(TUserRec::oBirthdate, Date(1920, 5, 1)); });
    m_editor.reset();
    // The box shows the stored year in two digits only.
    EXPECT_EQ(editor().shown()[Box::Birthdate], "05/01/20");
    // The shown text is read with the stored century, giving 105. "05/01/21", which is not the
    // shown text, reads as 2021 and gives 4.
    EXPECT_EQ(editor().UpdateAgeLabel("05/01/20"), "Age: 105");
    EXPECT_EQ(editor().UpdateAgeLabel("05/01/21"), "Age: 4");
}

TEST_F(UserPropertiesTest, SpinButtonsStepAndWrapAtTheEnds)
{
    const struct
    {
        Box box;
        int direction;
        const char* from;
        const char* to;
    } cases[] = {
        {Box::Protocol, 1, "Hydra", "none"},
        {Box::Protocol, -1, "none", "Hydra"},
        {Box::Protocol, 1, "Zmodem", "Kermit"},
        {Box::Protocol, 1, "bogus", "ASCII"},
        {Box::FileDisplay, -1, "Single", "Brief"},
        {Box::FileDisplay, 1, "Brief", "Single"},
        {Box::Sex, 1, "Female", "N/A"},
        {Box::Sex, -1, "N/A", "Female"},
        {Box::Editor, -1, "Line", "Ask"},
        {Box::MsgDisplay, 1, "Full Screen", "Scroll"},
        {Box::Terminal, 1, "ANSI", "Auto"},
        {Box::HelpLevel, -1, "Novice", "Expert"},
        {Box::Packet, 1, "BW", "QWK"},
        {Box::Packet, -1, "", "QWK"},
        {Box::LinesPerPage, -1, "2", "2"},
        {Box::LinesPerPage, -1, "24", "23"},
        {Box::LinesPerPage, 1, "59", "60"},
        {Box::LinesPerPage, 1, "60", "23"},
        {Box::LinesPerPage, 1, "ab", "ab"},
        {Box::LinesPerPage, -1, "ab", "ab"},
    };
    // Lists wrap at both ends, and text outside a list, as in the bogus and empty cases, still
    // steps onto a list entry. Lines per page steps by one and goes from 60 up to 23, while "2"
    // going down and non-numeric text stay as they are.
    for (const auto& c : cases)
        EXPECT_EQ(editor().Step(c.box, c.direction, c.from), c.to)
            << Info(c.box).objectName << " " << c.from << " " << c.direction;
}

TEST_F(UserPropertiesTest, CodesLinesAndMoneyAreStoredByTheirRules)
{
    const struct
    {
        Box box;
        const char* text;
        std::size_t offset;
        int32_t stored;
    } cases[] = {
        {Box::NetMailBalance, "12", TUserRec::oNetMailBalance, 12},
        {Box::NetMailBalance, "(1.50)", TUserRec::oNetMailBalance, -150},
        {Box::NetMailBalance, "-1.50", TUserRec::oNetMailBalance, -150},
        {Box::SubscriptionBalance, "1.5", TUserRec::oSubscriptionBalance, 15},
        {Box::SubscriptionBalance, "ten", TUserRec::oSubscriptionBalance, 0},
        {Box::LinesPerPage, "x", TUserRec::oLinesPerPage, 23},
        {Box::LinesPerPage, "", TUserRec::oLinesPerPage, 23},
        {Box::Uploads, "99999999999", TUserRec::oUploads, 4},
        {Box::Uploads, "-9", TUserRec::oUploads, 4},
        {Box::Uploads, "120", TUserRec::oUploads, 120},
        {Box::Packet, "QWK", TUserRec::oPacketType, 0},
        {Box::Terminal, "TTY", TUserRec::oTermType, 1},
        {Box::Sex, "Martian", TUserRec::oSex, 0},
    };
    // Each round resets the five fields, rebuilds the dialog, saves a form with one changed box
    // and reads back the stored number. For example, "(1.50)" and "-1.50" both store -150, "1.5"
    // stores 15, non-numeric lines per page store 23, and an overflowing or negative upload count
    // keeps 4.
    for (const auto& c : cases) {
        changeAnn([](TUserRec& u) {
            u.setInt32At(TUserRec::oUploads, 4);
            u.setInt32At(TUserRec::oPacketType, 1);
            u.setInt32At(TUserRec::oSex, 1);
            u.setInt32At(TUserRec::oNetMailBalance, 77);
            u.setInt32At(TUserRec::oSubscriptionBalance, 77);
        });
        m_editor.reset();
        EXPECT_EQ(saved(with(c.box, c.text)).int32At(c.offset), c.stored) << c.text;
    }
    // A balance stored as 12 cents shows again as 0.12.
    changeAnn([](TUserRec& u) { u.setInt32At(TUserRec::oNetMailBalance, 12); });
    m_editor.reset();
    EXPECT_EQ(editor().shown()[Box::NetMailBalance], "0.12");
}

TEST_F(UserPropertiesTest, TheProfilePairEditsTheTenSlots)
{
    changeAnn([](TUserRec& u) {
        u.setSecurityProfile(0, "Regular");
        u.setSecurityProfile(2, "Doors");
    });
    UserProperties& e = editor();

    e.AccessProfileChange(2); // line 3: the third slot, from the access profiles
    EXPECT_EQ(e.settingText(), "Doors");
    // The third slot's list holds the access profiles, with an empty first entry.
    EXPECT_EQ(e.settingList(),
              (std::vector<std::string>{"", "Chat", "Doors", "File Access", "Internet", "Message Access"}));
    EXPECT_FALSE(e.changesMade()); // looking at a slot changes nothing
    e.SecurityChange("Chat");
    EXPECT_TRUE(e.changesMade());
    EXPECT_EQ(data->currentUser().SecurityProfile(2), "Chat"); // at once, before any save

    // Back on the first slot, the list returns to the sorted security profiles.
    e.AccessProfileChange(0);
    EXPECT_EQ(e.settingText(), "Regular");
    EXPECT_EQ(e.settingList().front(), "Co-Sysop");

    // A typed "Profile:" text chooses no slot: the setting goes nowhere.
    e.AccessProfileChange(-1);
    EXPECT_EQ(e.profileText(), "Invalid Profile");
    EXPECT_EQ(e.settingText(), "");
    // With no slot chosen the setting is dropped, and the first slot keeps "Regular".
    e.SecurityChange("Sysop");
    EXPECT_EQ(data->currentUser().SecurityProfile(0), "Regular");
}

TEST_F(UserPropertiesTest, ProfsLineElevenIsAnInvalidProfile)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 11; ++i)
        lines.push_back("Slot " + IntText(i));
    // An eleventh line is written to show how a line past the ten slots is handled.
    ASSERT_TRUE(WriteTextLines(path("profs.dat"), lines));
    UserProperties& e = editor();
    ASSERT_EQ(e.profileLines().size(), 11u);
    e.AccessProfileChange(9);
    EXPECT_EQ(e.profileText(), "Slot 10");
    // Index 10, the eleventh line, shows "Invalid Profile", clears the setting and leaves position
    // -1, just like a typed profile text.
    e.AccessProfileChange(10);
    EXPECT_EQ(e.profileText(), "Invalid Profile");
    EXPECT_EQ(e.settingText(), "");
    EXPECT_EQ(e.profilePosition(), -1);

    // Without profs.dat the first slot stays editable.
    fs::remove(path("profs.dat"));
    m_editor.reset();
    EXPECT_TRUE(editor().profileLines().empty());
    // With no profs.dat lines, SecurityChange still writes the first slot.
    editor().SecurityChange("Guest");
    EXPECT_EQ(data->currentUser().SecurityProfile(0), "Guest");
}

TEST_F(UserPropertiesTest, APasswordGoesIntoTheRecordAndNeedsTheSave)
{
    changeAnn([](TUserRec& u) { u.setPassword("OLD"); });
    editor();
    // An empty answer is accepted as the new password.
    prompter.queueText("");
    EXPECT_TRUE(editor().b_passwordClick());
    // The password goes into the current user at once, before any save.
    EXPECT_EQ(data->currentUser().Password(), "");
    ASSERT_EQ(prompter.shown().size(), 1u);
    EXPECT_EQ(prompter.shown()[0].caption, "Enter New Password...");
    EXPECT_EQ(prompter.shown()[0].text, "Enter a new password for user: Ann Archer");
    // A zero password character means the box shows what is typed, and entry is capped at 31
    // characters.
    EXPECT_EQ(prompter.shown()[0].passwordChar, '\0');
    EXPECT_EQ(prompter.shown()[0].maxLength, 31);
    EXPECT_TRUE(editor().changesMade());
    saveChanges.answers.push_back(SaveChangesPrompt::Answer::Save);
    // The password change marks the dialog changed, so OK asks, and the queued Save answer gives
    // SaveAndClose.
    EXPECT_EQ(editor().BitBtnOKClick(false, {}), UserProperties::OkAction::SaveAndClose);
    EXPECT_EQ(saved(editor().shown()).Password(), "");

    prompter.queueText("sEcret é");
    editor().b_passwordClick();
    // The typed text is upper-cased before it is stored.
    EXPECT_EQ(data->currentUser().Password(), "SECRET \xC9");
    prompter.queueCancel();
    // Cancelling returns false and leaves the password as it was.
    EXPECT_FALSE(editor().b_passwordClick());
    EXPECT_EQ(data->currentUser().Password(), "SECRET \xC9");
}

TEST_F(UserPropertiesTest, ANoteAloneIsSavedWithoutThePrompt)
{
    editor();
    // When only the notes changed, OK closes without a prompt and writes the notes with "\r\n"
    // line ends, with no board write.
    EXPECT_EQ(editor().BitBtnOKClick(true, {"Called about", "the chess door"}),
              UserProperties::OkAction::Close);
    EXPECT_EQ(saveChanges.asked, 0);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(path(IntText(ann) + ".nts"), lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"Called about", "the chess door"}));
    EXPECT_EQ(ReadBytes(path(IntText(ann) + ".nts")), "Called about\r\nthe chess door\r\n");
    EXPECT_EQ(counting->writes(), 0);

    // Notes that cannot be written keep the dialog open.
    fs::remove(path(IntText(ann) + ".nts"));
    // A directory in place of the notes file makes the write fail. OK then returns Stay with one
    // warning.
    fs::create_directory(path(IntText(ann) + ".nts"));
    EXPECT_EQ(editor().BitBtnOKClick(true, {"lost?"}), UserProperties::OkAction::Stay);
    ASSERT_EQ(prompter.warnings().size(), 1u);
    EXPECT_NE(prompter.warnings()[0].find("Could not save the notes to"), std::string::npos);
}

TEST_F(UserPropertiesTest, DeleteAsksAndRemovesTheAccount)
{
    editor();
    prompter.queueYesNo(false);
    // Answering No deletes nothing, and the question puts "\r" breaks around the name.
    EXPECT_FALSE(editor().b_UserDeleteClick("Ann Archer"));
    EXPECT_EQ(counting->deletes, 0);
    ASSERT_EQ(prompter.texts(ScriptedPrompter::Shown::Question).size(), 1u);
    EXPECT_EQ(prompter.texts(ScriptedPrompter::Shown::Question)[0],
              "Are you sure you want to delete user: \r   Ann Archer \r from your WC User Database?");

    counting->refuseDelete = true;
    prompter.queueYesNo(true);
    // Answering Yes with a refusing board gives the warning and returns false.
    EXPECT_FALSE(editor().b_UserDeleteClick("Ann Archer"));
    EXPECT_EQ(prompter.warnings(), std::vector<std::string>{"Could not delete user."});

    counting->refuseDelete = false;
    prompter.queueYesNo(true);
    // Answering Yes with a willing board removes the account and reports it in an info message.
    EXPECT_TRUE(editor().b_UserDeleteClick("Ann Archer"));
    EXPECT_EQ(prompter.infos(), std::vector<std::string>{"Ann Archer was deleted."});
    TUserRec gone;
    int32_t cursor = -1;
    EXPECT_FALSE(board->GetUserByName("Ann Archer", gone, cursor));
    EXPECT_TRUE(data->ExtraRecordExists(static_cast<int32_t>(ann))); // pl_usr.dat is not touched
}

TEST_F(UserPropertiesTest, AUserWithoutAnExtraRecordGetsOneAndNoOtherIsWrittenOver)
{
    // Cy has no extra record; the current extra record still holds Ann's (as after a failed
    // local addition).
    const uint32_t cy = userId("Cy Cole");
    // Cy's board record becomes current while the current extra record still belongs to Ann.
    TUserRec user = boardUser(cy);
    data->currentUser() = user;
    data->currentExtra().setComment(1, "Ann's own comment");
    EXPECT_EQ(editor().shown()[Box::Comment1], ""); // not lent to Cy

    UserForm form = with(Box::Comment2, "Cy's comment");
    // Saving for Cy creates his own extra record, with exID 3 and changes -1, holding only his
    // comment.
    ASSERT_TRUE(editor().SaveChanges(form));
    TExtraUserRec mine, anns;
    ASSERT_TRUE(data->FindExtraRecord(mine, static_cast<int32_t>(cy)));
    EXPECT_EQ(mine.exID(), 3);
    EXPECT_EQ(mine.Comment(2), "Cy's comment");
    EXPECT_EQ(mine.Comment(1), "");
    EXPECT_EQ(mine.changes(), -1);
    // Ann's stored extra record is not overwritten by the in-memory comment: her comment stays
    // empty and changes stays 0.
    ASSERT_TRUE(data->FindExtraRecord(anns, static_cast<int32_t>(ann)));
    EXPECT_EQ(anns.Comment(1), "");
    EXPECT_EQ(anns.changes(), 0);
}

} // namespace
} // namespace kvtest
