#pragma once
// The files of the DOZERA add-on that QRACFG edits: the 15-line dozera.cfg, the five list
// files and the keyword script Keywords.lst, all in one directory. No windows here: the
// editor window turns these values into controls and back.
//
// Texts are single-byte Windows-1252 strings as they stand in the files. Every file is
// written with CR LF line ends through a temporary file beside it that is renamed into
// place, and read with CR LF or LF alone.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The five list files, in the order a save writes them.
enum class QuorraList : std::size_t {
    SecLev,    // skiplevl.lst: skip calls by security level
    FullName,  // skipname.lst: skip calls by full name
    BadInName, // badname.lst: skip calls with bad words in "Name"
    BadInFrom, // badfrom.lst: skip calls with bad words in "From"
    SC_SecLev, // RegLevel.lst: showcase callers by security level
};
constexpr std::size_t QuorraListCount = 5;
using QuorraLists = std::array<std::vector<std::string>, QuorraListCount>;

// Lines 7 to 14 of dozera.cfg: header and footer, then the six display files.
enum class QuorraPath : std::size_t {
    Header,
    Footer,
    BBS_Single,
    BBS_Combined,
    BBS_Drop,
    HTM_Single,
    HTM_Combined,
    HTM_Drop,
};
constexpr std::size_t QuorraPathCount = 8;

// The values the editor shows and saves (every line but 6).
struct QuorraValues
{
    std::string title;                              // line 1
    std::string path;                               // line 2: DOZERA's work directory
    std::string confNum;                            // line 3
    bool realName = true;                           // line 4: "REALNAME" (true) or "ALIAS" (false)
    bool timeOn = false;                            // line 5: "TIMEON" (true) or "TIMEOFF" (false)
    std::array<std::string, QuorraPathCount> paths; // lines 7 to 14
    std::string numDrops;                           // line 15
};

// Everything one load brings in.
struct QuorraFiles
{
    std::vector<std::string> config; // dozera.cfg as loaded, every line (at least 15)
    bool hasKeywords = false;        // Keywords.lst exists
    std::string keywords;            // its text, lines joined by '\n'
    QuorraLists lists;
};

class QuorraConfig
{
public:
    static constexpr std::size_t ConfigLines = 15;
    static constexpr const char* ConfigName = "dozera.cfg";
    static constexpr const char* KeywordsName = "Keywords.lst";
    static constexpr const char* DefaultTitle = "Today's Callers";

    // dir: the directory that holds the files (a trailing separator is added).
    explicit QuorraConfig(std::string_view dir);

    const std::string& dir() const { return m_dir; }

    static const char* ListFileName(QuorraList list);
    static const char* ListFileName(std::size_t index);

    // The path of a file by its fixed name: the exact name, else one differing only in case,
    // else the name as given (for a file still to be created).
    std::string filePath(std::string_view name) const;

    // The lines of a new dozera.cfg: the fifteen values, then the comment block.
    static std::vector<std::string> DefaultLines(const std::string& dir);

    // Line 4 selects "Real Name" only for "RealName" in any case; line 5 "Logon" only for
    // "TIMEON" in any case.
    static bool IsRealName(std::string_view line4);
    static bool IsTimeOn(std::string_view line5);

    // A path field's value as saved: "none" when empty.
    static std::string NoneWhenEmpty(std::string_view text);

    // The values of lines 1 to 5 and 7 to 15 of a loaded configuration (at least 15 lines).
    static QuorraValues ValuesFromLines(const std::vector<std::string>& lines);

    // The lines to write: lines 1 to 15 from the values (line 6 "LOCAL", empty paths "none"),
    // then every line after 15 of the loaded configuration unchanged.
    static std::vector<std::string> LinesForSave(const std::vector<std::string>& loaded,
                                                 const QuorraValues& values);

    // The keyword text split into lines: '\n' ends a line, a CR before it is dropped, and a
    // break at the very end starts no further line.
    static std::vector<std::string> SplitText(std::string_view text);
    static std::string JoinLines(const std::vector<std::string>& lines);

    // Writes the default dozera.cfg when it is missing; then reads Keywords.lst when it
    // exists, dozera.cfg (which must hold at least 15 lines) and each list file that exists.
    // False at the first failure; error() then says what failed.
    bool load(QuorraFiles& files);

    // Writes dozera.cfg, then the five list files in their order. Stops at the first file
    // that cannot be written (the files before it stay written); error() says why.
    bool save(const std::vector<std::string>& loaded, const QuorraValues& values, const QuorraLists& lists);

    // Writes the keyword text to Keywords.lst.
    bool saveKeywords(std::string_view text);

    const std::string& error() const { return m_error; }

private:
    bool writeLines(std::string_view name, const std::vector<std::string>& lines);
    bool readLines(std::string_view name, std::vector<std::string>& lines);

    std::string m_dir;
    std::string m_error;
};
