#pragma once
// plsetup.cfg in the data directory: the board's names, the Wildcat! home directory, the lock
// password (scrambled), the new-user mark, the event sounds and the twelve tool-bar programs.
// Every read asks the profile reader, which reads the file from disk once while it stays
// unchanged; every write replaces the file at once, and the next read sees it.

#include <string>
#include <string_view>
#include <vector>

class SoundPlayer;

class SetupFile
{
public:
    static constexpr const char* FileName = "plsetup.cfg";
    static constexpr const char* KelvaneCfgName = "kelvane.cfg";
    static constexpr const char* BlankIconName = "BLANK.ICO";
    static constexpr const char* FallbackIconName = "KVDOS.ICO";
    static constexpr int ToolAppCount = 12;
    // Values are read up to this many characters.
    static constexpr std::size_t MaxValueLength = 1023;

    explicit SetupFile(std::string dataDir);

    const std::string& dataDir() const { return m_dataDir; }
    // The file as it lies in the data directory (any letter case), or the name to create.
    std::string path() const;
    bool exists() const;

    // SysopName, BBSName, wcHomeDir (section General), wcInfo (General, returned descrambled),
    // HighlightChar and Profile (section NewUser), each with its default when the key is
    // missing; a single blank for every one of them when the file does not exist. Other keys
    // give an empty text.
    std::string ReadSetupText(const std::string& key) const;
    // NewUser Highlight: any non-zero value (decimal or "0x" hexadecimal) is on; off without a file.
    bool ReadHighlight() const;

    // Plays the event's wave file without waiting when its switch is on and the file exists.
    void PlayEventSound(const std::string& eventKey, SoundPlayer& player) const;

    // What tool-bar button n shows, from the file.
    struct ToolApp
    {
        bool stored = false;  // SetToolApp: the keys were written
        std::string path;     // App<n>
        std::string params;   // Params<n>
        bool exists = false;  // the program file exists: show its icon and hint
        std::string hint;     // the program's file name without its directory
    };
    // Writes App<n> = path and clears Params<n>. A path longer than a value can hold is refused
    // (nothing is written, stored stays false).
    ToolApp SetToolApp(int n, const std::string& path) const;
    // Writes App<n> and Params<n> empty; true when the button's picture and hint are to be
    // cleared (BLANK.ICO lies in the data directory), false when the button keeps them.
    bool ClearToolApp(int n) const;
    ToolApp ReadToolApp(int n) const;
    // All twelve buttons, element 0 for button 1.
    std::vector<ToolApp> LoadToolApps() const;
    // KVDOS.ICO in the data directory when it exists (for a program without an icon), else "".
    std::string FallbackIconPath() const;

    // The Wildcat! home directory used while the key is missing: $HOME/wc5/.
    static std::string DefaultHomeDir();
    // Writes kelvane.cfg into the Wildcat! home directory as entered (a separator is added
    // when missing): one line, the program directory with its trailing separator.
    static bool WriteKelvaneCfg(const std::string& wcHomeDir, const std::string& programDir);

    // The lock password as stored in wcInfo: every character code raised by 2 (within 8 bits).
    static std::string ScrambleText(std::string_view text);
    static std::string DescrambleText(std::string_view text);
    // False (with the reason) for a password that could not be read back once stored: one that
    // begins and ends with a blank or with "%" (stored between quotes, which the reader
    // removes), one holding þ or ÿ (stored as bytes 0 and 1), one whose stored form the reader
    // would trim or cut, or one too long for a value.
    static bool IsStorablePassword(std::string_view password, std::string& reason);

private:
    std::string m_dataDir;
};

// The seven sound events, in the order Sounds.dat ships them.
extern const char* const SoundEventKeys[7];
