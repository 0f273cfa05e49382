#pragma once
// What the Setup dialog edits in plsetup.cfg, read with the dialog's own defaults (the board's
// sysop and BBS names, $HOME/wc5/) and written back whole when the sysop confirms.

#include <array>
#include <string>
#include <vector>

class SetupFile;

struct SetupValues
{
    struct Sound
    {
        std::string key; // the event key: a line of Sounds.dat
        std::string path;
        bool on = false;
    };
    struct App
    {
        std::string path;
        std::string params;
    };
    static constexpr int MaxSounds = 7;
    static constexpr int AppCount = 12;

    std::string sysopName;
    std::string bbsName;
    std::string wcHomeDir;
    std::string password; // plain, as the sysop types it
    bool highlight = false;
    std::string highlightChar = "*";
    std::string profile = "New User";
    bool normalProcedure = true;
    std::vector<Sound> sounds;
    std::array<App, AppCount> apps{};

    // The sound table's keys from the lines of Sounds.dat (at most seven), paths empty and off.
    void setSoundKeys(const std::vector<std::string>& keys);
    // Reads every value; a missing file or key gives its default. The names default to the
    // board's (sysopDefault, bbsDefault).
    void load(const SetupFile& file, const std::string& sysopDefault, const std::string& bbsDefault);
    // Writes every value (texts trimmed of blanks, the password scrambled first, the
    // parameters as typed). False with the system's reason when the file cannot be written, or
    // with the reason the password cannot be kept; nothing is written then.
    bool save(const SetupFile& file, std::string& error) const;
};
