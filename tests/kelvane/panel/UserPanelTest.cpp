/*
 * Exercises the user panel, the new-user mark stripping and the password lock against in-memory
 * fakes. The fixture wires one set of fakes into a PasswordLock and a UserPanel that keeps notes
 * files in a temporary directory. It seeds three board users, extra records for two of them and a
 * two-entry last-caller list for node 1, and it swaps the user editor for a counter. Each test
 * drives the panel through Refresh, ViewAllUsers, ListClick, UserProperties, SaveNotes or Repair.
 * It then reads back what the fakes recorded: list entries, field texts, captions, status texts,
 * timer starts and the files on disk.
 */
#include "PanelFakes.h"

#include "common/TextFile.h"
#include "kelvane/panel/NewUserMark.h"
#include "kelvane/panel/PasswordLock.h"
#include "kelvane/panel/UserPanel.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// Members are built in declaration order, so store, lock and panel can bind to the fakes declared
// above them; moving one of those three above a fake it takes would hand it an unconstructed
// object.
class UserPanelTest : public ::testing::Test
{
protected:
    TempDir dir;
    MemoryBoard board;
    MemorySetup setup;
    MemoryView view;
    MemoryStore store{board, setup, view.entries};
    RecordingWindow window;
    ScriptedPrompter prompter;
    // The password reaches the lock through a callback that reads the setup text under the key
    // shown, not through a fixed string.
    PasswordLock lock{prompter, [this] { return setup.ReadSetupText("wcInfo"); }};
    // The temporary directory is where the panel reads and writes the `<id>.nts` notes files that
    // notesFile names.
    UserPanel panel{store, board, setup, window, view, prompter, lock, dir.path()};
    // Counts openings of the editor; a test that expects 1 proves UserProperties got past both the
    // lock and the name lookup.
    int editorOpened = 0;

    // Board ids returned by addUser; they key the extra records and the notes files of the two
    // seeded callers.
    uint32_t ann = 0, bob = 0;

    void SetUp() override
    {
        // The sysop is given no extra record, which is the case AllUsersModeTakesTheExtraRecord...
        // shows as the "yet to be added" message.
        board.addUser("Sysop", "Sysop");
        // The only seeded user with the New User profile, and the only entry the list shows with
        // the "* " mark.
        ann = board.addUser("Ann Archer", "New User", "Boston, MA");
        bob = board.addUser("Bob Baker", "Regular", "Dayton, OH");
        // Extra records feed fields 10 to 14 in all-users mode, in the order connection, speed,
        // login, logout, date.
        store.extra[ann] = {"wcNav", "28800", "10:00", "10:20", "12/01/26"};
        store.extra[bob] = {"Ansi", "HTTP", "11:00", "11:05", "12/02/26"};
        // Node 1's last callers pair a user id with that call's own record; in last-caller mode
        // this record, not the extra one, fills fields 10 to 14, so `ann` shows Ansi rather than
        // wcNav.
        store.lastCallers[1] = {{ann, {"Ansi", "33600", "09:00", "09:30", "12/03/26"}},
                                {bob, {"wcNav", "14400", "08:00", "08:10", "12/03/26"}}};
        panel.SetUserEditor([this] {
            ++editorOpened;
            return true;
        });
    }
    // Directory and id are joined with no separator added, so this matches the panel's file only
    // while dir.path() ends in one.
    std::string notesFile(uint32_t id) const { return dir.path() + std::to_string(id) + ".nts"; }
    std::vector<std::string> fileLines(const std::string& path) const
    {
        std::vector<std::string> lines;
        // The return value is ignored; callers compare only the lines collected.
        ReadTextLines(path, lines);
        return lines;
    }
};

// A mark is dropped only when highlighting is on, the entry starts with the mark and a blank
// follows it. An empty mark leaves the entry as it is.
TEST(NewUserMark, OnlyALeadingMarkAndBlankIsDropped)
{
    struct Case
    {
        const char* entry;
        bool highlight;
        const char* mark;
        const char* name;
    } cases[] = {
        {"* Ann Archer", true, "*", "Ann Archer"},
        {"* Ann Archer", false, "*", "* Ann Archer"},
        {"Star*Man", true, "*", "Star*Man"},       // the mark inside a name stays
        {"Bob * Baker", true, "*", "Bob * Baker"}, // not at the front
        {"*Ann", true, "*", "*Ann"},               // no blank after the mark
        {"NEW Cy Cole", true, "NEW", "Cy Cole"},   // a mark of several letters
        {"Ann Archer", true, "", "Ann Archer"},
    };
    // The entry is streamed after a failure to say which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(StripNewUserMark(c.entry, c.highlight, c.mark), c.name) << c.entry;
}

// The same checks run for a list file that is emptied and one that is erased. Each pass resets the
// caption counter and plants "stale" in field 8, which proves that Refresh updates the caption
// once and blanks the fields. It also starts no repair timer.
TEST_F(UserPanelTest, EmptyOrMissingLastCallerFileLeavesTheListEmpty)
{
    for (bool missing : {false, true}) {
        if (missing)
            store.lastCallers.erase(1);
        else
            store.lastCallers[1].clear();
        window.captionUpdates = 0;
        view.fields[8] = "stale";
        panel.Refresh(1);
        EXPECT_TRUE(view.entries.empty());
        EXPECT_FALSE(panel.UserShown());
        EXPECT_EQ(window.captionUpdates, 1);
        EXPECT_EQ(view.fields[8], "");
        EXPECT_EQ(view.notesLabel, "Notes");
        EXPECT_EQ(window.repairTimerStarts, 0);
    }
}

// Refresh(1) lists node 1's callers, selects the first and shows it: fields 1 to 7 hold labels,
// field 8 the profile, field 9 the location from the board, and fields 10 to 14 the call record.
TEST_F(UserPanelTest, LastCallerModeShowsTheLabelsAndTheCallRecord)
{
    panel.Refresh(1);
    ASSERT_EQ(view.entries, (std::vector<std::string>{"* Ann Archer", "Bob Baker"}));
    EXPECT_TRUE(panel.UserShown());
    EXPECT_EQ(view.selected, 0);
    // Index 0 is padding, so expected[n] lines up with field n.
    const std::vector<std::string> expected = {"",
                                               "Security Profile:",
                                               "Calling From:",
                                               "Connection:",
                                               "Speed:",
                                               "Time of Login:",
                                               "Time of Logout:",
                                               "Logout Date:",
                                               "New User",
                                               "Boston, MA",
                                               "Ansi",
                                               "33600",
                                               "09:00",
                                               "09:30",
                                               "12/03/26"};
    for (int n = 1; n <= 14; ++n)
        EXPECT_EQ(view.fields[n], expected[static_cast<std::size_t>(n)]) << "lcEdit" << n;
    EXPECT_EQ(view.notesLabel, "Notes on Ann Archer");
}

// The status text counts the board's users. Clicking an entry looks the user up by the name with
// the mark stripped. A user with no extra record gets a three-line message in fields 1 to 3 and
// blank values, but the notes label still names the user.
TEST_F(UserPanelTest, AllUsersModeTakesTheExtraRecordAndNotesAUserNotYetAdded)
{
    panel.ViewAllUsers();
    EXPECT_FALSE(panel.LastCallerMode());
    EXPECT_TRUE(view.allUsersChecked);
    EXPECT_EQ(window.statusTexts.back(), "Total Users: 3");
    ASSERT_EQ(view.entries.size(), 3u);

    view.selected = 1; // "* Ann Archer"
    panel.ListClick();
    EXPECT_EQ(board.nameLookups.back(), "Ann Archer");
    EXPECT_EQ(view.fields[8], "New User");
    EXPECT_EQ(view.fields[10], "wcNav");
    EXPECT_EQ(view.fields[14], "12/01/26");

    view.selected = 0; // the sysop has no extra record
    panel.ListClick();
    EXPECT_EQ(view.fields[1], "User has yet to be");
    EXPECT_EQ(view.fields[2], "added to KV's Last");
    EXPECT_EQ(view.fields[3], "Caller database.");
    EXPECT_EQ(view.fields[8], "");
    EXPECT_EQ(view.notesLabel, "Notes on Sysop");

    // ViewAllUsers toggles, so a second call returns to the last-caller list.
    panel.ViewAllUsers(); // back to the last callers of the current node
    EXPECT_TRUE(panel.LastCallerMode());
    EXPECT_FALSE(view.allUsersChecked);
    EXPECT_EQ(view.entries.size(), 2u);
}

// UserProperties looks up the stripped name, opens the editor, makes that user current and turns
// polling back on. With highlighting off the marked text matches no user, so the editor count
// stays at 1.
TEST_F(UserPanelTest, AHighlightedEntryOpensThePropertiesOfThatName)
{
    panel.Refresh(1);
    view.selected = 0; // "* Ann Archer"
    board.nameLookups.clear();
    panel.UserProperties();
    ASSERT_EQ(board.nameLookups.front(), "Ann Archer");
    EXPECT_EQ(editorOpened, 1);
    EXPECT_EQ(store.CurrentUser().Id(), ann);
    EXPECT_TRUE(window.pollOn);

    // With highlighting off the entry is taken as it stands.
    setup.highlight = false;
    board.nameLookups.clear();
    panel.UserProperties();
    EXPECT_EQ(board.nameLookups.front(), "* Ann Archer");
    EXPECT_EQ(editorOpened, 1);
}

// Notes typed for the shown user are written to that user's file before the next user's notes are
// loaded.
TEST_F(UserPanelTest, NotesGoToTheirUsersFileBeforeTheNextUserShows)
{
    WriteTextLines(notesFile(bob), {"Bob pays by cheque"});
    panel.Refresh(1);
    view.typeNotes({"Ann asked for", "more file time"});
    view.selected = 1;
    panel.ListClick();
    EXPECT_EQ(fileLines(notesFile(ann)), (std::vector<std::string>{"Ann asked for", "more file time"}));
    EXPECT_EQ(view.notes, (std::vector<std::string>{"Bob pays by cheque"}));
    EXPECT_EQ(view.notesLabel, "Notes on Bob Baker");

    // A notes file in another letter case is the user's file.
    std::filesystem::remove(notesFile(bob));
    WriteTextLines(dir.path() + std::to_string(bob) + ".NTS", {"from an old copy"});
    view.selected = 1;
    panel.ListClick();
    EXPECT_EQ(view.notes, std::vector<std::string>{"from an old copy"});
    view.typeNotes({"updated"});
    view.selected = 0;
    panel.ListClick();
    EXPECT_EQ(fileLines(dir.path() + std::to_string(bob) + ".NTS"), std::vector<std::string>{"updated"});
    EXPECT_FALSE(std::filesystem::exists(notesFile(bob)));

    // Unchanged notes are not written back.
    std::filesystem::remove(notesFile(ann));
    view.selected = 1;
    panel.ListClick();
    EXPECT_FALSE(std::filesystem::exists(notesFile(ann)));
    EXPECT_EQ(view.notes, std::vector<std::string>{"updated"});
}

// SaveNotes writes to the user whose notes were loaded, not to the store's current user, and then
// empties the view's notes.
TEST_F(UserPanelTest, NotesSaveToTheUserTheyWereLoadedFor)
{
    panel.Refresh(1); // Ann's notes are on screen
    TUserRec other;
    int32_t cursor = -1;
    board.GetUserById(bob, other, cursor);
    store.MakeCurrentUser(other); // another opener makes Bob current meanwhile
    view.typeNotes({"for Ann"});
    panel.SaveNotes();
    EXPECT_EQ(fileLines(notesFile(ann)), std::vector<std::string>{"for Ann"});
    EXPECT_FALSE(std::filesystem::exists(notesFile(bob)));
    EXPECT_TRUE(view.notes.empty());
}

TEST_F(UserPanelTest, AUserWithIdZeroGetsNoNotesFile)
{
    // A default TUserRec pushed straight onto the board has id 0. It lands fourth in the all-users
    // list, hence selected = 3.
    TUserRec ghost;
    ghost.setName("Ghost");
    board.users.push_back(ghost); // id 0
    store.extra[0] = {};
    panel.ViewAllUsers();
    view.selected = 3;
    panel.ListClick();
    ASSERT_EQ(view.notesLabel, "Notes on Ghost");
    view.typeNotes({"typed for nobody"});
    panel.Refresh(1);
    EXPECT_FALSE(std::filesystem::exists(notesFile(0)));
    // Notes typed for id 0 are dropped on Refresh: the directory stays empty.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(UserPanelTest, AnUnknownCallerStartsTheRepairOnceAndTheRepairRefreshes)
{
    // The last pushed user is `bob`, so node 1's list now names an id the board lacks. Refresh
    // then posts the status text, starts the repair timer once and shows no user.
    board.users.pop_back(); // Bob is gone from the board
    panel.Refresh(1);
    EXPECT_EQ(window.statusTexts.back(), "Updating Kelvane LC User database...");
    EXPECT_EQ(window.repairTimerStarts, 1);
    EXPECT_FALSE(panel.UserShown());

    // Repair calls the store's repair, stops its timer, turns polling back on and rebuilds the
    // list without the missing caller.
    panel.Repair();
    EXPECT_EQ(store.repairs, 1);
    EXPECT_FALSE(window.repairTimerOn);
    EXPECT_TRUE(window.pollOn);
    EXPECT_EQ(view.entries, std::vector<std::string>{"* Ann Archer"});

    // A repair that cannot cure the list does not start itself again.
    store.lastCallers[1].push_back({99, {}});
    store.repairCures = false;
    panel.Repair();
    EXPECT_EQ(window.repairTimerStarts, 1);
}

// Index n of the array is switch n+1, with 0 off and any other value on (1 and 7 count as on).
// Switch 1 must be on for anything to be guarded. Setup and app properties are then always
// guarded, add user needs switch 2, all-users view switch 3, user properties switch 4 and reports
// switch 5.
TEST(PasswordLockTest, SwitchesChooseTheGuardedCommands)
{
    ScriptedPrompter prompter;
    PasswordLock lock(prompter, [] { return std::string("Secret"); });
    using C = LockedCommand;
    struct Case
    {
        std::array<int32_t, 5> switches;
        C command;
        bool guarded;
    } cases[] = {
        {{0, -1, -1, -1, -1}, C::UserProperties, false}, // switch 1 off: nothing is asked
        {{0, -1, -1, -1, -1}, C::KelvaneSetup, false},   {{-1, 0, 0, 0, 0}, C::KelvaneSetup, true},
        {{-1, 0, 0, 0, 0}, C::AppProperties, true},      {{-1, 0, 0, 0, 0}, C::AddUser, false},
        {{-1, -1, 0, 0, 0}, C::AddUser, true},           {{-1, 0, 1, 0, 0}, C::ViewAllUsers, true},
        {{-1, 0, 0, 7, 0}, C::UserProperties, true},     {{-1, 0, 0, 0, -1}, C::Reports, true},
        {{-1, -1, -1, 0, -1}, C::UserProperties, false},
    };
    for (const auto& c : cases) {
        lock.SetSwitches(c.switches);
        EXPECT_EQ(lock.Guards(c.command), c.guarded) << static_cast<int>(c.command);
    }
}

// Answers are used in order. A right password in another case is accepted with no message. A wrong
// one gives one info message, and a cancel gives none. An empty answer is refused with the same
// message as a wrong one, so infos ends with two entries.
TEST(PasswordLockTest, ThePromptComparesWithoutLetterCase)
{
    ScriptedPrompter prompter;
    PasswordLock lock(prompter, [] { return std::string("Secret"); });
    lock.SetSwitches({-1, 0, 0, 0, 0});
    prompter.answers = {{true, "sECRET"}, {true, "Secre"}, {false, "Secret"}, {true, ""}};
    EXPECT_TRUE(lock.Allow(LockedCommand::KelvaneSetup));
    EXPECT_TRUE(prompter.infos.empty());
    EXPECT_EQ(prompter.prompts.front(), "Password Protected|Enter Password|*|255");
    EXPECT_FALSE(lock.Allow(LockedCommand::KelvaneSetup));
    EXPECT_EQ(prompter.infos, std::vector<std::string>{"Incorrect password!"});
    EXPECT_FALSE(lock.Allow(LockedCommand::KelvaneSetup)); // cancel: no message
    EXPECT_FALSE(lock.Allow(LockedCommand::KelvaneSetup)); // empty is not the password
    EXPECT_EQ(prompter.infos.size(), 2u);
}

// With switch 1 off the editor opens with no prompt. With it on, a wrong answer prompts once,
// opens nothing and still turns polling back on.
TEST_F(UserPanelTest, SwitchOneOffAndFourOnOpensPropertiesWithoutAPrompt)
{
    panel.Refresh(1);
    lock.SetSwitches({0, 0, 0, -1, 0});
    panel.UserProperties();
    EXPECT_TRUE(prompter.prompts.empty());
    EXPECT_EQ(editorOpened, 1);

    lock.SetSwitches({-1, 0, 0, -1, 0});
    prompter.answers = {{true, "wrong"}};
    panel.UserProperties();
    EXPECT_EQ(prompter.prompts.size(), 1u);
    EXPECT_EQ(editorOpened, 1); // refused: nothing further
    EXPECT_TRUE(window.pollOn);
}

// A cancelled prompt keeps last-caller mode, and the second call is answered in another case and
// switches. Going back to last callers is never guarded, so exactly two prompts are made.
TEST_F(UserPanelTest, ViewAllUsersAsksUnderSwitchesOneAndThree)
{
    lock.SetSwitches({-1, 0, -1, 0, 0});
    prompter.answers = {{false, ""}, {true, "SECRET"}};
    panel.ViewAllUsers();
    EXPECT_TRUE(panel.LastCallerMode());
    panel.ViewAllUsers();
    EXPECT_FALSE(panel.LastCallerMode());
    panel.ViewAllUsers(); // back to last callers: never asked
    EXPECT_EQ(prompter.prompts.size(), 2u);
}
} // namespace
