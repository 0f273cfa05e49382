/*
 * Keeps, in memory, the 1-based position of the first record holding each user id in a file of
 * TExtraUserRec records, with 0 meaning absent. The index is tied to one path and a FileStamp:
 * find rebuilds it whenever the stamp differs, while written lets a caller who changed one record
 * patch it instead, provided the stamp before the write matches. Lookups use a dense array indexed
 * from m_base when the ids lie close together, and a map otherwise. setFirst keeps whichever form
 * the ids allow.
 */
#include "kelvane/db/ExtraRecordIndex.h"

#include "common/FileIo.h"
#include "common/UpdateJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>


bool ExtraRecordIndex::rebuild(int fd, const FileStamp& stamp, const std::string& path)
{
    // Marked invalid first, so a read that fails partway leaves an index that the next find
    // rebuilds.
    m_valid = false;
    m_first.clear();
    m_dense.clear();
    m_ids.clear();
    constexpr std::size_t size = TExtraUserRec::Size;
    // A trailing partial record is ignored; with a record size S, a file of 2S+5 bytes counts as 2
    // records.
    const int count = static_cast<int>(static_cast<std::size_t>(stamp.size) / size);
    std::vector<int32_t> ids(static_cast<std::size_t>(count));
    // Records are read 2048 at a time into one buffer, and only the id field of each is kept.
    constexpr int perChunk = 2048;
    std::vector<uint8_t> chunk(size * perChunk);
    for (int first = 0; first < count; first += perChunk) {
        const int n = std::min(perChunk, count - first);
        if (!ReadFullAt(fd, chunk.data(), size * static_cast<std::size_t>(n),
                    static_cast<int64_t>(static_cast<std::size_t>(first) * size)))
            return false;
        for (int i = 0; i < n; ++i)
            ids[static_cast<std::size_t>(first + i)] =
                GetInt32(chunk.data() + static_cast<std::size_t>(i) * size, TExtraUserRec::oUserId);
    }
    if (count > 0) {
        const auto [lo, hi] = std::minmax_element(ids.begin(), ids.end());
        const int64_t span = static_cast<int64_t>(*hi) - *lo + 1;
        // An array is used only when the id range is at most four times the count plus 4096; e.g.
        // 100 records with ids 1000 to 2500 span 1501 ≤ 4496, giving 1501 slots indexed by id −
        // 1000.
        if (span <= 4 * static_cast<int64_t>(count) + 4096) {
            m_base = *lo;
            m_dense.assign(static_cast<std::size_t>(span), 0);
            // Walking backwards lets earlier records overwrite later ones, so each slot ends up
            // holding the first position.
            for (int i = count - 1; i >= 0; --i) // the first record with an id wins
                m_dense[static_cast<std::size_t>(ids[static_cast<std::size_t>(i)] - m_base)] = i + 1;
        } else {
            m_first.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                m_first.try_emplace(ids[static_cast<std::size_t>(i)], i + 1);
        }
    }
    m_ids = std::move(ids);
    m_count = count;
    ++m_rebuilds;
    m_stamp = stamp;
    m_path = path;
    m_valid = true;
    return true;
}

int ExtraRecordIndex::lookup(int32_t userId) const
{
    if (!m_dense.empty()) {
        // Computed in 64 bits, so an id far from the base cannot overflow before the range check.
        const int64_t at = static_cast<int64_t>(userId) - m_base;
        return at >= 0 && at < static_cast<int64_t>(m_dense.size()) ? m_dense[static_cast<std::size_t>(at)] : 0;
    }
    const auto it = m_first.find(userId);
    return it == m_first.end() ? 0 : it->second;
}

void ExtraRecordIndex::setFirst(int32_t userId, int position)
{
    if (!m_dense.empty()) {
        const int64_t at = static_cast<int64_t>(userId) - m_base;
        if (at >= 0 && at < static_cast<int64_t>(m_dense.size())) {
            m_dense[static_cast<std::size_t>(at)] = position;
            return;
        }
        // Clearing an id that lies outside the array needs no change.
        if (position == 0)
            return;
        const int64_t lo = std::min<int64_t>(m_base, userId);
        const int64_t hi = std::max<int64_t>(m_base + static_cast<int64_t>(m_dense.size()) - 1, userId);
        // The array grows while the widened range still meets the density rule; e.g. base 1000,
        // 1501 slots, count 100, id 900: the range 900 to 2500 is 1601 ≤ 4496, so 100 zero slots
        // go in front and the base becomes 900.
        if (hi - lo + 1 <= 4 * static_cast<int64_t>(m_count) + 4096) {
            if (lo < m_base)
                m_dense.insert(m_dense.begin(), static_cast<std::size_t>(m_base - lo), 0);
            m_dense.resize(static_cast<std::size_t>(hi - lo + 1), 0);
            m_base = lo;
            m_dense[static_cast<std::size_t>(userId - m_base)] = position;
            return;
        }
        // The ids no longer lie close together: a map from now on.
        for (std::size_t i = 0; i < m_dense.size(); ++i)
            if (m_dense[i] != 0)
                m_first.emplace(static_cast<int32_t>(m_base + static_cast<int64_t>(i)), m_dense[i]);
        m_dense.clear();
    }
    // Position 0 removes the id; any other position sets it.
    if (position == 0)
        m_first.erase(userId);
    else
        m_first[userId] = position;
}

void ExtraRecordIndex::written(const std::string& path, const FileStamp& before, const FileStamp& after,
                               int position, int32_t userId)
{
    // Positions are 1-based, so count+1 is an append; the file must then hold exactly one more
    // whole record, otherwise the same count.
    const bool append = position == m_count + 1;
    const int expected = append ? m_count + 1 : m_count;
    // Any mismatch invalidates the index rather than patching it: another path, a file changed
    // since the index was built, a position past the end, or an unexpected size. find then
    // rebuilds.
    if (!m_valid || m_path != path || !(m_stamp == before) || position < 1 || position > m_count + 1 ||
        after.size / static_cast<int64_t>(TExtraUserRec::Size) != expected) {
        m_valid = false;
        return;
    }
    if (append) {
        m_ids.push_back(userId);
        m_count = expected;
        // An appended id becomes the first only when no earlier record holds it.
        if (lookup(userId) == 0)
            setFirst(userId, position);
    } else {
        const int32_t old = m_ids[static_cast<std::size_t>(position - 1)];
        m_ids[static_cast<std::size_t>(position - 1)] = userId;
        if (old != userId) {
            if (lookup(old) == position) {
                // The next record with the old id, if any, is now its first.
                const auto next = std::find(m_ids.begin() + position, m_ids.end(), old);
                setFirst(old, next == m_ids.end() ? 0 : static_cast<int>(next - m_ids.begin()) + 1);
            }
            const int first = lookup(userId);
            // The new id takes this position when it had none or only a later one.
            if (first == 0 || first > position)
                setFirst(userId, position);
        }
    }
    // The after stamp is kept so that the next find sees the file as unchanged.
    m_stamp = after;
}

ExtraRecordIndex::Result ExtraRecordIndex::find(const std::string& path, int32_t userId, TExtraUserRec& record,
                                                int& position)
{
    RecoverInterruptedUpdate(path); // an update a crash cut off is undone first
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Result::Unreadable;
    UniqueFd closer(fd);
    // At most two passes; the second always rebuilds, so a read failure or an id mismatch gets one
    // fresh index before Unreadable.
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct stat st{};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return Result::Unreadable;
        const FileStamp stamp = FileStamp::Of(st);
        // The index is reused only when it is valid for the same path and stamp, and never on the
        // second pass.
        if (!m_valid || m_path != path || !(m_stamp == stamp) || attempt > 0) {
            if (!rebuild(fd, stamp, path))
                return Result::Unreadable;
        }
        const int at = lookup(userId);
        if (at == 0)
            return Result::NotFound;
        // A failed read marks the index invalid and moves on to the rebuilding pass.
        if (!ReadFullAt(fd, record.data(), TExtraUserRec::Size,
                    static_cast<int64_t>(static_cast<std::size_t>(at - 1) * TExtraUserRec::Size))) {
            m_valid = false;
            continue;
        }
        if (record.userId() == userId) {
            position = at;
            return Result::Found;
        }
        m_valid = false; // the file changed under the same stamp: read it again
    }
    return Result::Unreadable;
}
