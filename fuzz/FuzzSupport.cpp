/*
 * Gives the fuzz targets one scratch directory per process, made on first use and removed at
 * normal exit, plus helpers that empty sub-directories and read and write whole files. SplitParts
 * cuts an input into a fixed number of parts, and Fail aborts so the fuzzer records a crash.
 * FixedBoard answers from five made-up users. Its name lookup, first-user and next-user calls all
 * go through GetUserById, which sets the m_error that LastError reports. The cursor it hands back
 * is the id of the user just returned.
 */
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace kvfuzz {

namespace fs = std::filesystem;

namespace {

// Owns the scratch directory: it is made from a template and removed, with everything below it,
// when destroyed.
struct Scratch
{
    std::string dir;
    Scratch()
    {
        const char* tmp = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kv_fuzz_XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so it needs the string's writable buffer.
        if (!::mkdtemp(pattern.data()))
            Fail("cannot make the scratch directory");
        dir = pattern + "/";
    }
    ~Scratch()
    {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of a destructor at
        // exit.
        fs::remove_all(dir, ec);
    }
};

} // namespace

const std::string& ScratchDir()
{
    // A function-local static is made on the first call and destroyed after main returns. An abort
    // through Fail skips that, so the directory stays.
    static Scratch scratch;
    return scratch.dir;
}

std::string FreshDir(const std::string& name)
{
    const std::string dir = ScratchDir() + name + "/";
    std::error_code ec;
    fs::remove_all(dir, ec);
    // create_directories clears ec on success, so only its own failure reaches the check.
    fs::create_directories(dir, ec);
    if (ec)
        Fail("cannot make " + dir);
    return dir;
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Fails also when the file could not be opened, since writing to an unopened stream sets its
    // error state.
    if (!out)
        Fail("cannot write " + path);
}

std::string ReadFile(const std::string& path)
{
    // With no check on opening, a missing file comes back as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string SourceDataDir()
{
    return KV_FUZZ_SOURCE_DIR "/data/";
}

std::string_view AsText(const uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

std::vector<std::string_view> SplitParts(std::string_view text, std::size_t maxParts)
{
    std::vector<std::string_view> parts;
    constexpr std::string_view separator = "\n%%\n";
    // There are at most maxParts-1 cuts, so any later separators stay inside the last part. For
    // "a\n%%\nb" with 3 parts, the result is {"a\n", "b", ""}. The views point into text.
    while (parts.size() + 1 < maxParts) {
        const auto at = text.find(separator);
        if (at == std::string_view::npos)
            break;
        // at + 1 keeps the newline that ends the part.
        parts.push_back(text.substr(0, at + 1));
        text.remove_prefix(at + separator.size());
    }
    parts.push_back(text);
    while (parts.size() < maxParts)
        parts.emplace_back();
    return parts;
}

void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

// ---- FixedBoard ----

TUserRec FixedBoard::User(uint32_t id)
{
    static const char* const names[] = {"User One", "User Two", "User Three", "User Four", "User Five"};
    TUserRec user;
    user.setId(id);
    // The id is reduced modulo UserCount, so id 6 gives "User One". Id 0 wraps as an unsigned
    // value and also gives "User One".
    user.setName(names[(id - 1) % UserCount]);
    return user;
}

bool FixedBoard::GetNodeInfo(int32_t node, TWildcatNodeInfo&)
{
    m_error = node >= 1 && node <= 10 ? ServerError::None : ServerError::NotFound;
    return m_error == ServerError::None;
}

bool FixedBoard::GetUserById(uint32_t id, TUserRec& user, int32_t& cursor)
{
    // Rejecting ids past 5 is what ends GetNextUser's walk after the fifth user.
    if (id < 1 || id > UserCount) {
        m_error = ServerError::NotFound;
        return false;
    }
    user = User(id);
    cursor = static_cast<int32_t>(id);
    m_error = ServerError::None;
    return true;
}

bool FixedBoard::GetUserByName(const std::string& name, TUserRec& user, int32_t& cursor)
{
    for (uint32_t id = 1; id <= UserCount; ++id)
        if (User(id).name() == name)
            return GetUserById(id, user, cursor);
    m_error = ServerError::NotFound;
    return false;
}

bool FixedBoard::GetFirstUser(int32_t, TUserRec& user, int32_t& cursor)
{
    return GetUserById(1, user, cursor);
}

bool FixedBoard::GetNextUser(int32_t index, TUserRec& user, int32_t& cursor)
{
    // A cursor of -1 means no user has been returned yet.
    if (cursor == -1)
        return GetFirstUser(index, user, cursor);
    return GetUserById(static_cast<uint32_t>(cursor) + 1, user, cursor);
}

bool FixedBoard::LookupName(const std::string& name, TUserRec& user)
{
    int32_t cursor = -1;
    return GetUserByName(name, user, cursor);
}

} // namespace kvfuzz
