// The report walk: which users the match condition keeps, the three layouts, and the failures.
#include "ReportFixture.h"

#include "kelvane/reports/ExtraSnapshot.h"
#include "kelvane/reports/ReportEngine.h"

#include <cstdio>

namespace kvtest {
namespace {

using Engine = ReportFixture;

const std::vector<std::string> kNames = {"Account Name"};

struct ConditionCase
{
    MatchTexts match;
    std::vector<std::string> written; // account names, in id order
};

TEST_F(Engine, ConditionKeepsTheRightUsers)
{
    const std::vector<std::string> all = {"Sysop", "Ann Archer", "Bob Baker", "Cy Cole", "Di Dunn"};
    const std::vector<ConditionCase> cases = {
        // "Any Value" in any case, with blanks, writes everyone whatever the field and operator.
        {{"City", "is equal to", "  any value "}, all},
        {{"Times On", "is more than", "ANY VALUE"}, all},
        // "Any Field" names no field; an unknown operator is no condition.
        {{"Any Field", "is equal to", "Boston"}, all},
        {{"City", "is about", "Boston"}, all},
        // Text fields: letter case ignored; the field text is trimmed.
        {{"city", "is equal to", "BOSTON"}, {"Bob Baker"}},
        {{" City ", "is not equal to", "Boston"}, {"Sysop", "Ann Archer", "Cy Cole", "Di Dunn"}},
        // "is less than" / "is more than" on text keep equal values.
        {{"City", "is less than", "Boston"}, {"Sysop", "Ann Archer", "Bob Baker"}},
        {{"City", "is more than", "Chicago"}, {"Cy Cole", "Di Dunn"}},
        // Numeric fields compare numbers, and strictly.
        {{"Times On", "is less than", "5"}, {"Ann Archer"}},
        {{"Times On", "is more than", "5"}, {"Sysop", "Cy Cole"}},
        {{"Times On", "is equal to", "5"}, {"Bob Baker", "Di Dunn"}},
        {{"Times On", "is not equal to", "5"}, {"Sysop", "Ann Archer", "Cy Cole"}},
        {{"User ID", "is more than", "3"}, {"Cy Cole", "Di Dunn"}},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.match.field + " / " + c.match.op + " / " + c.match.value);
        const ReportResult r = run(kNames, c.match, ReportLayout::Comma);
        ASSERT_EQ(r.outcome, ReportOutcome::Completed) << r.errorText;
        EXPECT_EQ(Lines(read()), c.written);
        EXPECT_EQ(r.total, 5);
        EXPECT_EQ(r.written, static_cast<int>(c.written.size()));
    }
}

TEST_F(Engine, ListAlignsTheColonsAndEndsEachUserWithTheSeparator)
{
    const ReportResult r = run({"City", "Country"}, {"City", "is equal to", "Albany"});
    ASSERT_EQ(r.outcome, ReportOutcome::Completed);
    EXPECT_EQ(read(), "   City: Albany\r\nCountry: USA\r\n" + std::string(79, '-') + "\r\n");
}

TEST_F(Engine, NumericFieldsAreWrittenAsNumbers)
{
    // Subscription Balance shows "$0" in the field table; the report writes the number.
    run({"Subscription Balance", "Times On"}, {"City", "is equal to", "Chicago"});
    EXPECT_EQ(read(),
              "Subscription Balance: 0\r\n            Times On: 7\r\n" + std::string(79, '-') + "\r\n");
}

TEST_F(Engine, FixedLengthPadsToTheFieldWidths)
{
    {
        BoardAdmin admin(boardDir);
        TUserRec ann;
        ASSERT_TRUE(admin.findUser("Ann Archer", ann));
        ann.setTextAt(TUserRec::oLanguage, TUserRec::wLanguage, "Portuguese!"); // 11, over its width of 10
        ASSERT_TRUE(admin.updateUser(ann));
    }
    run({"City", "Language", "Times On", "User ID"}, {"City", "is less than", "Boston"}, ReportLayout::Fixed);
    // Sysop: an empty city; Ann: the long language written whole.
    EXPECT_EQ(Lines(read()), (std::vector<std::string>{
                                 std::string(32, ' ') + "English   " + "   10" + "    1",
                                 "Albany" + std::string(26, ' ') + "Portuguese!" + "    3" + "    2",
                                 "Boston" + std::string(26, ' ') + "English   " + "    5" + "    3",
                             }));
}

TEST_F(Engine, CommaDelimitedValuesReadBackWithACsvReader)
{
    run({"Account Name", "City", "Real Name", "Times On"}, {}, ReportLayout::Comma);
    const std::string script = "import csv, json, sys\n"
                               "print(json.dumps(list(csv.reader(open(sys.argv[1], newline='')))))\n";
    WriteBytes(path("read.py"), script);
    FILE* p = ::popen(("python3 " + path("read.py") + " " + path("out.txt")).c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    ASSERT_EQ(::pclose(p), 0) << out;
    EXPECT_EQ(out, "[[\"Sysop\", \"\", \"Sysop\", \"10\"], "
                   "[\"Ann Archer\", \"Albany\", \"Ann Archer\", \"3\"], "
                   "[\"Bob Baker\", \"Boston\", \"Bob \\\"Bo\\\" Baker\", \"5\"], "
                   "[\"Cy Cole\", \"Chicago\", \"Cy Cole\", \"7\"], "
                   "[\"Di Dunn\", \"Washington, DC\", \"Di Dunn\", \"5\"]]\n");
    // Values without a comma or quote are written as they stand.
    EXPECT_NE(read().find("\r\nAnn Archer,Albany,Ann Archer,3\r\n"), std::string::npos);
}

TEST_F(Engine, ExtraRecordFieldsComeFromEachUsersOwnRecord)
{
    TExtraUserRec bob;
    bob.setExID(1);
    bob.setUserId(3);
    bob.setComment(1, "pays in cash");
    TExtraUserRec later = bob; // a second record with the same id: the first one counts
    later.setExID(2);
    later.setComment(1, "a later record");
    std::string bytes(reinterpret_cast<const char*>(bob.data()), TExtraUserRec::Size);
    bytes.append(reinterpret_cast<const char*>(later.data()), TExtraUserRec::Size);
    bytes.append(100, 'x'); // a cut-short record at the end is not a record
    WriteBytes(dataDir + "pl_usr.dat", bytes);
    run({"Account Name", "Comment 1", "Extra Record Number"}, {"Times On", "is equal to", "5"},
        ReportLayout::Comma);
    // Di has no extra record: her extra fields are empty, not Bob's.
    EXPECT_EQ(Lines(read()), (std::vector<std::string>{"Bob Baker,pays in cash,1", "Di Dunn,,0"}));
    // The walk leaves the last user fetched as the current user, and writes nothing for the
    // users it walks: no extra record, no notes.
    EXPECT_EQ(data->currentUser().name(), "Di Dunn");
    EXPECT_EQ(ReadBytes(dataDir + "pl_usr.dat"), bytes);
    for (const auto& e : fs::directory_iterator(dataDir))
        EXPECT_NE(e.path().extension(), ".nts") << e.path();
}

TEST_F(Engine, NonNumericValueOfANumericFieldLeavesAnEmptyFile)
{
    for (const std::string value : {"five", " 5", "5 ", "99999999999", ""}) {
        SCOPED_TRACE("value '" + value + "'");
        WriteBytes(path("out.txt"), "an older report\r\n");
        const ReportResult r = run(kNames, {"Times On", "is equal to", value});
        EXPECT_EQ(r.outcome, ReportOutcome::NotNumeric);
        EXPECT_EQ(r.errorText, "Your Match Value must be a numeric value for this user field.");
        EXPECT_TRUE(fs::exists(path("out.txt")));
        EXPECT_EQ(read(), "");
    }
}

TEST_F(Engine, ZeroUsersGiveAnEmptyFile)
{
    wrapped->noUsers = true;
    WriteBytes(path("out.txt"), "an older report\r\n");
    // Not even a bad numeric value is noticed: no user is compared.
    const ReportResult r = run(kNames, {"Times On", "is equal to", "five"});
    EXPECT_EQ(r.outcome, ReportOutcome::Completed);
    EXPECT_EQ(r.total, 0);
    EXPECT_TRUE(fs::exists(path("out.txt")));
    EXPECT_EQ(read(), "");
}

TEST_F(Engine, ProgressCountsEveryPassAgainstTheTotal)
{
    std::vector<std::pair<int, int>> steps;
    ReportRequest r{kNames, {}, ReportLayout::Comma, path("out.txt")};
    WriteUserReport(*data, *wrapped, r, [&](int done, int total) { steps.emplace_back(done, total); });
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
}

TEST_F(Engine, ABoardThatStopsAnsweringLeavesTheOlderReportWhole)
{
    WriteBytes(path("out.txt"), "an older report\r\n");
    wrapped->failAfterFetches = 2;
    const ReportResult r = run(kNames);
    EXPECT_EQ(r.outcome, ReportOutcome::BoardFailed);
    EXPECT_FALSE(r.errorText.empty());
    EXPECT_EQ(read(), "an older report\r\n");
    // No temporary file is left behind.
    int files = 0;
    for (const auto& e : fs::directory_iterator(m_root))
        files += e.path().filename().string().rfind("out.txt", 0) == 0 ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(Engine, AFileThatCannotBeCreatedIsReportedWithTheSystemsReason)
{
    const ReportResult r = run(kNames, {}, ReportLayout::List, "missing-dir/out.txt");
    EXPECT_EQ(r.outcome, ReportOutcome::FileError);
    EXPECT_NE(r.errorText.find(path("missing-dir/out.txt")), std::string::npos) << r.errorText;
    EXPECT_NE(r.errorText.find("No such file or directory"), std::string::npos) << r.errorText;
}

} // namespace
} // namespace kvtest

namespace kvtest {
namespace {

TEST_F(Engine, SnapshotFindsTheFirstRecordOfAnIdWhetherIdsLieCloseOrFarApart)
{
    for (const std::vector<int32_t>& ids :
         {std::vector<int32_t>{9, 7, 8, 7}, std::vector<int32_t>{9, 7, 2000000000, 7}}) {
        std::string bytes;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            TExtraUserRec r;
            r.setExID(static_cast<int32_t>(i + 1));
            r.setUserId(ids[i]);
            bytes.append(reinterpret_cast<const char*>(r.data()), TExtraUserRec::Size);
        }
        WriteBytes(path("pl_usr.dat"), bytes);
        ExtraSnapshot snapshot;
        ASSERT_TRUE(snapshot.load(path("pl_usr.dat")));
        TExtraUserRec r;
        ASSERT_TRUE(snapshot.find(7, r));
        EXPECT_EQ(r.exID(), 2);
        ASSERT_TRUE(snapshot.find(ids[2], r));
        EXPECT_EQ(r.exID(), 3);
        EXPECT_FALSE(snapshot.find(10, r));
        EXPECT_EQ(r.userId(), 0); // zeroed
    }
    ExtraSnapshot missing;
    TExtraUserRec r;
    EXPECT_FALSE(missing.load(path("no-such-file")));
    EXPECT_FALSE(missing.find(7, r));
}

} // namespace
} // namespace kvtest
