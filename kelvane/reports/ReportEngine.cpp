/*
 * Writes the user report. WriteUserReport resolves the report labels to field-table slots once,
 * asks the board for its user count, then walks the users, rebuilding each user's field table and
 * appending the users who match to a ReportFile buffer in the chosen layout. ReportFile keeps the
 * output in a temporary file beside the target, writes its buffer out once it reaches 256 KiB and
 * renames the file into place only on commit. Any early return therefore leaves the temporary file
 * for its destructor to remove. The Append helpers only format text into the buffer.
 */
#include "kelvane/reports/ReportEngine.h"

#include "common/FileIo.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "kelvane/db/UserData.h"
#include "kelvane/reports/ExtraSnapshot.h"
#include "wcsrv/WildcatServer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The buffer is written to disk once it holds at least 256 KiB. This bounds memory on large boards
// while keeping write calls few.
constexpr std::size_t FlushSize = 256 * 1024;

// The output file: a temporary file beside the target, renamed into place by commit().
class ReportFile
{
public:
    explicit ReportFile(std::string path) : m_path(std::move(path)) {}
    // When commit has not run, the descriptor is closed first and the temporary file is then
    // removed, so a failed report leaves the target as it was.
    ~ReportFile()
    {
        if (!m_temp.empty()) {
            m_fd.reset();
            ::unlink(m_temp.c_str());
        }
    }

    bool create()
    {
        // mkostemp replaces the six X characters with a unique suffix. For example, "users.txt"
        // gets a temporary name "users.txt.Ab3xYz" in the same directory, so that rename stays
        // within one filesystem.
        std::string pattern = m_path + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return fail("Cannot create the report file ");
        m_fd = std::make_unique<UniqueFd>(fd);
        m_temp = name.data();
        // A report is an ordinary file of the sysop's: the umask decides, as for any new file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        return true;
    }

    std::string& buffer() { return m_buffer; }

    // The short-circuit skips the write while the buffer is under FlushSize.
    bool flushIfFull() { return m_buffer.size() < FlushSize || flush(); }

    bool flush()
    {
        if (!WriteAll(m_fd->get(), m_buffer))
            return fail("Cannot write the report file ");
        m_buffer.clear();
        return true;
    }

    bool commit()
    {
        if (!flush())
            return false;
        // Closing is checked because a delayed write error can first show up at close.
        if (!m_fd->close())
            return fail("Cannot write the report file ");
        // rename replaces any older report in one step.
        if (::rename(m_temp.c_str(), m_path.c_str()) != 0)
            return fail("Cannot create the report file ");
        // Clearing m_temp stops the destructor from unlinking the file that now holds the report.
        m_temp.clear();
        return true;
    }

    const std::string& error() const { return m_error; }

private:
    bool fail(const char* what)
    {
        // errno is saved before any string work that could change it.
        const int err = errno;
        m_error = what + m_path + ": " + std::strerror(err);
        return false;
    }

    std::string m_path;
    std::string m_temp;
    std::unique_ptr<UniqueFd> m_fd;
    std::string m_buffer;
    std::string m_error;
};

void AppendNumber(std::string& out, int32_t n)
{
    // 16 bytes hold any int32_t, whose longest form "-2147483648" is 11 characters.
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr);
}

// When right is true, the padding goes before the text. Text at or over the width is written whole
// and never cut, so a long value pushes the following Fixed columns to the right.
void AppendPadded(std::string& out, std::string_view text, std::size_t width, bool right)
{
    if (text.size() >= width) {
        out.append(text);
        return;
    }
    if (right)
        out.append(width - text.size(), ' ');
    out.append(text);
    if (!right)
        out.append(width - text.size(), ' ');
}

// Comma-delimited values: a value holding a comma, a double quote or a line break is quoted, inner quotes doubled.
void AppendCsv(std::string& out, std::string_view value)
{
    // For example, He said "hi", is written as "He said ""hi""," and a value without those
    // characters is written unchanged.
    if (value.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(value);
        return;
    }
    out.push_back('"');
    for (char c : value) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

struct Column
{
    std::string label;
    int slot;
    bool numeric;
};

// List writes one "label: value" line per column, with labels right-aligned to labelWidth. Comma
// writes one comma-joined line per user. Fixed writes one line per user with no separator between
// columns.
void AppendUser(std::string& out, const std::vector<Column>& columns, const TUserData& data,
                ReportLayout layout, std::size_t labelWidth, const std::string& separator)
{
    const auto& fields = data.fields();
    bool first = true;
    for (const Column& c : columns) {
        const TFieldEntry& e = fields[static_cast<std::size_t>(c.slot)];
        switch (layout) {
        case ReportLayout::List:
            AppendPadded(out, c.label, labelWidth, true);
            out.append(": ");
            if (c.numeric)
                AppendNumber(out, e.number);
            else
                out.append(e.value);
            out.append("\r\n");
            break;
        case ReportLayout::Comma:
            if (!first)
                out.push_back(',');
            if (c.numeric)
                AppendNumber(out, e.number);
            else
                AppendCsv(out, e.value);
            break;
        case ReportLayout::Fixed:
            if (c.numeric) {
                char buf[16];
                const auto r = std::to_chars(buf, buf + sizeof buf, e.number);
                // In Fixed, numbers are right-aligned in 5 characters; a longer number is written
                // whole.
                AppendPadded(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), 5, true);
            } else {
                // Text columns use the field's width, and a negative width counts as 0, so the
                // value is written as it is.
                AppendPadded(out, e.value, static_cast<std::size_t>(std::max(e.width, 0)), false);
            }
            break;
        }
        first = false;
    }
    // In List, each user's block ends with the 79-dash separator line.
    if (layout == ReportLayout::List)
        out.append(separator).append("\r\n");
    else
        out.append("\r\n");
}

} // namespace

std::string ReportSeparator()
{
    return std::string(79, '-');
}

ReportResult WriteUserReport(TUserData& data, WildcatServer& server, const ReportRequest& request,
                             const std::function<void(int, int)>& progress)
{
    ReportResult result;
    const std::string separator = ReportSeparator();

    // The labels, found once in the field table; a label that is not there writes nothing.
    std::vector<Column> columns;
    std::size_t labelWidth = 0;
    // labelWidth also counts labels that are not in the field table, even though those write no
    // column.
    for (const std::string& label : request.labels) {
        labelWidth = std::max(labelWidth, label.size());
        if (const TFieldEntry* e = data.fieldByLabel(label))
            columns.push_back({label, e->order, IsNumericSlot(e->order)});
    }
    const MatchCondition condition = MatchCondition::Make(data, request.match);

    // The user count is taken first, and an unavailable board stops the report before any file is
    // created.
    const int32_t total = server.GetTotalUsers();
    if (server.LastError() == ServerError::Unavailable) {
        result.outcome = ReportOutcome::BoardFailed;
        result.errorText = "The board did not answer; the report was not written.";
        return result;
    }
    result.total = total;

    // The file is created only after the board has answered, so a BoardFailed at this point leaves
    // no file behind.
    ReportFile file(request.path);
    if (!file.create()) {
        result.outcome = ReportOutcome::FileError;
        result.errorText = file.error();
        return result;
    }

    // Each user's extra record, as FindExtraRecord finds it, from one read of pl_usr.dat.
    ExtraSnapshot extras;
    extras.load(data.extraFilePath());

    TUserRec& user = data.currentUser();
    // A cursor of -1 marks that no user has been fetched yet, which selects GetFirstUser over
    // GetNextUser.
    int32_t cursor = -1;
    bool compared = false;
    // The loop runs exactly total passes. A fetch that fails without an unavailable board still
    // uses up a pass.
    for (int counter = 1; counter <= total; ++counter) {
        if (progress)
            progress(counter, total);
        const bool fetched =
            cursor == -1 ? server.GetFirstUser(0, user, cursor) : server.GetNextUser(0, user, cursor);
        if (!fetched) {
            if (server.LastError() == ServerError::Unavailable) {
                result.outcome = ReportOutcome::BoardFailed;
                result.errorText = "The board did not answer; the report was not written.";
                return result;
            }
            continue; // users the board does not return are skipped
        }
        // The extra record is set before BuildFieldTable so that the rebuilt table shows this
        // user's extra fields.
        extras.find(static_cast<int32_t>(user.Id()), data.currentExtra());
        data.BuildFieldTable();
        if (condition.exists()) {
            // The match value is checked once, on the first fetched user. No user has been
            // appended yet, so the commit replaces the target with an empty file.
            if (!compared && !condition.valueValid()) {
                // The file stays, empty, as the report was created.
                file.buffer().clear();
                result.outcome = ReportOutcome::NotNumeric;
                result.errorText = NotNumericMessage;
                if (!file.commit()) {
                    result.outcome = ReportOutcome::FileError;
                    result.errorText = file.error();
                }
                return result;
            }
            compared = true;
            // The compared field is read from the table that was just rebuilt for this user.
            if (!condition.matches(data.fields()[static_cast<std::size_t>(condition.slot())]))
                continue;
        }
        AppendUser(file.buffer(), columns, data, request.layout, labelWidth, separator);
        ++result.written;
        // A failed write returns at once, and the destructor removes the partial temporary file.
        if (!file.flushIfFull()) {
            result.outcome = ReportOutcome::FileError;
            result.errorText = file.error();
            return result;
        }
    }
    // A report that ends normally is committed even when no user matched, which gives an empty
    // file.
    if (!file.commit()) {
        result.outcome = ReportOutcome::FileError;
        result.errorText = file.error();
    }
    return result;
}
