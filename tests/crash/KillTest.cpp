// Kill tests: a child process writes in a loop and is killed with SIGKILL at a random moment,
// again and again. After each kill the files must be whole: every record wholly old or wholly
// new, no temporary file left behind.
//
// The short form runs under ctest. By hand:
//   KV_KILL_ROUNDS=1000 build/tests/crash_tests       the long form (1,000 kills per test)
//   KV_KILL_UNJOURNALED=1 build/tests/crash_tests --gtest_filter='RecordKills*'
//                                                     the same kills on plain pwrite updates:
//                                                     shows the torn records the journal prevents
#include "common/AtomicFile.h"
#include "common/FileIo.h"
#include "common/Profile.h"
#include "common/RecordFile.h"
#include "common/UpdateJournal.h"
#include "tests/crash/KillHarness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using kvkill::KillFixture;
using kvkill::Rounds;

// ---- records updated in place ----

constexpr std::size_t RecordSize = 636; // as pl_usr.dat: many records straddle a page boundary
constexpr int Records = 40;

// A record is eight-byte units (record number, generation) repeated; a torn one mixes two.
std::vector<uint8_t> MakeRecord(int number, uint32_t generation)
{
    std::vector<uint8_t> r(RecordSize);
    for (std::size_t at = 0; at + 8 <= RecordSize; at += 8) {
        SetInt32(r.data(), at, number);
        SetUInt32(r.data(), at + 4, generation);
    }
    return r;
}

// The record's generation, or -1 when it is torn or not the record of that number.
int64_t Generation(const uint8_t* r, int number)
{
    const uint32_t g = GetUInt32(r, 4);
    for (std::size_t at = 0; at + 8 <= RecordSize; at += 8) {
        if (GetInt32(r, at) != number || GetUInt32(r, at + 4) != g)
            return -1;
    }
    return g;
}

using RecordKills = KillFixture;

TEST_F(RecordKills, EveryRecordIsWhollyOldOrWhollyNewAfterEachKill)
{
    const std::string path = (dir / "pl_usr.dat").string();
    const RecordFile file(path, RecordSize);
    for (int n = 1; n <= Records; ++n)
        ASSERT_TRUE(file.append(MakeRecord(n, 0).data()));
    const bool unjournaled = std::getenv("KV_KILL_UNJOURNALED") != nullptr;

    std::vector<int64_t> known(Records + 1, 0);
    const int rounds = Rounds(100);
    int tornOnDisk = 0, rolledBack = 0, updates = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool killed = runAndKill(
            [&] {
                std::mt19937 own(static_cast<unsigned>(::getpid()));
                std::vector<uint8_t> r(RecordSize);
                for (;;) {
                    const int n = std::uniform_int_distribution<int>(1, Records)(own);
                    if (!file.read(n, r.data()))
                        ::_exit(4);
                    const int64_t g = Generation(r.data(), n);
                    if (g < 0)
                        ::_exit(5); // a torn record seen by the next writer
                    const auto next = MakeRecord(n, static_cast<uint32_t>(g + 1));
                    if (unjournaled) {
                        UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
                        WriteFullAt(fd.get(), next.data(), RecordSize,
                                    static_cast<int64_t>((n - 1) * RecordSize));
                    } else if (!file.write(n, next.data())) {
                        ::_exit(6);
                    }
                }
            },
            20000);
        ASSERT_TRUE(killed) << "the writer stopped on its own in round " << round;

        // As the file lies on disk after the kill, before anyone recovers it.
        std::vector<uint8_t> raw(RecordSize * Records);
        {
            UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
            ASSERT_TRUE(ReadFullAt(fd.get(), raw.data(), raw.size(), 0));
        }
        for (int n = 1; n <= Records; ++n) {
            if (Generation(raw.data() + (n - 1) * RecordSize, n) < 0) {
                ++tornOnDisk;
                break;
            }
        }
        if (fs::exists(UpdateJournalPath(path)))
            ++rolledBack;

        std::vector<uint8_t> all;
        ASSERT_TRUE(file.readAll(all)); // the next reader recovers
        ASSERT_EQ(all.size(), RecordSize * Records);
        for (int n = 1; n <= Records; ++n) {
            const int64_t g = Generation(all.data() + (n - 1) * RecordSize, n);
            ASSERT_GE(g, 0) << "record " << n << " torn after kill " << round + 1;
            ASSERT_GE(g, known[static_cast<std::size_t>(n)]) << "record " << n << " lost a finished update";
            updates += static_cast<int>(g - known[static_cast<std::size_t>(n)]);
            known[static_cast<std::size_t>(n)] = g;
        }
        ASSERT_FALSE(fs::exists(UpdateJournalPath(path)));
    }
    std::printf(
        "[ figures  ] %d kills, %d updates finished, %d kills inside an update (journal rolled back), "
        "%d kills left a torn record on disk before recovery, 0 torn after\n",
        rounds, updates, rolledBack, tornOnDisk);
}

// ---- whole-file rewrites ----

class ProfileWriterKills : public KillFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ProfileWriterKills, NoTemporaryFileOutlivesTheWriters)
{
    const bool named = GetParam();
    const std::string ini = (dir / "kelvane.ini").string();
    ASSERT_TRUE(WriteProfileString(ini, "Window", "Top", "0"));
    const int rounds = Rounds(100);
    int leftBehind = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool killed = runAndKill(
            [&] {
                SetUnnamedTempFilesDisabled(named);
                for (int i = 1;; ++i) {
                    if (!WriteProfileString(ini, "Window", "Top", std::to_string(i)) ||
                        !WriteProfileString(ini, "Settings", "Padding",
                                            std::string(static_cast<std::size_t>(i % 5000), 'p')))
                        ::_exit(4);
                }
            },
            20000);
        ASSERT_TRUE(killed);
        const auto names = [&] {
            std::set<std::string> s;
            for (const auto& e : fs::directory_iterator(dir))
                s.insert(e.path().filename().string());
            return s;
        }();
        ASSERT_TRUE(names.count("kelvane.ini")) << "the file itself vanished in round " << round;
        // The killed writer may leave its one temporary file (with unnamed files only when
        // killed in the instant between its link and the rename); the next writer removes it.
        ASSERT_LE(names.size(), 2u);
        leftBehind += static_cast<int>(names.size() - 1);
        EXPECT_NE(ReadProfileString(ini, "Window", "Top", ""), "") << "round " << round;
    }
    // The next program to write into the directory sweeps what a killed writer left.
    const pid_t pid = ::fork();

    if (pid == 0) {
        SetUnnamedTempFilesDisabled(named);
        ::_exit(WriteProfileString(ini, "Window", "Top", "1") ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files.push_back(e.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"kelvane.ini"});
    std::printf("[ figures  ] %d kills of the profile writer (%s temporary files): %d left one behind, "
                "0 after the next writer\n",
                rounds, named ? "named" : "unnamed", leftBehind);
}

INSTANTIATE_TEST_SUITE_P(Temporaries, ProfileWriterKills, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Named" : "Unnamed"; });

} // namespace
