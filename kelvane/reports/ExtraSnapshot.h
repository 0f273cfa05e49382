#pragma once
// pl_usr.dat as it stands when a report starts, read in one go: the report looks up one extra
// record per user it walks, and a lookup here costs no file access. The record found is the
// first with the user id, as TUserData::FindExtraRecord finds it.

#include "kelvane/db/ExtraUserRec.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class ExtraSnapshot
{
public:
    // False when the file is missing or unreadable: every lookup then fails.
    bool load(const std::string& path);
    // Copies the user's record into record (zeroed when there is none); false when none.
    bool find(int32_t userId, TExtraUserRec& record) const;

private:
    std::string m_bytes;
    // User id -> 1 + number of its first record: a table from the lowest id when the ids lie
    // close together (as a board hands them out), else a map.
    std::vector<uint32_t> m_dense;
    int64_t m_base = 0;
    std::unordered_map<int32_t, uint32_t> m_first;
};
