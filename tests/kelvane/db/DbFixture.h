/*
 * Builds, for each test, a throwaway Kelvane home under the system temp directory, with a board
 * created beside it holding three named users, and a TUserData wired to that board, a recording
 * view and logs. SetUp makes the directories and copies the shipped definition files from the
 * source tree. It then creates and opens the board, and constructs Logs and then TUserData, which
 * is handed the board, view and logs, so all three must exist first. TearDown releases TUserData
 * before the board, then deletes the whole tree. The read and write helpers work on the raw
 * fixed-size record files directly, so tests can prepare or inspect data as another program would,
 * and compare the result with what TUserData reports.
 */
#pragma once
// A Kelvane home in a temporary directory (program directory, data/ with the shipped defs.dat
// and usrItemList.dat), a real board with three users beside it, a view that records what
// the operations show, and logs with a fixed clock.

#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "common/RecordFile.h"
#include "kelvane/db/Logs.h"
#include "kelvane/db/UserData.h"
#include "kelvane/db/UserDataView.h"
#include "wcsrv/BoardAdmin.h"
#include "wcsrv/SqliteBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace kvtest {

namespace fs = std::filesystem;

// Test double that appends each call's argument to a public member instead of showing anything, so
// a test can compare the whole sequence afterwards; only setCaption overwrites, keeping the latest
// caption.
class RecordingView : public UserDataView
{
public:
    void setStatusText(const std::string& text) override { status.push_back(text); }
    // The step is stored before onProgress runs, so the hook receives a count that already
    // includes it: the first call passes 1, the third passes 3.
    void setProgress(int pos, int max) override
    {
        progress.emplace_back(pos, max);
        if (onProgress)
            onProgress(static_cast<int>(progress.size()));
    }
    void clearProgress() override { ++progressCleared; }
    void showWarning(const std::string& text) override { warnings.push_back(text); }
    void addCallerListEntry(const std::string& text) override { callers.push_back(text); }
    void beep() override { ++beeps; }
    void setCaption(const std::string& text) override { caption = text; }

    std::vector<std::string> status, warnings, callers;
    std::vector<std::pair<int, int>> progress;
    int progressCleared = 0;
    int beeps = 0;
    std::string caption;
    // Called with the number of progress steps so far (to fail the board mid-way, say).
    std::function<void(int)> onProgress;
};

// KV_SOURCE_DIR in the environment overrides the compile-time default, so the tests can find the
// shipped data files when run from elsewhere.
inline std::string SourceDir()
{
    const char* dir = std::getenv("KV_SOURCE_DIR");
    return dir ? dir : KV_SOURCE_DIR_DEFAULT;
}

// Returns the whole file as bytes; a file that cannot be opened yields an empty string, because
// the failed stream inserts nothing.
inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binary mode with truncation, so the file ends up holding exactly these bytes with no newline
// translation.
inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class DbFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test names plus the process id keep each test's tree apart; '/' from
        // parameterised names is replaced so it cannot add a directory level.
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_root = fs::temp_directory_path() / ("kv_db_" + std::to_string(::getpid()) + "_" + name);
        // Clears any tree left by an earlier aborted run with the same pid and name before
        // recreating it.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home" / "data");
        // programDir and dataDir end in '/' because paths are built by plain concatenation, e.g.
        // path("pl_usr.dat") is dataDir + "pl_usr.dat".
        programDir = (m_root / "home").string() + "/";
        dataDir = programDir + "data/";
        boardDir = (m_root / "board").string();
        for (const char* name : {"defs.dat", "usrItemList.dat"})
            fs::copy_file(SourceDir() + "/data/" + name, dataDir + name);
        std::string error;
        // A fatal assertion in SetUp skips the test body; the created users are later found by
        // name through userId.
        ASSERT_TRUE(BoardAdmin::CreateTestBoard(boardDir, {"Ann Archer", "Bob Baker", "Cy Cole"}, &error)) << error;
        board = std::make_unique<SqliteBoard>(boardDir);
        ASSERT_TRUE(board->open()) << board->lastErrorText();
        // Logs writes under programDir, where errorLog reads ERROR.LOG, and uses the fixed clock
        // and formatter, so logged text can be compared exactly.
        logs = std::make_unique<Logs>(programDir, formatter, clock);
        data = std::make_unique<TUserData>(dataDir, *board, view, *logs);
    }

    void TearDown() override
    {
        // TUserData goes first, since it was handed the board that is released next.
        data.reset();
        board.reset();
        fs::remove_all(m_root);
    }

    uint32_t userId(const std::string& name)
    {
        TUserRec user;
        int32_t cursor = -1;
        // On failure the name is reported and the id of the unfilled record is returned.
        EXPECT_TRUE(board->GetUserByName(name, user, cursor)) << name;
        return user.Id();
    }

    bool deleteUser(uint32_t id)
    {
        TUserRec user;
        int32_t cursor = -1;
        // The record is fetched first because DeleteOtherUser takes the record itself; false if
        // either step fails.
        return board->GetUserById(id, user, cursor) && board->DeleteOtherUser(user);
    }

    std::string path(const std::string& name) const { return dataDir + name; }

    // Writes records straight into a data file, as another program would.
    template <typename Rec> void writeRecords(const std::string& name, const std::vector<Rec>& records)
    {
        // Records are concatenated with no header, so the file holds records.size() * Rec::Size
        // bytes.
        std::string bytes;
        for (const auto& r : records)
            bytes.append(reinterpret_cast<const char*>(r.data()), Rec::Size);
        WriteBytes(path(name), bytes);
    }

    template <typename Rec> std::vector<Rec> readRecords(const std::string& name)
    {
        std::vector<Rec> out;
        RecordFile file(path(name), Rec::Size);
        // RecordFile numbers records from 1, so the loop runs from 1 to count() inclusive.
        for (int i = 1; i <= file.count(); ++i) {
            Rec r;
            EXPECT_TRUE(file.read(i, r.data()));
            out.push_back(r);
        }
        return out;
    }

    static TExtraUserRec Extra(int32_t exID, int32_t userId, const std::string& comment = {})
    {
        // Only the number, user id and first comment are set; every other field keeps the default
        // record's value.
        TExtraUserRec r;
        r.setExID(exID);
        r.setUserId(userId);
        r.setComment(1, comment);
        return r;
    }

    static TLastCallerRec Caller(int32_t position, int32_t userId, const std::string& speed = "28800")
    {
        TLastCallerRec r;
        r.setPosition(position);
        r.setUserId(userId);
        r.setSpeed(speed);
        return r;
    }

    // FindExtraRecord gives, for each id, the first record with it in pl_usr.dat as a scan
    // from the start finds it (or nothing).
    void expectFindAgreesWithAScan(const std::vector<int32_t>& ids)
    {
        // Reading the file raw, past TUserData, makes the expected answer independent of any index
        // FindExtraRecord keeps.
        const auto records = readRecords<TExtraUserRec>("pl_usr.dat");
        for (const int32_t id : ids) {
            const auto first =
                std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.userId() == id; });
            TExtraUserRec found;
            // Fatal here so a wrong found/not-found answer stops before comparing bytes of a
            // record that was not returned.
            ASSERT_EQ(data->FindExtraRecord(found, id), first != records.end()) << id;
            if (first != records.end()) {
                EXPECT_EQ(found.bytes, first->bytes) << id;
            }
        }
    }

    // ERROR.LOG lives in the program directory, not in data/.
    std::string errorLog() const { return ReadBytes(programDir + "ERROR.LOG"); }

    fs::path m_root;
    std::string programDir, dataDir, boardDir;
    // A fixed time makes every logged timestamp the same on each run.
    FixedClock clock{CalendarTime{2026, 12, 6, 10, 5, 9, 0, 0}};
    DateFormatter formatter{"dd/MM/yyyy", "HH:mm:ss"};
    RecordingView view;
    std::unique_ptr<SqliteBoard> board;
    std::unique_ptr<Logs> logs;
    std::unique_ptr<TUserData> data;
};

} // namespace kvtest
