// Whole-file replacement through a temporary file: no temporary file stays behind, with or
// without unnamed files, and stale ones of dead writers are swept.
#include "common/AtomicFile.h"
#include "common/Profile.h"
#include "common/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Holds the file names of the directory's direct entries, so that any leftover temporary file
// shows up when the sets are compared.
std::set<std::string> Names(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A process id that ran and is gone.
pid_t DeadPid()
{
    // The child exits at once and is reaped here, so the returned id belongs to a process that has
    // ended.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// The parameter true disables unnamed temporary files, forcing the named fallback.
class AtomicFile : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // The process id, the parameter and the test name keep each instance and each parallel run
        // in its own directory.
        m_dir = fs::temp_directory_path() / ("kv_atomic_" + std::to_string(::getpid()) + "_" +
                                             std::to_string(GetParam()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        SetUnnamedTempFilesDisabled(GetParam());
    }
    void TearDown() override
    {
        // Resets the setting so that later tests start with unnamed files allowed again.
        SetUnnamedTempFilesDisabled(false);
        fs::remove_all(m_dir);
    }
    fs::path m_dir;
};

TEST_P(AtomicFile, CommitReplacesTheFileAndLeavesNothingElse)
{
    const fs::path target = m_dir / "kelvane.ini";
    { std::ofstream(target) << "old"; }
    {
        AtomicFileWriter w;
        ASSERT_TRUE(w.open(TempPathFor(target.string())));
        EXPECT_EQ(w.unnamed(), !GetParam());
        // An unnamed temporary file adds no directory entry. The named fallback adds one, making
        // two names while the write is open.
        EXPECT_EQ(Names(m_dir).size(), GetParam() ? 2u : 1u) << "only a named fallback shows while written";
        ASSERT_TRUE(w.writeAll("new contents"));
        ASSERT_TRUE(w.commit(target.string()));
    }
    EXPECT_EQ(ReadAll(target), "new contents");
    EXPECT_EQ(Names(m_dir), std::set<std::string>{"kelvane.ini"});

    // Through the profile writer and the text writer the mode of the old file stays.
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(WriteProfileString(target.string(), "Window", "Top", "5"));
    ASSERT_TRUE(WriteFileAtomic((m_dir / "notes.nts").string(), "x"));
    struct stat st{};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file-type bits, so that only the permission bits are compared.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Names(m_dir), (std::set<std::string>{"kelvane.ini", "notes.nts"}));
}

TEST_P(AtomicFile, AnAbandonedWriteLeavesTheTargetAndNoTemporaryFile)
{
    const fs::path target = m_dir / "pl_last.all";
    { std::ofstream(target) << "old"; }
    {
        AtomicFileWriter w;
        ASSERT_TRUE(w.open((m_dir / "pl_temp.Atp").string()));
        ASSERT_TRUE(w.writeAll("half"));
        // destroyed without commit, as when the write fails
    }
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(Names(m_dir), std::set<std::string>{"pl_last.all"});
}

TEST_P(AtomicFile, CommitIfAbsentNeverReplacesAFile)
{
    const fs::path target = m_dir / "defs.dat";
    for (const char* contents : {"first", "second"}) {
        AtomicFileWriter w;
        ASSERT_TRUE(w.open(TempPathFor(target.string())));
        ASSERT_TRUE(w.writeAll(contents));
        // Only the first pass may commit. On the second, defs.dat already exists, so
        // commitIfAbsent returns false and "first" stays.
        EXPECT_EQ(w.commitIfAbsent(target.string()), std::string(contents) == "first");
    }
    EXPECT_EQ(ReadAll(target), "first");
    EXPECT_EQ(Names(m_dir), std::set<std::string>{"defs.dat"});
}

INSTANTIATE_TEST_SUITE_P(NamedAndUnnamed, AtomicFile, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "NamedFallback" : "Unnamed"; });

TEST(StaleTempFiles, OnlyOurNamesThatNoWriterHoldsAreRemoved)
{
    const fs::path dir = fs::temp_directory_path() / ("kv_stale_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string dead = std::to_string(DeadPid());
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    // These follow the swept pattern: a leading dot, the file name, ".tmp-", a pid that has ended,
    // and a counter.
    const std::set<std::string> removed = {".kelvane.ini.tmp-" + dead + "-0", ".pl_last.all.tmp-" + dead + "-17"};
    const std::set<std::string> kept = {
        ".kelvane.ini.tmp-" + self + "-3",   // this process is writing it
        ".kelvane.ini.tmp-" + parent + "-3", // a writer at work: it holds the lock
        "kelvane.ini.tmp-" + dead + "-1",    // not our naming: no leading dot
        ".kelvane.ini.tmp-" + dead,          // no counter
        ".kelvane.ini.tmp-x" + dead + "-1",  // not a number
        ".tmp-" + dead + "-1",               // no file name
        "kelvane.ini",
    };
    for (const auto& n : removed)
        std::ofstream(dir / n) << "x";
    for (const auto& n : kept)
        std::ofstream(dir / n) << "x";
    // A directory with a matching name is kept because only files are swept.
    fs::create_directory(dir / (".dir.tmp-" + dead + "-2")); // not a file
    // The lock taken here stands for a live writer, so the parent's name must survive even though
    // it matches the pattern.
    const int held = ::open((dir / (".kelvane.ini.tmp-" + parent + "-3")).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    // Exactly the two names in the removed set are deleted.
    EXPECT_EQ(RemoveStaleTempFiles(dir.string()), 2);
    std::set<std::string> expected = kept;
    expected.insert(".dir.tmp-" + dead + "-2");
    EXPECT_EQ(Names(dir), expected);
    ::close(held);
    fs::remove_all(dir);
}

TEST(StaleTempFiles, TheFirstWriteIntoADirectorySweepsIt)
{
    const fs::path dir = fs::temp_directory_path() / ("kv_sweep_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The leftover belongs to an ended pid, so the profile write's sweep of the directory must
    // delete it.
    const std::string stale = ".kelvane.ini.tmp-" + std::to_string(DeadPid()) + "-4";
    std::ofstream(dir / stale) << "left by a killed writer";
    ASSERT_TRUE(WriteProfileString((dir / "kelvane.ini").string(), "Window", "Top", "1"));
    EXPECT_EQ(Names(dir), std::set<std::string>{"kelvane.ini"});
    fs::remove_all(dir);
}

} // namespace
