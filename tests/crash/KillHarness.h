#pragma once
// The kill harness: a child process writes in a loop and is killed with SIGKILL after a random
// time, again and again; the test then looks at what the writer left on disk.
//
// KV_KILL_ROUNDS=N sets the kills per test (the long form); each test has its own short form.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace kvkill {

inline int Rounds(int shortForm)
{
    const char* v = std::getenv("KV_KILL_ROUNDS");
    return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : shortForm;
}

class KillFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // In memory where there is such a file system: flushes cost nothing there, so the
        // writer does many more updates per round and kills land inside more of them.
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        dir = base / ("kv_kill_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        rng.seed(std::random_device{}());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Starts body in a child, lets it run for a random time up to maxMicros and kills it.
    // False when the child ended on its own (it must not).
    bool runAndKill(const std::function<void()>& body, int maxMicros)
    {
        const pid_t pid = ::fork();
        if (pid < 0)
            return false; // never kill(-1, …): that would reach every process
        if (pid == 0) {
            body();
            ::_exit(3);
        }
        ::usleep(std::uniform_int_distribution<int>(0, maxMicros)(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    std::filesystem::path dir;
    std::mt19937 rng;
};

} // namespace kvkill
