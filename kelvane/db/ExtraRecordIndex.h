#pragma once
// Finds the first record of pl_usr.dat with a given user id, as the file is now, without
// reading the file from the start for every lookup. An index of user id -> first position is
// built from the file and kept while the file's stamp (device, inode, size, modification and
// change time) stays the same; it is rebuilt when any of them changes (another program
// appended to or rewrote the file). The record found is read from the file and its user id
// checked; a record that no longer matches makes the index be rebuilt.
//
// This program's own writes keep the index: after writing or appending one record, written()
// updates the entries of the ids concerned and takes the file's new stamp, provided the file
// was as the index knew it just before the write. Another program's change in between makes
// the index be rebuilt on the next lookup.

#include "kelvane/db/ExtraUserRec.h"
#include "kelvane/db/FileStamp.h"

#include <string>
#include <unordered_map>
#include <vector>

class ExtraRecordIndex
{
public:
    enum class Result
    {
        Found,
        NotFound,
        Unreadable, // the file is missing or cannot be read
    };

    // position: the record's number (from 1) when found.
    Result find(const std::string& path, int32_t userId, TExtraUserRec& record, int& position);
    // Forgets the index (after this program replaced the file).
    void invalidate() { m_valid = false; }
    // This program wrote record position (from 1; count + 1 for an append) of path, now holding
    // userId; before and after: the file's stamps just before and after the write.
    void written(const std::string& path, const FileStamp& before, const FileStamp& after, int position,
                 int32_t userId);
    // How many times the index was built from the whole file.
    int rebuilds() const { return m_rebuilds; }

private:
    bool rebuild(int fd, const FileStamp& stamp, const std::string& path);
    // Position (from 1) of the first record with the id, 0 when none.
    int lookup(int32_t userId) const;
    // Makes position (0: none) the first record with the id.
    void setFirst(int32_t userId, int position);

    bool m_valid = false;
    std::string m_path;
    FileStamp m_stamp;
    int m_count = 0;
    int m_rebuilds = 0;
    std::vector<int32_t> m_ids; // the id of every record, in file order
    // Ids of a board lie close together: a table indexed by id - m_base when they do, else a map.
    std::vector<int> m_dense;
    int64_t m_base = 0;
    std::unordered_map<int32_t, int> m_first;
};
