/*
 * Gives the board tests a temporary directory that removes itself, plus two ways to run the built
 * wcctl. RunWcctlBinary goes through the shell and waits, capturing stdout and stderr in files
 * under a scratch directory. StartWcctlBinary forks and execs the binary directly and returns at
 * once, so the caller must reap the child with waitpid. WcctlBinary takes the executable from
 * KV_BIN_DIR, then from a path fixed at build time, then from a relative default.
 */
#pragma once
// Shared pieces of the board tests: a temporary directory and running the built wcctl.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "wcsrv-test-XXXXXX").string();
        // mkdtemp replaces the six X's in place. If it fails, m_path stays empty and path()
        // returns an empty string.
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when the directory is already
        // gone or was never made.
        std::filesystem::remove_all(m_path, ec);
    }
    // Copying is deleted so that two objects can never remove the same directory.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The built wcctl: in KV_BIN_DIR when that is set, else where the build put it.
inline std::string WcctlBinary()
{
    const char* dir = std::getenv("KV_BIN_DIR");
    if (dir && *dir)
        return std::string(dir) + "/wcctl";
#ifdef KV_WCCTL_PATH
    return KV_WCCTL_PATH;
#else
    return "bin/wcctl";
#endif
}

inline std::string SlurpFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

struct RunResult
{
    int code = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuote(const std::string& arg)
{
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the built wcctl with the arguments and waits for it.
inline RunResult RunWcctlBinary(const std::vector<std::string>& args, const std::string& scratchDir)
{
    std::string cmd = ShellQuote(WcctlBinary());
    for (const std::string& a : args)
        cmd += " " + ShellQuote(a);
    const std::string outFile = scratchDir + "/wcctl.out";
    const std::string errFile = scratchDir + "/wcctl.err";
    // Output goes to fixed file names in the scratch directory, so each run overwrites the
    // previous run's files there.
    cmd += " >" + ShellQuote(outFile) + " 2>" + ShellQuote(errFile);
    const int status = std::system(cmd.c_str());
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = SlurpFile(outFile);
    r.err = SlurpFile(errFile);
    return r;
}

// Starts the built wcctl without waiting; returns its process id.
inline pid_t StartWcctlBinary(const std::vector<std::string>& args)
{
    const std::string bin = WcctlBinary();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(bin.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // The child's stdout is sent to /dev/null so wcctl's output does not mix into the test
        // log. Stderr is left as it is.
        if (!freopen("/dev/null", "w", stdout)) {
        }
        execv(bin.c_str(), argv.data());
        // This is reached only when execv fails. _exit(127) ends the child at once, so the forked
        // copy of the test never goes on running.
        _exit(127);
    }
    return pid;
}
