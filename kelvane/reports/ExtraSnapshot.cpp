/*
 * Loads pl_usr.dat into memory once and indexes it by user id. The index maps each id to 1 plus
 * the position of its first record. A dense vector starting at the lowest id is used when the ids
 * lie close together, and a hash map otherwise. find reads only that index and the saved bytes.
 */
#include "kelvane/reports/ExtraSnapshot.h"

#include "common/TextFile.h"

#include <algorithm>
#include <cstring>

bool ExtraSnapshot::load(const std::string& path)
{
    // Everything is emptied first, so a failed or empty load leaves no stale index and every later
    // find fails.
    m_bytes.clear();
    m_dense.clear();
    m_first.clear();
    if (!ReadWholeFile(path, m_bytes))
        return false;
    constexpr std::size_t size = TExtraUserRec::Size;
    // A trailing partial record is ignored. For example, a file 2.5 records long gives count 2.
    const std::size_t count = m_bytes.size() / size; // whole records only
    if (count == 0)
        return true;
    const auto* base = reinterpret_cast<const uint8_t*>(m_bytes.data());
    auto id = [&](std::size_t i) { return GetInt32(base + i * size, TExtraUserRec::oUserId); };
    int64_t lo = id(0), hi = lo;
    for (std::size_t i = 1; i < count; ++i) {
        lo = std::min<int64_t>(lo, id(i));
        hi = std::max<int64_t>(hi, id(i));
    }
    // The table is used when the id span is no more than 4 × count + 4096 entries. For example,
    // 1000 records with ids 1 to 5000 give a span of 5000, which is at most 8096, so the table is
    // used. Ids spread up to 1,000,000 use the map instead.
    if (hi - lo + 1 <= 4 * static_cast<int64_t>(count) + 4096) {
        m_base = lo;
        m_dense.assign(static_cast<std::size_t>(hi - lo + 1), 0);
        // The walk runs backwards, so an earlier record with the same id overwrites a later one.
        // In the map, try_emplace keeps the first insertion.
        for (std::size_t i = count; i-- > 0;) // the first record with an id wins
            m_dense[static_cast<std::size_t>(id(i) - lo)] = static_cast<uint32_t>(i + 1);
    } else {
        m_first.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            m_first.try_emplace(id(i), static_cast<uint32_t>(i + 1));
    }
    return true;
}

bool ExtraSnapshot::find(int32_t userId, TExtraUserRec& record) const
{
    // at stays 0 for "no record", so a stored value must be reduced by one to give the record's
    // position.
    uint32_t at = 0;
    if (!m_dense.empty()) {
        // The subtraction is done in 64 bits, so ids far below m_base give a negative k rather
        // than wrapping around.
        const int64_t k = static_cast<int64_t>(userId) - m_base;
        if (k >= 0 && k < static_cast<int64_t>(m_dense.size()))
            at = m_dense[static_cast<std::size_t>(k)];
    } else if (const auto it = m_first.find(userId); it != m_first.end()) {
        at = it->second;
    }
    if (at == 0) {
        record.clear();
        return false;
    }
    std::memcpy(record.data(), m_bytes.data() + static_cast<std::size_t>(at - 1) * TExtraUserRec::Size,
                TExtraUserRec::Size);
    return true;
}
