#pragma once
// Inside the board library: the database schema and small helpers shared by the server
// (SqliteBoard) and the writer (BoardAdmin). Not for use outside wcsrv/.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace boarddb {

// Every table of a board. Texts are Windows-1252 bytes kept as blobs; name_key is the
// upper-cased name, so that the unique index and the name order ignore letter case.
extern const char* const SchemaSql;

// Opens an existing board database for reading and writing, with the busy timeout, and
// checks that it holds a board of our schema. Throws SQLite::Exception on any failure.
std::unique_ptr<SQLite::Database> Open(const std::string& path, int busyTimeoutMs);

inline void BindBlob(SQLite::Statement& st, int index, std::string_view bytes)
{
    st.bind(index, bytes.data(), static_cast<int>(bytes.size()));
}

template <std::size_t N>
void BindRecord(SQLite::Statement& st, int index, const std::array<uint8_t, N>& bytes)
{
    st.bind(index, bytes.data(), static_cast<int>(N));
}

inline std::string BlobText(const SQLite::Column& col)
{
    const int n = col.getBytes();
    const void* p = col.getBlob();
    return n > 0 && p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

// Copies a record blob; false (record untouched) when the blob has the wrong size.
template <std::size_t N> bool ReadRecord(const SQLite::Column& col, std::array<uint8_t, N>& bytes)
{
    if (col.getBytes() != static_cast<int>(N))
        return false;
    std::memcpy(bytes.data(), col.getBlob(), N);
    return true;
}

// Resets a prepared statement when the scope ends, whatever happened.
class StatementReset
{
public:
    explicit StatementReset(SQLite::Statement& st) : m_st(st) {}
    ~StatementReset()
    {
        try {
            m_st.reset();
            m_st.clearBindings();
        } catch (...) { // a reset after a failed step reports that failure again: already handled
        }
    }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    SQLite::Statement& m_st;
};

// A write transaction (BEGIN IMMEDIATE) unless one is open already on the connection; rolls
// back when not committed.
class WriteScope
{
public:
    explicit WriteScope(SQLite::Database& db);
    ~WriteScope();
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
    void commit();

private:
    SQLite::Database& m_db;
    bool m_owner = false;
    bool m_done = false;
};

} // namespace boarddb
