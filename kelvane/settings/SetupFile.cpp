/*
 * Reads and writes the setup profile found in the data directory: board and sysop texts, new-user
 * settings, event sounds, toolbar application slots and the lock password. Every reader first
 * checks that the file is a regular file and returns a fixed fallback when it is not. The password
 * is stored scrambled (each byte raised by 2, wrapping), and IsStorablePassword tries the exact
 * write-and-read trip in a scratch directory before a password is accepted.
 */
#include "kelvane/settings/SetupFile.h"

#include "common/Paths.h"
#include "common/Profile.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "platform/SoundPlayer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

// Seven event names in a fixed order; PlayEventSound reads its key under both SoundPaths and
// SoundsON_OFF.
const char* const SoundEventKeys[7] = {"User Signing On", "User Logged Out",        "New User Logged Out",
                                       "Sysop Page",      "New User Questionnaire", "New Mail",
                                       "No Mail"};

namespace {

constexpr const char* kGeneral = "General";
constexpr const char* kNewUser = "NewUser";
constexpr const char* kToolBar = "ToolBar Applications";
// The lock password used while wcInfo is missing, as stored: "LOCK" raised by 2.
constexpr const char* kDefaultWcInfo = "NQEM";

// True when a value written with the profile writer reads back unchanged.
bool ReadsBackFromProfile(const std::string& value)
{
    std::error_code ec;
    // If no temporary directory is found the check fails, so the password is refused with the
    // read-back reason.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "kelvane-pw-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer in place, giving a fresh directory for each check.
    char* dir = ::mkdtemp(pattern.data());
    if (ec || dir == nullptr)
        return false;
    const std::string file = std::string(dir) + "/check.ini";
    // The default is a single 0x01, which no stored text can equal: IsStorablePassword refuses
    // 0xFF, the only byte scrambled to 0x01.
    const bool same = WriteProfileString(file, "General", "wcInfo", value) &&
                      ReadProfileString(file, "General", "wcInfo", std::string(1, '\x01')) == value;
    ::unlink(file.c_str());
    ::rmdir(dir);
    return same;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ValidButton(int n)
{
    // Buttons are numbered from 1 up to ToolAppCount inclusive.
    return n >= 1 && n <= SetupFile::ToolAppCount;
}

} // namespace

SetupFile::SetupFile(std::string dataDir) : m_dataDir(WithTrailingBackslash(dataDir)) {}

std::string SetupFile::path() const
{
    // The file is looked up again on each call, so one created after construction is found.
    return FindFileNoCase(m_dataDir, FileName);
}

bool SetupFile::exists() const
{
    return IsRegularFile(path());
}

std::string SetupFile::DefaultHomeDir()
{
    const char* home = std::getenv("HOME");
    // With HOME unset the empty string is used before "wc5/".
    return WithTrailingBackslash(std::string(home ? home : "")) + "wc5/";
}

std::string SetupFile::ReadSetupText(const std::string& key) const
{
    struct Entry
    {
        const char* key;
        const char* section;
    };
    static const Entry entries[] = {{"SysopName", kGeneral}, {"BBSName", kGeneral},      {"wcHomeDir", kGeneral},
                                    {"wcInfo", kGeneral},    {"HighlightChar", kNewUser}, {"Profile", kNewUser}};
    const Entry* found = nullptr;
    // Keys match with SameText; the table's own spelling is then used to choose the section and
    // the default.
    for (const auto& e : entries)
        if (SameText(e.key, key))
            found = &e;
    if (!found)
        return {};
    const std::string file = path();
    if (!IsRegularFile(file))
        return " ";
    const std::string k = found->key;
    if (k == "wcInfo")
        return DescrambleText(ReadProfileString(file, kGeneral, k, kDefaultWcInfo));
    std::string def;
    if (k == "SysopName" || k == "BBSName")
        def = "none";
    else if (k == "wcHomeDir")
        def = DefaultHomeDir();
    else if (k == "HighlightChar")
        def = "*";
    else
        def = "New User";
    return ReadProfileString(file, found->section, k, def);
}

bool SetupFile::ReadHighlight() const
{
    const std::string file = path();
    if (!IsRegularFile(file))
        return false;
    return ReadProfileInt(file, kNewUser, "Highlight", 0) != 0;
}

void SetupFile::PlayEventSound(const std::string& eventKey, SoundPlayer& player) const
{
    const std::string file = path();
    if (!IsRegularFile(file))
        return;
    const std::string wave = ReadProfileString(file, "SoundPaths", eventKey, "");
    const bool on = ReadProfileInt(file, "SoundsON_OFF", eventKey, 0) != 0;
    // Both the on flag and an existing wave file are needed; either missing plays nothing.
    if (on && IsRegularFile(wave))
        player.play(wave);
}

SetupFile::ToolApp SetupFile::ReadToolApp(int n) const
{
    ToolApp app;
    if (!ValidButton(n))
        return app;
    const std::string file = path();
    if (IsRegularFile(file)) {
        app.path = ReadProfileString(file, kToolBar, "App" + std::to_string(n), "");
        app.params = ReadProfileString(file, kToolBar, "Params" + std::to_string(n), "");
    }
    // Checked even when the setup file is missing, so the path is then empty and exists is false.
    app.exists = IsRegularFile(app.path);
    if (app.exists)
        app.hint = BaseName(app.path);
    return app;
}

SetupFile::ToolApp SetupFile::SetToolApp(int n, const std::string& programPath) const
{
    ToolApp app;
    // A path too long for the file is refused without writing anything.
    if (!ValidButton(n) || programPath.size() > MaxValueLength)
        return app;
    const std::string file = path();
    // One rewrite: a crash between two would leave the new program with the old one's parameters.
    app.stored = WriteProfileStrings(file, {{kToolBar, "App" + std::to_string(n), programPath},
                                            {kToolBar, "Params" + std::to_string(n), ""}});
    app.path = programPath;
    app.exists = IsRegularFile(programPath);
    if (app.exists)
        app.hint = BaseName(programPath);
    return app;
}

bool SetupFile::ClearToolApp(int n) const
{
    if (!ValidButton(n))
        return false;
    const std::string file = path();
    WriteProfileStrings(
        file, {{kToolBar, "App" + std::to_string(n), ""}, {kToolBar, "Params" + std::to_string(n), ""}});
    // The write result is ignored; the return only says whether the blank icon file exists.
    return IsRegularFile(FindFileNoCase(m_dataDir, BlankIconName));
}

std::vector<SetupFile::ToolApp> SetupFile::LoadToolApps() const
{
    std::vector<ToolApp> apps;
    // Index n-1 holds button n.
    for (int n = 1; n <= ToolAppCount; ++n)
        apps.push_back(ReadToolApp(n));
    return apps;
}

std::string SetupFile::FallbackIconPath() const
{
    const std::string icon = FindFileNoCase(m_dataDir, FallbackIconName);
    return IsRegularFile(icon) ? icon : std::string();
}

bool SetupFile::WriteKelvaneCfg(const std::string& wcHomeDir, const std::string& programDir)
{
    // The file holds one line: the program directory with a trailing separator.
    return WriteTextLines(WithTrailingBackslash(wcHomeDir) + KelvaneCfgName, {WithTrailingBackslash(programDir)});
}

std::string SetupFile::ScrambleText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(static_cast<unsigned char>(c) + 2);
    return out;
}

std::string SetupFile::DescrambleText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(static_cast<unsigned char>(c) - 2);
    return out;
}

bool SetupFile::IsStorablePassword(std::string_view password, std::string& reason)
{
    // The deciding test is the trip itself: the scrambled text goes through the profile writer
    // into a scratch file and back through the reader. The checks before it only find the
    // clearest reason to give.
    for (char c : password) {
        const auto u = static_cast<unsigned char>(c);
        // Adding 2 would wrap these to 0x00 and 0x01.
        if (u == 0xFE || u == 0xFF) {
            reason = "A password may not hold the characters \xFE or \xFF.";
            return false;
        }
    }
    const std::string stored = ScrambleText(password);
    // A blank scrambles to '"' and '%' to a single quote, so " abc " becomes a text opening and
    // closing with '"'; password.front() names the character typed.
    if (stored.size() >= 2 && (stored.front() == '"' || stored.front() == '\'') && stored.back() == stored.front()) {
        reason = password.front() == ' ' ? "A password may not begin and end with a blank."
                                         : "A password may not begin and end with the character " +
                                               std::string(1, password.front()) + ".";
        return false;
    }
    // Checked on the scrambled text, which has the same length as the password.
    if (stored.size() > MaxValueLength) {
        reason = "This password is too long to be kept in the setup file.";
        return false;
    }
    if (!ReadsBackFromProfile(stored)) {
        reason = "This password could not be read back from the setup file: it may not begin or end "
                 "with a tab, a line break or another control character.";
        return false;
    }
    reason.clear();
    return true;
}
