#pragma once
// Inside the board library: what the parts of BoardAdmin share. Not for use outside wcsrv/.

#include "common/Clock.h"
#include "wcsrv/BoardAdmin.h"

#include <SQLiteCpp/Database.h>

#include <memory>
#include <string>
#include <vector>

struct BoardAdmin::Private
{
    std::unique_ptr<SQLite::Database> db;
    SystemClock systemClock;
    const Clock* clock = &systemClock;
    std::vector<std::string> createdFiles; // while Create runs: files to remove on failure
    bool creating = false;

    SQLite::Database& base()
    {
        if (!db)
            throw SQLite::Exception("the board is not open");
        return *db;
    }
};

namespace boardadmin {

// Refusal modes of a node record: 0 takes calls.
constexpr int RefuseMode = 1;
constexpr int DownMode = 2;

inline bool Fits(const std::string& text, std::size_t width)
{
    return text.size() < width;
}

// Texts that go into the activity logs must stay on one line.
inline bool HasControl(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

} // namespace boardadmin
