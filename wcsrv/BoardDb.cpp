/*
 * Opens an existing board database and guards its write transactions; WriteScope nests, so only
 * the outermost scope on a connection begins and ends the transaction while inner scopes join it.
 */
#include "wcsrv/BoardDb.h"

#include "wcsrv/BoardFiles.h"

#include <sqlite3.h>

namespace boarddb {

// The CHECK lets system hold one row only, AUTOINCREMENT keeps deleted user ids from coming back,
// and messages_to lists one recipient's messages in number order.
const char* const SchemaSql = R"SQL(
CREATE TABLE meta(key TEXT PRIMARY KEY, value);
CREATE TABLE system(id INTEGER PRIMARY KEY CHECK(id = 1), rec BLOB NOT NULL);
CREATE TABLE users(id INTEGER PRIMARY KEY AUTOINCREMENT, name BLOB NOT NULL,
                   name_key BLOB NOT NULL UNIQUE, rec BLOB NOT NULL);
CREATE TABLE profiles(kind INTEGER NOT NULL, pos INTEGER NOT NULL, name BLOB NOT NULL,
                      PRIMARY KEY(kind, pos));
CREATE TABLE conferences(number INTEGER PRIMARY KEY, name BLOB NOT NULL);
CREATE TABLE messages(conference INTEGER NOT NULL, number INTEGER NOT NULL, to_id INTEGER NOT NULL,
                      rec BLOB NOT NULL, PRIMARY KEY(conference, number));
CREATE INDEX messages_to ON messages(conference, to_id, number);
CREATE TABLE lastread(user_id INTEGER NOT NULL, conference INTEGER NOT NULL, number INTEGER NOT NULL,
                      PRIMARY KEY(user_id, conference));
CREATE TABLE nodes(node INTEGER PRIMARY KEY, rec BLOB NOT NULL);
CREATE TABLE call_lines(seq INTEGER PRIMARY KEY AUTOINCREMENT, node INTEGER NOT NULL, line BLOB NOT NULL);
CREATE TABLE uservars(user_id INTEGER NOT NULL, section_key BLOB NOT NULL, key_key BLOB NOT NULL,
                      section BLOB NOT NULL, key BLOB NOT NULL, value BLOB NOT NULL,
                      PRIMARY KEY(user_id, section_key, key_key)) WITHOUT ROWID;
)SQL";

std::unique_ptr<SQLite::Database> Open(const std::string& path, int busyTimeoutMs)
{
    // Without OPEN_CREATE a missing file throws here rather than becoming an empty database.
    auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE, busyTimeoutMs);
    db->exec("PRAGMA synchronous = NORMAL");
    // Reads come straight from the mapped file (no read call per page) and stay cached.
    db->exec("PRAGMA mmap_size = 268435456");
    db->exec("PRAGMA cache_size = -16000");
    SQLite::Statement check(*db, "SELECT value FROM meta WHERE key = 'schema'");
    // A missing schema row or another version number is refused before any caller uses the
    // connection.
    if (!check.executeStep() || check.getColumn(0).getInt() != BoardSchemaVersion)
        throw SQLite::Exception("not a board database of this version");
    return db;
}

WriteScope::WriteScope(SQLite::Database& db) : m_db(db)
{
    if (sqlite3_get_autocommit(db.getHandle())) {
        // IMMEDIATE takes the write lock at once, waiting up to the busy timeout, so writes inside
        // the scope do not fail later for lack of it.
        db.exec("BEGIN IMMEDIATE");
        m_owner = true;
    }
}

WriteScope::~WriteScope()
{
    if (m_owner && !m_done) {
        try {
            m_db.exec("ROLLBACK");
        } catch (...) { // nothing more can be done: the connection ends the transaction itself
        }
    }
}

void WriteScope::commit()
{
    // A scope that joined another only marks itself done; if COMMIT throws, m_done stays false and
    // the destructor rolls back.
    if (m_owner && !m_done)
        m_db.exec("COMMIT");
    m_done = true;
}

} // namespace boarddb
