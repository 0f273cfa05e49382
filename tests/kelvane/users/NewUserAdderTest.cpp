// Adding an account as the Add New User dialog does, without a window.

#include "kelvane/users/NewUserAdder.h"

#include "common/FileTime.h"
#include "tests/kelvane/users/UsersFixture.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

class NewUserAdderTest : public UsersFixture
{
protected:
    // A fresh adder is built over the fixture's data, counting board and scripted prompter on each
    // call. The adder itself carries nothing between calls, but the data and board it changes do.
    NewUserAdder adder() { return NewUserAdder(*data, *counting, prompter); }
    const std::string Missing =
        "A new user must have these three fields, before Wildcat will accept a new user.";
};

TEST_F(NewUserAdderTest, TheDefaultRecord)
{
    // DefaultRecord is checked without going through the board.
    const TUserRec user = adder().DefaultRecord();
    // Only the year is set and the other fields keep CalendarTime's defaults. The five date fields
    // below must hold exactly that file time.
    CalendarTime t;
    uint64_t jan1901 = 0;
    t.year = 1901;
    ASSERT_TRUE(CalendarToFileTime(t, jan1901));
    for (std::size_t offset : {TUserRec::oBirthdate, TUserRec::oExpirationDate, TUserRec::oFirstCall,
                               TUserRec::oLastCall, TUserRec::oLastNewFiles})
        EXPECT_EQ(user.fileTimeAt(offset), jan1901) << offset;
    const struct
    {
        std::size_t offset;
        int32_t value;
    } numbers[] = {
        {TUserRec::oEditor, 1},        {TUserRec::oProtocol, 0},         {TUserRec::oMsgDisplay, 0},
        {TUserRec::oFileDisplay, 1},   {TUserRec::oTermType, 0},         {TUserRec::oHelpLevel, 0},
        {TUserRec::oLinesPerPage, 23}, {TUserRec::oPageAvailable, -1},   {TUserRec::oHotKeys, 0},
        {TUserRec::oSex, 0},           {TUserRec::oAccountLockedOut, 0}, {TUserRec::oTimesOn, 0},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(user.int32At(n.offset), n.value) << n.offset;
    EXPECT_EQ(user.Id(), 0u);
    EXPECT_EQ(user.name(), "");
    // Every byte from offset 852 to the end of the record must be zero.
    for (std::size_t i = 852; i < TUserRec::Size; ++i)
        ASSERT_EQ(user.bytes[i], 0) << i;
}

TEST_F(NewUserAdderTest, ANewAccountIsStoredInCapitalsAndBecomesCurrent)
{
    const int users = board->GetTotalUsers();
    // The name is typed in lower case and the password is three spaces. The result is Ok with no
    // prompt shown.
    EXPECT_EQ(adder().nb_AddClick("dora dean", "Regular", "   "), NewUserAdder::Result::Ok);
    EXPECT_TRUE(prompter.shown().empty());
    EXPECT_EQ(board->GetTotalUsers(), users + 1);

    TUserRec stored;
    int32_t cursor = -1;
    // The lookup uses the upper-case name, since the account is stored in capitals.
    ASSERT_TRUE(board->GetUserByName("DORA DEAN", stored, cursor));
    EXPECT_EQ(stored.name(), "DORA DEAN");
    EXPECT_EQ(stored.Password(), "   "); // a password of spaces is not empty
    EXPECT_EQ(stored.SecurityProfile(0), "Regular");
    // The new account is the current user, with its own new extra record.
    EXPECT_EQ(data->currentUser().bytes, stored.bytes);
    EXPECT_EQ(data->currentExtra().userId(), static_cast<int32_t>(stored.Id()));
    // With the fixture's existing records, the new extra record gets exID 3.
    EXPECT_EQ(data->currentExtra().exID(), 3);
    EXPECT_TRUE(data->ExtraRecordExists(static_cast<int32_t>(stored.Id())));
}

TEST_F(NewUserAdderTest, AnUnknownProfileIsPassedOnUnchanged)
{
    // A profile name the board does not list is still accepted and stored exactly as typed.
    EXPECT_EQ(adder().nb_AddClick("Eve Ellis", "Martian Visitor", "pw"), NewUserAdder::Result::Ok);
    EXPECT_EQ(data->currentUser().SecurityProfile(0), "Martian Visitor");
    TUserRec stored;
    int32_t cursor = -1;
    // A mixed-case lookup still finds the account stored in capitals, and the typed password "pw"
    // is upper-cased to "PW".
    ASSERT_TRUE(board->GetUserByName("Eve Ellis", stored, cursor));
    EXPECT_EQ(stored.SecurityProfile(0), "Martian Visitor");
    EXPECT_EQ(stored.Password(), "PW");
}

TEST_F(NewUserAdderTest, EachOfTheThreeEntriesIsNeeded)
{
    const struct
    {
        const char* name;
        const char* security;
        const char* password;
    } cases[] = {{"", "Regular", "pw"}, {"Finn Ford", "", "pw"}, {"Finn Ford", "Regular", ""}};
    // Each case leaves one entry empty, and each gives Stay with the same single warning. The
    // prompter is cleared first so warnings do not pile up across cases.
    for (const auto& c : cases) {
        prompter.clear();
        EXPECT_EQ(adder().nb_AddClick(c.name, c.security, c.password), NewUserAdder::Result::Stay);
        EXPECT_EQ(prompter.warnings(), std::vector<std::string>{Missing});
    }
    // None of the three cases reaches the board's add.
    EXPECT_EQ(counting->adds, 0);
}

TEST_F(NewUserAdderTest, ATakenOrRefusedNameAborts)
{
    const TUserRec before = data->currentUser();
    // Ann Archer already exists in the fixture, so the same name in lower case counts as taken and
    // no add is attempted.
    EXPECT_EQ(adder().nb_AddClick("ann archer", "Regular", "pw"), NewUserAdder::Result::Abort);
    EXPECT_EQ(prompter.warnings(),
              std::vector<std::string>{"Name already Exists in Database.\rCould not add new user."});
    EXPECT_EQ(counting->adds, 0);

    prompter.clear();
    // The counting board now refuses the add itself. This gives the shorter warning and leaves the
    // current user's bytes unchanged.
    counting->refuseAdd = true;
    EXPECT_EQ(adder().nb_AddClick("Gil Gray", "Regular", "pw"), NewUserAdder::Result::Abort);
    EXPECT_EQ(prompter.warnings(), std::vector<std::string>{"Could not add new user."});
    EXPECT_EQ(data->currentUser().bytes, before.bytes);
}

TEST_F(NewUserAdderTest, AFailedLocalAdditionStillMakesTheAccountCurrent)
{
    const TExtraUserRec before = data->currentExtra();
    // Replacing pl_usr.dat with a directory makes the local extra record unwritable. The result is
    // still Ok and the account becomes current, while the current extra record keeps its old bytes
    // and the status line reports the failure.
    fs::remove(path("pl_usr.dat"));
    fs::create_directory(path("pl_usr.dat"));
    EXPECT_EQ(adder().nb_AddClick("Hal Hart", "Guest", "pw"), NewUserAdder::Result::Ok);
    EXPECT_EQ(data->currentUser().name(), "HAL HART");
    EXPECT_EQ(data->currentExtra().bytes, before.bytes);
    EXPECT_EQ(view.status.back(), "Did not add user.");
}

TEST_F(NewUserAdderTest, TheSecurityListKeepsTheBoardsOrder)
{
    // The names come in the board's own order, unlike the sorted "Setting:" list of the properties
    // dialog.
    EXPECT_EQ(adder().SecurityProfileNames(),
              (std::vector<std::string>{"Sysop", "Co-Sysop", "Validated", "Regular", "New User", "Guest"}));
}

} // namespace
} // namespace kvtest
