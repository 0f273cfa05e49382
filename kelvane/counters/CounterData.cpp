/*
 * Keeps a register of counters, each a fixed-size TCounterRec in one record file that names a text
 * file holding a count on its first line. A record's number equals its 0-based position, which is
 * passed to RecordFile as position + 1. AddCounter appends with the next number, and DeleteCounter
 * rewrites the file through a temporary copy, renumbering the rest. The free functions read and
 * write the counter files and walk the register through GetCounter and UpdateCounter.
 */
#include "kelvane/counters/CounterData.h"

#include "common/Cp1252.h"
#include "common/FileIo.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "platform/Prompter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

TCounterData::TCounterData(std::string dataDir, Prompter& prompter)
    : m_dataDir(WithTrailingBackslash(dataDir)), m_prompter(prompter)
{
}

std::string TCounterData::path() const
{
    // The register file is looked up case-insensitively on every call.
    return FindFileNoCase(m_dataDir, FileName);
}

int TCounterData::CounterCount() const
{
    return RecordFile(path(), TCounterRec::Size).count();
}

bool TCounterData::AddCounter(TCounterRec& record)
{
    const RecordFile file(path(), TCounterRec::Size);
    // The number is the count before the append, so the new record sits at the position it names.
    record.setNumber(file.count());
    if (!file.append(record.data())) {
        m_prompter.showWarning("Error Adding CTR Record!");
        return false;
    }
    return true;
}

bool TCounterData::DeleteCounter(const TCounterRec& record)
{
    const RecordFile file(path(), TCounterRec::Size);
    const int count = file.count();
    if (count == 0)
        return true;
    std::vector<uint8_t> all;
    RecordFileRewriter temp(m_dataDir + TempName, TCounterRec::Size);
    bool ok = file.readAll(all) && temp.open();
    for (int i = 0; ok && i < count; ++i) {
        TCounterRec r;
        std::copy_n(all.data() + static_cast<std::size_t>(i) * TCounterRec::Size, TCounterRec::Size,
                    r.data());
        if (r.number() == record.number())
            continue;
        // Records that remain are renumbered in the order they are written, which closes the gap:
        // deleting number 1 of 0, 1, 2 leaves 0 and 1. Every record whose number matches is
        // dropped.
        r.setNumber(temp.written());
        ok = temp.add(r.data());
    }
    // The file is replaced only when the read and every write succeeded; otherwise the temporary
    // copy is abandoned.
    ok = ok && temp.commit(file.path());
    if (!ok) {
        temp.abandon();
        m_prompter.showWarning("Error Deleting CTR Record!");
    }
    return ok;
}

bool TCounterData::GetCounter(int position, TCounterRec& record)
{
    const RecordFile file(path(), TCounterRec::Size);
    if (position >= 0 && file.read(position + 1, record.data()))
        return true;
    // A failed read from an empty register gives no warning.
    if (file.count() > 0)
        m_prompter.showWarning("Error Getting CTR Record!");
    return false;
}

bool TCounterData::UpdateCounter(const TCounterRec& record)
{
    const int count = CounterCount();
    const int position = record.number();
    // A number outside the register would append or leave a gap: refused.
    if (position >= 0 && position < count && writeInPlace(position, record))
        return true;
    if (count > 0)
        m_prompter.showWarning("Error Updating CTR Record!");
    return false;
}

bool TCounterData::writeInPlace(int position, const TCounterRec& record) const
{
    return RecordFile(path(), TCounterRec::Size).write(position + 1, record.data());
}

int32_t ReadCounterFile(const std::string& path)
{
    // Only the first line of a regular file is read, and only its start: a counter that names
    // an endless device or a pipe must not fill the memory or hold up the window.
    constexpr std::size_t Longest = 64 * 1024;
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer. Anything other than a
    // regular file leaves head empty, which gives -1.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st{};
    std::string head;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        head.resize(Longest);
        std::size_t got = 0;
        while (got < head.size()) {
            const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
            // Only the newly read bytes are searched, and reading stops at the first newline.
            if (head.find('\n', got - static_cast<std::size_t>(n)) != std::string::npos)
                break;
        }
        head.resize(got);
    }
    ::close(fd);
    const std::size_t end = head.find('\n');
    // A full buffer with no newline means the first line is longer than the limit, and that gives
    // -1.
    if (head.empty() || (end == std::string::npos && head.size() == Longest))
        return -1;
    std::string_view first(head.data(), end == std::string::npos ? head.size() : end);
    // Blanks and control bytes, such as a trailing \r, are trimmed from both ends before the
    // digits are parsed.
    while (!first.empty() && static_cast<unsigned char>(first.front()) <= ' ')
        first.remove_prefix(1);
    while (!first.empty() && static_cast<unsigned char>(first.back()) <= ' ')
        first.remove_suffix(1);
    int32_t value = -1;
    return ParseDigits(first, value) ? value : -1;
}

bool WriteCounterFile(const std::string& path, int32_t count)
{
    return WriteTextLines(path, {IntText(count)});
}

std::vector<CounterLine> RefreshCounters(TCounterData& data)
{
    std::vector<CounterLine> lines;
    const int count = data.CounterCount();
    for (int position = 0; position < count; ++position) {
        TCounterRec r;
        if (!data.GetCounter(position, r))
            continue;
        // The stored number is replaced by the position so that UpdateCounter writes the record
        // back into the same slot.
        r.setNumber(position); // written back where it was read
        // The old value moves to previous only while the file exists. For a file that has
        // vanished, previous is kept and the new value reads as -1.
        if (PathExists(r.path()))
            r.setPrevious(r.current());
        r.setCurrent(ReadCounterFile(r.path()));
        lines.push_back({r.name(), r.current(), r.previous(), position});
        data.UpdateCounter(r);
    }
    return lines;
}

AddCounterResult AddCounterFile(TCounterData& data, const std::string& chosenPath)
{
    AddCounterResult result;
    const int count = data.CounterCount();
    for (int position = 0; position < count; ++position) {
        TCounterRec r;
        // Paths are compared without regard to case, and the first match is reported.
        if (data.GetCounter(position, r) && SameText(r.path(), chosenPath)) {
            result.outcome = AddCounterResult::AlreadyRegistered;
            result.existing = r.path();
            return result;
        }
    }
    if (chosenPath.size() >= TCounterRec::PathWidth) {
        result.outcome = AddCounterResult::PathTooLong;
        return result;
    }
    TCounterRec& r = result.record;
    r.clear();
    const std::string base = BaseName(chosenPath);
    // The name is the file name up to its first dot, so "calls.day.ctr" gives "calls".
    r.setName(Utf8ToCp1252(base.substr(0, base.find('.'))));
    r.setPath(chosenPath);
    r.setPrevious(0);
    struct stat st
    {
    };
    if (::stat(chosenPath.c_str(), &st) == 0) {
        r.setCurrent(ReadCounterFile(chosenPath));
    } else {
        r.setCurrent(0);
        // If the new file cannot be written, nothing is added and the outcome is left as the
        // result was constructed.
        if (!WriteCounterFile(chosenPath, 0))
            return result;
    }
    if (data.AddCounter(r))
        result.outcome = AddCounterResult::Added;
    return result;
}

void ResetAllCounters(TCounterData& data, int32_t value)
{
    const int count = data.CounterCount();
    for (int position = 0; position < count; ++position) {
        TCounterRec r;
        if (!data.GetCounter(position, r))
            continue;
        r.setNumber(position);
        r.setCurrent(value);
        r.setPrevious(0);
        data.UpdateCounter(r);
    }
}

std::string WithCounterExtension(const std::string& chosenPath)
{
    const std::string base = BaseName(chosenPath);
    // "hits" becomes "hits.ctr", while "hits.txt" or an empty base name is returned as given.
    if (base.empty() || base.find('.') != std::string::npos)
        return chosenPath;
    return chosenPath + ".ctr";
}
