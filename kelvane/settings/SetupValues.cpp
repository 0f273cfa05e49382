/*
 * Moves the Setup dialog's values between plsetup.cfg and SetupValues through the profile
 * functions, one section per group: General, NewUser, Logon, the two sound sections and the
 * toolbar applications. setSoundKeys must run before load, because load fills only the sound rows
 * already in the table, and save writes exactly the rows present. save checks the password and
 * every value's length before its first write.
 */
#include "kelvane/settings/SetupValues.h"

#include "common/Profile.h"
#include "common/Text.h"
#include "kelvane/settings/SetupFile.h"

namespace {
// The section names are shared by load and save, so both address the same keys.
constexpr const char* kGeneral = "General";
constexpr const char* kNewUser = "NewUser";
constexpr const char* kLogon = "Logon";
constexpr const char* kSoundPaths = "SoundPaths";
constexpr const char* kSoundsOnOff = "SoundsON_OFF";
constexpr const char* kToolBar = "ToolBar Applications";

// Gives each Entry in save its own std::string built from the trimmed text.
std::string Trimmed(const std::string& text)
{
    return std::string(TrimBlanks(text));
}
} // namespace

void SetupValues::setSoundKeys(const std::vector<std::string>& keys)
{
    sounds.clear();
    for (const std::string& key : keys) {
        // Keys past the seventh are dropped: with eight lines in Sounds.dat, only the first seven
        // get a row. Duplicate keys are kept as separate rows.
        if (static_cast<int>(sounds.size()) == MaxSounds)
            break;
        sounds.push_back({key, {}, false});
    }
}

void SetupValues::load(const SetupFile& file, const std::string& sysopDefault, const std::string& bbsDefault)
{
    const std::string path = file.path();
    sysopName = ReadProfileString(path, kGeneral, "SysopName", sysopDefault);
    bbsName = ReadProfileString(path, kGeneral, "BBSName", bbsDefault);
    wcHomeDir = ReadProfileString(path, kGeneral, "wcHomeDir", SetupFile::DefaultHomeDir());
    // The stored password, or the fixed default while the key is missing.
    password = file.exists() ? file.ReadSetupText("wcInfo") : std::string();
    highlight = ReadProfileInt(path, kNewUser, "Highlight", 0) != 0;
    highlightChar = ReadProfileString(path, kNewUser, "HighlightChar", "*");
    profile = ReadProfileString(path, kNewUser, "Profile", "New User");
    normalProcedure = ReadProfileInt(path, kLogon, "NormalProcedure", 1) != 0;
    // Only keys set by setSoundKeys are read; with an empty table, no sound entry is read at all.
    for (Sound& s : sounds) {
        s.path = ReadProfileString(path, kSoundPaths, s.key, "");
        s.on = ReadProfileInt(path, kSoundsOnOff, s.key, 0) != 0;
    }
    // n counts from 1 for the key names (App1 .. App12, Params1 .. Params12), while apps is
    // indexed from 0, so App3 lands in apps[2].
    for (int n = 1; n <= AppCount; ++n) {
        App& a = apps[static_cast<std::size_t>(n - 1)];
        a.path = ReadProfileString(path, kToolBar, "App" + IntText(n), "");
        a.params = ReadProfileString(path, kToolBar, "Params" + IntText(n), "");
    }
}

bool SetupValues::save(const SetupFile& file, std::string& error) const
{
    // The password is checked first, so one that cannot be kept stops the save before any entry is
    // built or written.
    if (!SetupFile::IsStorablePassword(password, error))
        return false;
    const std::string path = file.path();
    struct Entry
    {
        const char* section;
        std::string key;
        std::string value;
    };
    // All entries are gathered before anything is written, so the length check below covers every
    // value.
    std::vector<Entry> entries = {
        {kGeneral, "SysopName", Trimmed(sysopName)},
        {kGeneral, "BBSName", Trimmed(bbsName)},
        {kGeneral, "wcHomeDir", Trimmed(wcHomeDir)},
        // Scrambled before the trimming: a scrambled blank is no longer a blank.
        {kGeneral, "wcInfo", Trimmed(SetupFile::ScrambleText(password))},
        {kNewUser, "Highlight", highlight ? "1" : "0"},
        {kNewUser, "HighlightChar", Trimmed(highlightChar)},
        {kNewUser, "Profile", Trimmed(profile)},
        {kLogon, "NormalProcedure", normalProcedure ? "1" : "0"},
    };
    for (const Sound& s : sounds) {
        entries.push_back({kSoundPaths, s.key, Trimmed(s.path)});
        entries.push_back({kSoundsOnOff, s.key, s.on ? "1" : "0"});
    }
    for (int n = 1; n <= AppCount; ++n) {
        const App& a = apps[static_cast<std::size_t>(n - 1)];
        entries.push_back({kToolBar, "App" + IntText(n), Trimmed(a.path)});
        // Parameters are written untrimmed, so their leading and trailing blanks survive.
        entries.push_back({kToolBar, "Params" + IntText(n), a.params});
    }
    // A single overlong value stops the save before the first write and leaves the file as it was;
    // the message names its key, for example "Params4".
    for (const Entry& e : entries) {
        if (e.value.size() > SetupFile::MaxValueLength) {
            error = "The value of " + e.key + " is too long to be kept in the setup file.";
            return false;
        }
    }
    // Entries are written in table order; the first write that fails ends the loop with the file's
    // path in the message.
    for (const Entry& e : entries) {
        if (!WriteProfileString(path, e.section, e.key, e.value)) {
            error = "The setup file " + path + " could not be written.";
            return false;
        }
    }
    // On success error is emptied, so a caller never sees text left from an earlier failure.
    error.clear();
    return true;
}
