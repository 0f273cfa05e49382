/*
 * Builds a throwaway Kelvane home and test board for each report test, then lets tests run the
 * report writer through a wrapper around the real board. SetUp creates the temporary tree and
 * copies the data files. It then creates the board and sets each user's fields with a short-lived
 * BoardAdmin. Next it opens a SqliteBoard, wraps it in WrappedBoard, and builds Logs and TUserData
 * on top of the wrapper. run() and makeBuilder() both work over the wrapper, so its noUsers and
 * failAfterFetches switches reach every user walk. TearDown releases the objects in reverse
 * dependency order before deleting the tree.
 */
#pragma once
// A Kelvane home in a temporary directory (data/ with the shipped defs.dat, usrItemList.dat
// and usrListFlds.dat) and a real board with a handful of users whose cities, countries and
// call counts the report tests select on; a board wrapper that can be told to have no users
// or to stop answering part-way through a walk; scripted prompts, file choices and launches.

#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "common/Text.h"
#include "kelvane/db/Logs.h"
#include "kelvane/db/UserData.h"
#include "kelvane/db/UserDataView.h"
#include "kelvane/db/QuietUserDataView.h"
#include "kelvane/reports/ReportBuilder.h"
#include "kelvane/reports/ReportFields.h"
#include "platform/RecordingLauncher.h"
#include "platform/ScriptedFileChooser.h"
#include "platform/ScriptedPrompter.h"
#include "wcsrv/BoardAdmin.h"
#include "wcsrv/SqliteBoard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace kvtest {

namespace fs = std::filesystem;

inline std::string SourceDir()
{
    // KV_SOURCE_DIR overrides the compiled-in source directory; SetUp copies the shipped data
    // files from its data/ folder.
    const char* dir = std::getenv("KV_SOURCE_DIR");
    return dir ? dir : KV_TEST_SOURCE_DIR;
}

inline std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps the CRLF line ends intact, so tests can compare report bytes exactly.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The file is truncated and written in binary, so planting a file over an older report leaves
    // no trailing bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::vector<std::string> Lines(const std::string& bytes)
{
    // Splits on CRLF only, and a final CRLF adds no empty element: "a\r\nb\r\n" gives {"a","b"},
    // "a\r\n\r\nb" gives {"a","","b"}, and an empty string gives an empty vector.
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        out.push_back(bytes.substr(start, end - start));
        // When no CRLF is left, end is bytes.size(), so start goes past the size and the loop ends
        // after that last piece.
        start = end + 2;
    }
    return out;
}

// The board, passed through; walks can be made empty or made to fail.
class WrappedBoard : public WildcatServer
{
public:
    // Holds only a reference, so the SqliteBoard must outlive the wrapper; TearDown resets wrapped
    // before board.
    explicit WrappedBoard(SqliteBoard& board) : b(board) {}

    // Only GetTotalUsers looks at this; the first and next user fetches still reach the board.
    bool noUsers = false;
    // With 2, the first two walk fetches pass and every later one fails; -1 never fails.
    int failAfterFetches = -1; // walk fetches that succeed before the board stops answering
    int fetches = 0;

    bool WildcatServerConnect(void* w) override { return b.WildcatServerConnect(w); }
    bool WildcatServerCreateContext() override { return b.WildcatServerCreateContext(); }
    bool WildcatServerDeleteContext() override { return b.WildcatServerDeleteContext(); }
    bool LoginSystem() override { return b.LoginSystem(); }
    bool LogoutUser() override { return b.LogoutUser(); }
    bool GetNodeInfo(int32_t node, TWildcatNodeInfo& info) override { return b.GetNodeInfo(node, info); }
    bool GetUserById(uint32_t id, TUserRec& u, int32_t& c) override { return b.GetUserById(id, u, c); }
    bool GetUserByName(const std::string& n, TUserRec& u, int32_t& c) override
    {
        return b.GetUserByName(n, u, c);
    }
    bool GetFirstUser(int32_t index, TUserRec& u, int32_t& c) override
    {
        // walk() runs first, so a refused fetch never reaches the real board, and the output
        // record and count are left as the caller passed them.
        return walk() && b.GetFirstUser(index, u, c);
    }
    bool GetNextUser(int32_t index, TUserRec& u, int32_t& c) override
    {
        return walk() && b.GetNextUser(index, u, c);
    }
    int32_t GetTotalUsers() override { return noUsers ? 0 : b.GetTotalUsers(); }
    bool AddNewUser(TUserRec& u) override { return b.AddNewUser(u); }
    bool LookupName(const std::string& n, TUserRec& u) override { return b.LookupName(n, u); }
    bool UpdateUser(const TUserRec& u) override { return b.UpdateUser(u); }
    bool DeleteOtherUser(const TUserRec& u) override { return b.DeleteOtherUser(u); }
    int32_t GetSecurityProfileCount() override { return b.GetSecurityProfileCount(); }
    int32_t GetAccessProfileCount() override { return b.GetAccessProfileCount(); }
    bool GetSecurityProfileByIndex(int32_t i, TSecurityProfile& p) override
    {
        return b.GetSecurityProfileByIndex(i, p);
    }
    bool GetAccessProfileName(int32_t i, TSecurityProfile& p) override
    {
        return b.GetAccessProfileName(i, p);
    }
    int32_t GetConferenceCount() override { return b.GetConferenceCount(); }
    int32_t GetUserFirstUnread(uint32_t id, int32_t c) override { return b.GetUserFirstUnread(id, c); }
    bool GetMessageById(int32_t c, int32_t id, TMsgHeader& m) override { return b.GetMessageById(c, id, m); }
    bool GetMakewild(TMakewild& s) override { return b.GetMakewild(s); }
    std::string GetUserVariable(uint32_t id, const std::string& s, const std::string& k,
                                const std::string& d) override
    {
        return b.GetUserVariable(id, s, k, d);
    }
    bool SetUserVariable(uint32_t id, const std::string& s, const std::string& k,
                         const std::string& v) override
    {
        return b.SetUserVariable(id, s, k, v);
    }
    // After a refused fetch the error is Unavailable instead of whatever the board last recorded.
    ServerError LastError() const override { return m_failed ? ServerError::Unavailable : b.LastError(); }

private:
    bool walk()
    {
        // Computed afresh on each call, but fetches only grows, so once the limit is reached every
        // later fetch fails as well.
        m_failed = failAfterFetches >= 0 && fetches >= failAfterFetches;
        ++fetches;
        return !m_failed;
    }
    SqliteBoard& b;
    bool m_failed = false;
};

class ScriptedNamer : public ButtonNamer
{
public:
    struct Answer
    {
        bool ok;
        std::string title, hint;
    };
    std::deque<Answer> answers;
    std::vector<std::pair<std::string, std::string>> asked; // the title and hint shown

    // Every call is logged in asked. An empty queue gives false. A not-ok answer is consumed and
    // gives false, and in both cases title and hint are left unchanged.
    bool defineButton(std::string& title, std::string& hint) override
    {
        asked.emplace_back(title, hint);
        if (answers.empty() || !answers.front().ok) {
            if (!answers.empty())
                answers.pop_front();
            return false;
        }
        title = answers.front().title;
        hint = answers.front().hint;
        answers.pop_front();
        return true;
    }
};

class RecordingBuilderView : public ReportBuilderView
{
public:
    void setStatusText(const std::string& text) override { status.push_back(text); }
    void setProgress(int done, int total) override { progress.emplace_back(done, total); }
    void clearProgress() override { ++cleared; }
    std::vector<std::string> status;
    std::vector<std::pair<int, int>> progress;
    int cleared = 0;
};

struct TestUser
{
    std::string name, city, country;
    int32_t timesOn;
    std::string realName;
};

// Users of the board beside the sysop (id 1, no city or country, 10 calls), in id order.
inline const std::vector<TestUser>& TestUsers()
{
    // A function-local static, built once and shared by SetUp and every test that needs the
    // expected users.
    static const std::vector<TestUser> users = {
        {"Ann Archer", "Albany", "USA", 3, "Ann Archer"},
        {"Bob Baker", "Boston", "USA", 5, "Bob \"Bo\" Baker"},
        {"Cy Cole", "Chicago", "Canada", 7, "Cy Cole"},
        {"Di Dunn", "Washington, DC", "USA", 5, "Di Dunn"},
    };
    return users;
}

class ReportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The suite and test names, plus the process id, give each test its own directory. The
        // slash in parameterized test names is replaced so the name stays a single path component.
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_root = fs::temp_directory_path() / ("kv_rep_" + std::to_string(::getpid()) + "_" + name);
        // Clears anything an earlier run left under the same name before the tree is rebuilt.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home" / "data");
        programDir = (m_root / "home").string() + "/";
        dataDir = programDir + "data/";
        boardDir = (m_root / "board").string() + "/";
        iniFile = (m_root / "kelvane.ini").string();
        for (const char* file : {"defs.dat", "usrItemList.dat", "usrListFlds.dat"})
            fs::copy_file(SourceDir() + "/data/" + file, dataDir + file);
        std::vector<std::string> names;
        for (const TestUser& u : TestUsers())
            names.push_back(u.name);
        std::string error;
        ASSERT_TRUE(BoardAdmin::CreateTestBoard(boardDir, names, &error)) << error;
        {
            BoardAdmin admin(boardDir);
            for (const TestUser& t : TestUsers()) {
                TUserRec u;
                ASSERT_TRUE(admin.findUser(t.name, u));
                u.setCity(t.city);
                // The country has no setter of its own here and is written by offset and width.
                u.setTextAt(TUserRec::oCountry, TUserRec::wCountry, t.country);
                u.setTimesOn(t.timesOn);
                u.setRealName(t.realName);
                ASSERT_TRUE(admin.updateUser(u));
            }
            TUserRec sysop;
            ASSERT_TRUE(admin.findUser("Sysop", sysop));
            // The sysop is created by the board itself, so it gets its empty city and country and
            // its 10 calls separately from TestUsers.
            sysop.setCity("");
            sysop.setTextAt(TUserRec::oCountry, TUserRec::wCountry, "");
            sysop.setTimesOn(10);
            ASSERT_TRUE(admin.updateUser(sysop));
        }
        // The board is opened only after the BoardAdmin scope has ended and every edit is saved.
        board = std::make_unique<SqliteBoard>(boardDir);
        ASSERT_TRUE(board->open()) << board->lastErrorText();
        wrapped = std::make_unique<WrappedBoard>(*board);
        logs = std::make_unique<Logs>(programDir, formatter, clock);
        // TUserData is given the wrapper, not the board, so report walks pass through the no-users
        // and failure switches.
        data = std::make_unique<TUserData>(dataDir, *wrapped, dataView, *logs);
        data->BuildFieldTable();
    }

    void TearDown() override
    {
        // Released in reverse dependency order: the builder uses data and wrapped, data uses
        // wrapped, and wrapped refers to board.
        builder.reset();
        data.reset();
        wrapped.reset();
        board.reset();
        fs::remove_all(m_root);
    }

    ReportBuilder& makeBuilder()
    {
        // Any earlier builder is replaced. The callback counts each date list offer into
        // dateListOffers for the tests to check.
        builder = std::make_unique<ReportBuilder>(
            ReportBuilderServices{*data, *wrapped, prompter, chooser, launcher, namer, &view, clock, iniFile,
                                  remembered, [this] { ++dateListOffers; }});
        // FormShow runs before the builder is handed back, so callers get it in the state it has
        // once shown.
        builder->FormShow();
        return *builder;
    }

    ReportResult run(std::vector<std::string> labels, MatchTexts match = {},
                     ReportLayout layout = ReportLayout::List, const std::string& name = "out.txt")
    {
        // The output name is resolved under m_root, beside the home and board directories, not
        // inside data/.
        ReportRequest r{std::move(labels), std::move(match), layout, path(name)};
        return WriteUserReport(*data, *wrapped, r);
    }

    std::string path(const std::string& name) const { return (m_root / name).string(); }
    std::string read(const std::string& name = "out.txt") const { return ReadBytes(path(name)); }

    fs::path m_root;
    std::string programDir, dataDir, boardDir, iniFile;
    // A fixed clock gives the date-based values a known day.
    FixedClock clock{CalendarTime{2026, 12, 6, 10, 5, 9, 0, 0}};
    DateFormatter formatter{"MM/dd/yyyy", "HH:mm:ss"};
    QuietUserDataView dataView;
    std::unique_ptr<SqliteBoard> board;
    std::unique_ptr<WrappedBoard> wrapped;
    std::unique_ptr<Logs> logs;
    std::unique_ptr<TUserData> data;
    ScriptedPrompter prompter;
    ScriptedFileChooser chooser;
    RecordingLauncher launcher;
    ScriptedNamer namer;
    RecordingBuilderView view;
    std::string remembered;
    int dateListOffers = 0;
    std::unique_ptr<ReportBuilder> builder;
};

} // namespace kvtest
