// The field dictionary and the defs.dat lookups of TUserData.
#include "DbFixture.h"

#include "common/FileTime.h"
#include "common/Text.h"

#include <climits>
#include <set>

namespace kvtest {
namespace {

// Replaces the copied defs.dat with each test's own text, written where TUserData reads it.
class FieldDictionary : public DbFixture
{
protected:
    void useDefs(const std::string& text) { WriteBytes(path("defs.dat"), text); }
};

TEST_F(FieldDictionary, DefinitionTextTakesTheBracketedTextOfTheCode)
{
    // Lines end in CRLF or in LF alone, and the lowercase "three" line comes after "Three", so a
    // case-insensitive lookup that stops at the first match never reaches it.
    useDefs("Other=[a][b][c][d]\r\n"
            "Three= x[Zero] [One]y[Two] z\r\n"
            "three=[Not][This][Line][Ever]\n"
            "Empty=\r\n");
    struct Case
    {
        const char* key;
        int32_t code;
        const char* text;
    } cases[] = {
        {"Three", 0, "Zero"},  {"Three", 1, "One"}, {"Three", 2, "Two"},
        {"Three", -2, "Two"},  // a negative code counts as its absolute value
        {"Three", 3, ""},      // past the end of the line: the first matching line is the only one used
        {"Three", -3, ""},     {"Three", 100, ""},  {"THREE", 1, "One"}, // keys ignore letter case
        {"Missing", 0, ""},    {"Empty", 0, ""},    {"Other", 3, "d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data->DefinitionText(c.key, c.code), c.text) << c.key << " " << c.code;
}

TEST_F(FieldDictionary, DefinitionIndexFindsTheCodeAndNegatesACapitalY)
{
    // "YesNo" stores a capital Y at code 1, so finding "Y" or "y" there gives -1; "yn" stores a
    // small y at the same code and keeps 1.
    useDefs("YesNo=[N][Y]\r\nyn=[n][y]\r\nSex=[N/A][Male][Female]\r\n");
    struct Case
    {
        const char* key;
        const char* text;
        int32_t code;
    } cases[] = {
        {"YesNo", "Y", -1},     {"YesNo", "y", -1}, // matches without case; negated for the stored capital Y
        {"yn", "Y", 1},         {"yn", "y", 1},     // a stored small y is not negated
        {"YesNo", "N", 0},      {"Sex", "female", 2},
        {"Sex", "N/A", 0},      {"Sex", "Robot", 0}, // code 0 and a text not listed give the same 0
        {"NoSuchKey", "Y", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data->DefinitionIndex(c.key, c.text), c.code) << c.key << " " << c.text;
}

TEST_F(FieldDictionary, LookupsWithoutDefsGiveEmptyTextAndZero)
{
    // Without the file neither lookup fails outright: text falls back to empty and the code to 0.
    fs::remove(path("defs.dat"));
    EXPECT_EQ(data->DefinitionText("Editor", 1), "");
    EXPECT_EQ(data->DefinitionIndex("Editor", "Full"), 0);
}

TEST_F(FieldDictionary, LookupsSeeAnEditedDefsFile)
{
    useDefs("Editor=[Line][Full]\r\n");
    EXPECT_EQ(data->DefinitionText("Editor", 1), "Full");
    // Rewriting the file between two lookups shows the lookup does not keep the first file's
    // contents.
    useDefs("Editor=[Line][Fullscreen editor]\r\n");
    EXPECT_EQ(data->DefinitionText("Editor", 1), "Fullscreen editor");
}

TEST_F(FieldDictionary, YesNoText)
{
    EXPECT_EQ(TUserData::YesNoText(true), "Yes");
    EXPECT_EQ(TUserData::YesNoText(false), "No");
}

TEST_F(FieldDictionary, SlotNamesKeepTheirSpelling)
{
    // Names are compared byte for byte, including the trailing space and the lowercase first
    // letter some slots have.
    data->BuildFieldTable();
    ASSERT_EQ(data->fieldCount(), 82);
    const auto& f = data->fields();
    EXPECT_EQ(f[26].name, "Help Level");
    EXPECT_EQ(f[45].name, "TotalDownloadKbytes ");
    EXPECT_EQ(f[72].name, "securityProfile6");
    EXPECT_EQ(f[71].name, "SecurityProfile5");
    EXPECT_EQ(f[0].name, "exID");
    EXPECT_EQ(f[81].name, "Language");
    // Each slot's order equals its index, which is what fieldByLabel's result is checked against
    // in the label test.
    for (int n = 0; n < 82; ++n)
        EXPECT_EQ(f[static_cast<std::size_t>(n)].order, n);
}

TEST_F(FieldDictionary, BalanceShowsTheDollarBeforeTheSign)
{
    struct Case
    {
        int32_t cents;
        const char* text;
    } cases[] = {{0, "$0"}, {-5, "$-5"}, {12345, "$12345"}, {INT32_MIN, "$-2147483648"}};
    for (const auto& c : cases) {
        // Both balances hold the same cents, so slot 51's text is slot 50's with its first
        // character dropped.
        data->currentUser().setInt32At(TUserRec::oSubscriptionBalance, c.cents);
        data->currentUser().setInt32At(TUserRec::oNetMailBalance, c.cents);
        data->BuildFieldTable();
        EXPECT_EQ(data->fields()[50].value, c.text);
        EXPECT_EQ(data->fields()[50].number, c.cents);
        EXPECT_EQ(data->fields()[51].value, std::string(c.text).substr(1)); // NetMailBalance has no "$"
    }
}

TEST_F(FieldDictionary, BuildFillsEverySlotFromTheCurrentRecords)
{
    TUserRec& u = data->currentUser();
    u.setId(42);
    u.setName("Ann Archer");
    u.setSecurityProfile(5, "Doors");
    u.setInt32At(TUserRec::oSex, 2);
    // The text comes from the absolute value of the code, but the slot keeps the raw -2, as
    // f[26].number shows.
    u.setInt32At(TUserRec::oHelpLevel, -2); // shown as code 2
    u.setInt32At(TUserRec::oTermType, 7);   // past the list: empty
    u.setInt32At(TUserRec::oHotKeys, 5);
    u.setInt32At(TUserRec::oLinesPerPage, 23);
    CalendarTime birth{1960, 2, 29};
    uint64_t ft = 0;
    ASSERT_TRUE(CalendarToFileTime(birth, ft));
    u.setFileTimeAt(TUserRec::oBirthdate, ft);
    // A stamp that cannot be converted must not stop BuildFieldTable from filling the other slots.
    u.setFileTimeAt(TUserRec::oLastCall, UINT64_MAX); // cannot be converted
    TExtraUserRec& x = data->currentExtra();
    x.setExID(7);
    x.setReserved(4, -1);
    x.setConnType("WebBrowser");
    x.setComment(5, "last comment");
    x.setFaxPhone("555-0100");

    data->BuildFieldTable();
    const auto& f = data->fields();
    struct Case
    {
        int slot;
        const char* value;
        int32_t width;
    } cases[] = {
        {0, "7", 0},         {10, "-1", 0},       {11, "WebBrowser", 15}, {17, "555-0100", 27},
        {22, "last comment", 80}, {23, "42", 0},  {24, "Female", 5},      {26, "Expert", 7},
        {28, "", 4},         {32, "23", 0},       {33, "Yes", 3},         {34, "No", 3},
        {53, "Ann Archer", 72}, {66, "02/29/60", 10}, {72, "Doors", 24}, {78, "", 10},
    };
    // Each case checks both text and width; in these cases width 0 appears only on slots holding
    // numbers.
    for (const auto& c : cases) {
        EXPECT_EQ(f[static_cast<std::size_t>(c.slot)].value, c.value) << "slot " << c.slot;
        EXPECT_EQ(f[static_cast<std::size_t>(c.slot)].width, c.width) << "slot " << c.slot;
    }
    EXPECT_EQ(f[0].number, 7);
    EXPECT_EQ(f[26].number, -2);
    EXPECT_EQ(f[33].number, 5);
    // Slot 33 keeps the raw 5 but shows "Yes" with flag 1, so any non-zero value reads as yes.
    EXPECT_EQ(f[33].flag, 1);
    EXPECT_EQ(f[34].flag, 0);
}

TEST_F(FieldDictionary, LabelsComeFromTheItemList)
{
    std::string lines;
    for (int n = 0; n < 82; ++n)
        lines += "Label " + std::to_string(n) + "\r\n";
    // One label per line in slot order; fieldByLabel then finds "label 45" under "Label 45", so
    // the label match ignores case.
    WriteBytes(path("usrItemList.dat"), lines);
    data->BuildFieldTable();
    EXPECT_EQ(data->fields()[0].label, "Label 0");
    EXPECT_EQ(data->fields()[81].label, "Label 81");
    ASSERT_NE(data->fieldByLabel("label 45"), nullptr);
    EXPECT_EQ(data->fieldByLabel("label 45")->order, 45);

    // A short list leaves the slots past its end without a label.
    WriteBytes(path("usrItemList.dat"), "Only one\n");
    data->BuildFieldTable();
    EXPECT_EQ(data->fields()[0].label, "Only one");
    EXPECT_EQ(data->fields()[1].label, "");
    EXPECT_EQ(data->fieldCount(), 82);
}

TEST_F(FieldDictionary, ShippedItemListLabelsEverySlotOnce)
{
    // Uses the shipped usrItemList.dat copied in SetUp; labels are upper-cased before insertion,
    // so two that differ only in case count as a repeat.
    data->BuildFieldTable();
    std::set<std::string> seen;
    for (int n = 0; n < 82; ++n) {
        const std::string& label = data->fields()[static_cast<std::size_t>(n)].label;
        EXPECT_FALSE(label.empty()) << "slot " << n;
        EXPECT_TRUE(seen.insert(UpperText(label)).second) << "label used twice: " << label;
    }
}

} // namespace
} // namespace kvtest
