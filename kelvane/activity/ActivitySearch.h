#pragma once
// The search of a node's activity log for one call of one user.
//
// A log is single-byte text; a line ends with LF (a CR before it is not part of the line); a
// line holding "---" separates two calls; the first line of a call holds the user's name in
// upper case, " [" and, on the same line, the logon time "HH:MM". The search walks the log
// backwards from its last complete line (an unfinished last line is never examined) and stops
// at the latest line that holds the name followed by " [" (and, with a time text, one of the
// three search times) and no "---". The call is that line and every line after it up to the
// next "---" line or the last complete line.
//
// The log is read backwards in large blocks and only the lines around an occurrence of the
// name are looked at, which gives the result of a line-by-line reading at the speed of a
// block scan. Lines may be of any length; a call on the file's first line is found.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Hour, minute and the time as text ("HH:MM") of a logon time text such as "14:05",
// "2:05 PM" or "12:30AM".
struct NormalizedTime
{
    int hour = 0;
    int minute = 0;
    std::string text;
};
NormalizedTime NormalizeTime(std::string_view timeText);

// What is looked for: the name in upper case, the logon time (hour, minute) and its text.
// An empty (or blank) time text looks for the name alone.
struct ActivityQuery
{
    std::string name;
    int hour = 0;
    int minute = 0;
    std::string timeText;

    // The query of a user name (upper-cased here) and a logon time text (normalized here;
    // empty for none).
    static ActivityQuery For(std::string_view userName, std::string_view logonTime);
};

// The three texts that count as the logon time: hour:minute, hour:minute+1, hour:minute+2,
// two digits each (the minute is not carried into the hour).
std::vector<std::string> SearchTimes(int hour, int minute);

enum class SearchOutcome {
    Found,
    NotFound,
    Cancelled,
    OpenFailed, // "Error opening file: %s"
    SizeFailed, // "Error search file"
    TooShort,   // "File too short": under MinLogSize bytes
    ReadFailed, // an I/O error in the middle of the search
};

// Told how far the search has come; answers false to cancel it. Called from the thread that
// runs the search, once per block.
class SearchProgress
{
public:
    virtual ~SearchProgress() = default;
    // done: bytes read from the end of the log so far (at most the log's size).
    virtual bool Step(int64_t done) = 0;
};

// A SearchProgress fed from one thread and read from another: the search stores how far it
// came, the window reads it and raises the cancel flag.
class SharedSearchProgress : public SearchProgress
{
public:
    bool Step(int64_t done) override
    {
        m_done.store(done, std::memory_order_relaxed);
        return !m_cancel.load(std::memory_order_relaxed);
    }
    int64_t Done() const { return m_done.load(std::memory_order_relaxed); }
    void Cancel() { m_cancel.store(true, std::memory_order_relaxed); }
    void Reset()
    {
        m_done.store(0);
        m_cancel.store(false);
    }

private:
    std::atomic<int64_t> m_done{0};
    std::atomic<bool> m_cancel{false};
};

// One activity log, opened for reading until the object goes.
class ActivityLog
{
public:
    static constexpr int64_t MinLogSize = 80;
    static constexpr std::size_t DefaultBlockSize = std::size_t{1} << 20;

    explicit ActivityLog(std::size_t blockSize = DefaultBlockSize);
    ~ActivityLog();
    ActivityLog(const ActivityLog&) = delete;
    ActivityLog& operator=(const ActivityLog&) = delete;

    // Opens the log and takes its size: Found when it can be searched, else OpenFailed,
    // SizeFailed or TooShort.
    SearchOutcome Open(const std::string& path);
    int64_t Size() const { return m_size; }
    const std::string& Path() const { return m_path; }

    // Fills lines with the call, in file order; lines stays empty unless Found.
    SearchOutcome Find(const ActivityQuery& query, std::vector<std::string>& lines,
                       SearchProgress* progress = nullptr);

private:
    bool readAt(int64_t offset, std::size_t size, std::string& buffer) const;
    // Offset just past the last LF of the log; 0 when there is none.
    int64_t completeEnd(SearchProgress* progress, bool& cancelled, bool& failed);
    bool collect(int64_t lineStart, int64_t end, std::vector<std::string>& lines) const;

    std::size_t m_block;
    int m_fd = -1;
    int64_t m_size = 0;
    std::string m_path;
};

// Opens and searches in one call.
SearchOutcome SearchLog(const std::string& path, const ActivityQuery& query, std::vector<std::string>& lines,
                        SearchProgress* progress = nullptr);

// The message a search outcome shows, as the viewer words it; empty for Found and Cancelled.
// warning is set for the errors (a warning box) and cleared for "not found" (an information box).
std::string SearchMessage(SearchOutcome outcome, const std::string& path, const ActivityQuery& query,
                          bool& warning);

// The path of a node's activity log in the board's home directory ("activity." + node),
// found in any letter case.
std::string NodeActivityLogPath(const std::string& wcHomeDir, int node);
