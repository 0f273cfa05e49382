/*
 * Implements the board server on one SQLite database, using prepared statements that live as long
 * as the open connection. Each public call catches every exception, so a SQLite error or a
 * NoAnswer becomes Unavailable, while a missing row becomes NotFound; both are kept in Impl's
 * error and errorText. Impl::stmt prepares statements lazily and reopens the database when a
 * context exists but followFile closed it. User walks read ahead in growing batches tagged with
 * the data version and write count at load. Writes run inside a WriteScope and then drop the batch
 * through wrote().
 */
#include "wcsrv/SqliteBoard.h"

#include "common/Text.h"
#include "wcsrv/BoardDb.h"
#include "wcsrv/BoardFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <vector>

using boarddb::BindBlob;
using boarddb::BindRecord;
using boarddb::BlobText;
using boarddb::ReadRecord;
using boarddb::StatementReset;
using boarddb::WriteScope;

namespace {

// Indexes both SqlText and stmts, and sqlCount sizes both arrays, so a new query needs its enum
// value and its text at the same position.
enum Sql {
    sqlNode,
    sqlUserById,
    sqlUserByKey,
    sqlKeyOfId,
    sqlWalkIdFirst,
    sqlWalkIdNext,
    sqlWalkNameFirst,
    sqlWalkNameNext,
    sqlUserCount,
    sqlInsertUser,
    sqlUpdateUser,
    sqlDeleteUser,
    sqlDeleteUserVars,
    sqlDeleteUserLastRead,
    sqlProfileCount,
    sqlProfile,
    sqlConferenceCount,
    sqlFirstUnread,
    sqlUserExists,
    sqlMessage,
    sqlSystem,
    sqlGetVar,
    sqlSetVar,
    sqlDataVersion,
    sqlCount
};

// Name keys are bound as blobs of the uppercased name, so lookups and name walks compare keys byte
// by byte. The first-unread query uses numbered parameters, ?1 for the conference and ?2 for the
// user. In a conference above 0, messages with to_id 0 count too, and only numbers above the
// user's lastread row qualify, or above 0 when there is no such row.
const char* const SqlText[sqlCount] = {
    "SELECT rec FROM nodes WHERE node = ?",
    "SELECT rec, name_key FROM users WHERE id = ?",
    "SELECT rec, name_key, id FROM users WHERE name_key = ?",
    "SELECT name_key FROM users WHERE id = ?",
    "SELECT id, name_key, rec FROM users ORDER BY id LIMIT ?",
    "SELECT id, name_key, rec FROM users WHERE id > ? ORDER BY id LIMIT ?",
    "SELECT id, name_key, rec FROM users ORDER BY name_key LIMIT ?",
    "SELECT id, name_key, rec FROM users WHERE name_key > ? ORDER BY name_key LIMIT ?",
    "SELECT COUNT(*) FROM users",
    "INSERT INTO users(name, name_key, rec) VALUES(?, ?, ?)",
    "UPDATE users SET name = ?, name_key = ?, rec = ? WHERE id = ?",
    "DELETE FROM users WHERE id = ?",
    "DELETE FROM uservars WHERE user_id = ?",
    "DELETE FROM lastread WHERE user_id = ?",
    "SELECT COUNT(*) FROM profiles WHERE kind = ?",
    "SELECT name FROM profiles WHERE kind = ? AND pos = ?",
    "SELECT COUNT(*) FROM conferences",
    "SELECT MIN(number) FROM messages WHERE conference = ?1 AND (to_id = ?2 OR (?1 > 0 AND to_id = 0)) "
    "AND number > COALESCE((SELECT number FROM lastread WHERE user_id = ?2 AND conference = ?1), 0)",
    "SELECT 1 FROM users WHERE id = ?",
    "SELECT rec FROM messages WHERE conference = ? AND number = ?",
    "SELECT rec FROM system WHERE id = 1",
    "SELECT value FROM uservars WHERE user_id = ? AND section_key = ? AND key_key = ?",
    "INSERT INTO uservars(user_id, section_key, key_key, section, key, value) VALUES(?, ?, ?, ?, ?, ?) "
    "ON CONFLICT(user_id, section_key, key_key) DO UPDATE SET section = excluded.section, key = "
    "excluded.key, "
    "value = excluded.value",
    "PRAGMA data_version",
};

// A walk's first load asks for 16 rows and each later load doubles that up to 1024 (16, 32, 64,
// ... 1024), so short walks stay cheap and long walks need few queries.
constexpr int FirstBatch = 16;
constexpr int LargestBatch = 1024;
// How long a read-ahead batch is handed out without asking whether the board changed.
constexpr std::chrono::milliseconds BatchTrust{20};

// Carries its own message for conditions that are not SQLite errors (no context, a file that is
// gone, a record of the wrong size), so the same catch turns them into Unavailable.
struct NoAnswer : std::exception
{
    std::string text;
    explicit NoAnswer(std::string t) : text(std::move(t)) {}
    const char* what() const noexcept override { return text.c_str(); }
};

} // namespace

struct SqliteBoard::Impl
{
    std::string dir;
    // Used by boarddb::Open on every open, and applied at once to an open database by
    // setBusyTimeout.
    int busyMs = 3000;
    bool connected = false;
    bool loggedIn = false;
    std::unique_ptr<SQLite::Database> db;
    // The context was created and not deleted: a database closed because its file went away
    // or was replaced is opened again by the next question.
    bool contextWanted = false;
    // The file the open database was opened from.
    dev_t fileDevice = 0;
    // Device and inode together identify the file, so followFile notices a replacement even when
    // the path is unchanged.
    ino_t fileInode = 0;
    // Belong to db and are created on first use by stmt(); closeDb resets them before db.
    std::unique_ptr<SQLite::Statement> stmts[sqlCount];
    // Outcome of the last call, set only through succeed, notFound or unavailable.
    ServerError error = ServerError::None;
    std::string errorText;
    // SQLite's data_version changes when other connections commit but not for this connection's
    // own commits, so this count of this object's writes covers those. A batch remembers the count
    // at load.
    uint64_t ownWrites = 0;

    // Read-ahead of a walk: rows after the cursor, valid while the board is unchanged.
    struct Row
    {
        uint32_t id;
        std::string key;
        TUserRec rec;
    };
    std::vector<Row> batch;
    // Position in batch of the row last handed out; while the walk follows the batch, the cursor
    // equals batch[batchPos].id.
    std::size_t batchPos = 0;
    // The walk (0 or 2) the batch was read for; -1 before any load.
    int32_t batchIndex = -1;
    // The data_version read just before the batch's query.
    int64_t batchVersion = -1;
    uint64_t batchWrites = 0;
    int nextBatchSize = FirstBatch;
    // The LIMIT used for the current batch; fewer rows than this means the query reached the end
    // of the walk.
    int batchAsked = 0;
    std::chrono::steady_clock::time_point batchChecked;
    // Name key of the user last handed out, so a name walk goes on after a dropped batch.
    uint32_t lastId = 0;
    std::string lastKey;

    // Returns the statement, preparing it on first use. A reopen happens only when db is null,
    // which means closeDb has already dropped every old statement.
    SQLite::Statement& stmt(Sql which)
    {
        if (!db && contextWanted)
            openDb(); // no statement of the closed database is in use
        if (!db)
            throw NoAnswer("no context: the board is not open");
        auto& s = stmts[which];
        if (!s)
            s = std::make_unique<SQLite::Statement>(*db, SqlText[which]);
        return *s;
    }

    // These three set the error state and return the result for the public call, so a call can end
    // with return d->notFound(...).
    bool succeed()
    {
        error = ServerError::None;
        errorText.clear();
        return true;
    }
    bool notFound(std::string text)
    {
        error = ServerError::NotFound;
        errorText = std::move(text);
        return false;
    }
    bool unavailable(const std::exception& e)
    {
        error = ServerError::Unavailable;
        errorText = std::string("the board did not answer: ") + e.what();
        return false;
    }

    // Opens the database and notes which file it is; throws when it cannot.
    void openDb()
    {
        // Closing first leaves no statement of the old database alive. If Open or stat throws, db
        // stays null, because db is assigned only after the stat succeeds.
        closeDb();
        const std::string path = BoardDatabasePath(dir);
        auto opened = boarddb::Open(path, busyMs);
        struct stat st = {};
        if (::stat(path.c_str(), &st) != 0)
            throw NoAnswer("the board database " + path + " is gone");
        db = std::move(opened);
        fileDevice = st.st_dev;
        fileInode = st.st_ino;
    }

    // An open database whose file was removed or replaced reads a file no one else sees any
    // more: it is closed, and opened again from the file now there (or the question fails while
    // there is none). Called where no statement is in use.
    void followFile()
    {
        if (!db)
            return;
        const std::string path = BoardDatabasePath(dir);
        struct stat st = {};
        if (::stat(path.c_str(), &st) != 0) {
            // Closed before throwing, with contextWanted left as it is, so a later stmt() opens
            // whatever file is then at the path.
            closeDb();
            throw NoAnswer("the board database " + path + " is gone");
        }
        // Another device or inode means the path now names a different file. Closing it lets the
        // stmt() call that follows open the new one.
        if (st.st_dev != fileDevice || st.st_ino != fileInode)
            closeDb();
    }

    void closeDb()
    {
        // Statements go before the database they were prepared on. The batch goes too, because its
        // version belongs to the closed connection.
        for (auto& s : stmts)
            s.reset();
        db.reset();
        batch.clear();
    }

    int64_t dataVersion()
    {
        auto& st = stmt(sqlDataVersion);
        StatementReset r(st);
        return st.executeStep() ? st.getColumn(0).getInt64() : -1;
    }

    void wrote()
    {
        ++ownWrites;
        // Dropping the batch makes the next GetNextUser reload after its cursor, so it sees this
        // write.
        batch.clear();
    }

    bool batchHolds(int32_t index, int32_t cursor)
    {
        // A batch serves only the same walk. It also needs the cursor still on the row last handed
        // out (moving the cursor, say with GetUserById, forces a reload) and no write by this
        // object since the load.
        if (batch.empty() || batchIndex != index || batchPos >= batch.size() ||
            batch[batchPos].id != static_cast<uint32_t>(cursor) || batchWrites != ownWrites)
            return false;
        // Asking the database costs a read lock; within a short span the batch stands as read.
        const auto now = std::chrono::steady_clock::now();
        // A walk called every 5 ms checks the version about once every four calls: loads or checks
        // at t=0, trust at 5, 10 and 15, and checks again at 20.
        if (now - batchChecked < BatchTrust)
            return true;
        batchChecked = now;
        // On a mismatch the caller reloads from the cursor, so rows changed elsewhere are read
        // fresh.
        return dataVersion() == batchVersion;
    }

    // Loads the rows of the walk after the key (or from the start) and hands out the first.
    bool loadBatch(int32_t index, const std::string* afterKey, int64_t afterId, TUserRec& user,
                   int32_t& cursor)
    {
        // Reading the version before the query means a commit made between the two shows as a
        // newer version at the next check and drops this batch. Reading it after could miss that
        // commit.
        const int64_t version = dataVersion();
        // Index 0 walks by id, from the start when afterId is negative. Any other index walks by
        // name key, after *afterKey when one is given.
        Sql which = index == 0 ? (afterId < 0 ? sqlWalkIdFirst : sqlWalkIdNext)
                               : (afterKey ? sqlWalkNameNext : sqlWalkNameFirst);
        auto& st = stmt(which);
        StatementReset r(st);
        int p = 1;
        if (which == sqlWalkIdNext)
            st.bind(p++, afterId);
        else if (which == sqlWalkNameNext)
            BindBlob(st, p++, *afterKey);
        // The LIMIT is the last parameter: number 1 for a first walk, number 2 after an id or a
        // key.
        st.bind(p, nextBatchSize);
        const int asked = nextBatchSize;
        std::vector<Row> rows;
        rows.reserve(static_cast<std::size_t>(nextBatchSize));
        while (st.executeStep()) {
            // Columns come in the walk queries' order: id, name key, record.
            Row row{static_cast<uint32_t>(st.getColumn(0).getInt64()), BlobText(st.getColumn(1)), {}};
            if (!ReadRecord(st.getColumn(2), row.rec.bytes))
                throw NoAnswer("a user record of the wrong size");
            rows.push_back(std::move(row));
        }
        // An empty result also clears any old batch. The end of the walk is NotFound, and the
        // caller's user and cursor stay as they were.
        if (rows.empty()) {
            batch.clear();
            return notFound("no more users");
        }
        batch = std::move(rows);
        batchPos = 0;
        batchIndex = index;
        batchVersion = version;
        batchWrites = ownWrites;
        batchAsked = asked;
        batchChecked = std::chrono::steady_clock::now();
        nextBatchSize = std::min(nextBatchSize * 2, LargestBatch);
        return handOut(user, cursor);
    }

    bool handOut(TUserRec& user, int32_t& cursor)
    {
        // Recording lastId and lastKey lets a name walk go on from this cursor without a key
        // lookup, even after the batch is dropped.
        const Row& row = batch[batchPos];
        user = row.rec;
        cursor = static_cast<int32_t>(row.id);
        lastId = row.id;
        lastKey = row.key;
        return succeed();
    }

    // The user of a name, or false (record untouched).
    bool findByName(const std::string& name, TUserRec& user, uint32_t& id)
    {
        auto& st = stmt(sqlUserByKey);
        StatementReset r(st);
        // The lookup uses the uppercase key, so names that differ only in letter case find the
        // same user.
        BindBlob(st, 1, UpperText(name));
        if (!st.executeStep())
            return false;
        TUserRec rec;
        // Reading into a local record leaves the caller's record untouched if the size check
        // throws.
        if (!ReadRecord(st.getColumn(0), rec.bytes))
            throw NoAnswer("a user record of the wrong size");
        id = static_cast<uint32_t>(st.getColumn(2).getInt64());
        // Recording the key lets a name walk go on from a user found by name.
        lastId = id;
        lastKey = BlobText(st.getColumn(1));
        user = rec;
        return true;
    }

    // kind 0 selects security profiles and kind 1 access profiles. index is matched against the
    // stored pos column.
    bool profile(int kind, int32_t index, TSecurityProfile& profile)
    {
        auto& st = stmt(sqlProfile);
        StatementReset r(st);
        st.bind(1, kind);
        st.bind(2, index);
        if (!st.executeStep())
            return notFound("no such profile");
        // Only the name is set, on a fresh profile that then replaces the caller's whole profile.
        TSecurityProfile p;
        p.setName(BlobText(st.getColumn(0)));
        profile = p;
        return succeed();
    }

    int32_t count(Sql which, int kind = -1)
    {
        auto& st = stmt(which);
        StatementReset r(st);
        // A negative kind means the query takes no parameter.
        if (kind >= 0)
            st.bind(1, kind);
        // No row gives a count of 0.
        const int32_t n = st.executeStep() ? st.getColumn(0).getInt() : 0;
        succeed();
        return n;
    }

    bool userExists(uint32_t id)
    {
        auto& st = stmt(sqlUserExists);
        StatementReset r(st);
        st.bind(1, static_cast<int64_t>(id));
        return st.executeStep();
    }
};

SqliteBoard::SqliteBoard(std::string boardDirectory) : d(std::make_unique<Impl>())
{
    d->dir = std::move(boardDirectory);
}

SqliteBoard::~SqliteBoard() = default;

const std::string& SqliteBoard::boardDirectory() const
{
    return d->dir;
}

void SqliteBoard::setBusyTimeout(int milliseconds)
{
    d->busyMs = milliseconds;
    if (d->db)
        d->db->setBusyTimeout(milliseconds);
}

// Stops at the first step that fails, and that step's error stays in LastError.
bool SqliteBoard::open()
{
    return WildcatServerConnect(nullptr) && WildcatServerCreateContext() && LoginSystem();
}

const std::string& SqliteBoard::lastErrorText() const
{
    return d->errorText;
}

ServerError SqliteBoard::LastError() const
{
    return d->error;
}

bool SqliteBoard::WildcatServerConnect(void*)
{
    // Only checks that the directory holds a board; the database is not opened until a context is
    // created.
    d->connected = BoardExists(d->dir);
    if (!d->connected)
        return d->unavailable(NoAnswer("no board in " + d->dir));
    return d->succeed();
}

bool SqliteBoard::WildcatServerCreateContext()
{
    d->closeDb();
    try {
        d->openDb();
        d->contextWanted = true;
        return d->succeed();
    } catch (const std::exception& e) {
        d->closeDb();
        return d->unavailable(e);
    }
}

bool SqliteBoard::WildcatServerDeleteContext()
{
    // Clearing contextWanted stops stmt() from reopening, so every later question fails with
    // Unavailable until a new context is created.
    d->contextWanted = false;
    d->closeDb();
    d->loggedIn = false;
    return d->succeed();
}

bool SqliteBoard::LoginSystem()
{
    // A context counts as present when the database is open or will be reopened by the next
    // question.
    if (!d->db && !d->contextWanted)
        return d->unavailable(NoAnswer("no context: the board is not open"));
    d->loggedIn = true;
    return d->succeed();
}

bool SqliteBoard::LogoutUser()
{
    if (!d->db && !d->contextWanted)
        return d->unavailable(NoAnswer("no context: the board is not open"));
    d->loggedIn = false;
    return d->succeed();
}

bool SqliteBoard::GetNodeInfo(int32_t node, TWildcatNodeInfo& info)
{
    try {
        d->followFile(); // the question of every poll
        auto& st = d->stmt(sqlNode);
        // Checked after stmt(), so a bad node number without a context reports Unavailable rather
        // than NotFound.
        if (node < 1 || node > BoardMaxNodes)
            return d->notFound("no node " + std::to_string(node));
        StatementReset r(st);
        st.bind(1, node);
        if (!st.executeStep())
            return d->notFound("no node " + std::to_string(node));
        TWildcatNodeInfo rec;
        if (!ReadRecord(st.getColumn(0), rec.bytes))
            throw NoAnswer("a node record of the wrong size");
        info = rec;
        return d->succeed();
    } catch (const std::exception& e) {
        return d->unavailable(e);
    }
}

bool SqliteBoard::GetUserById(uint32_t id, TUserRec& user, int32_t& cursor)
{
    try {
        // Reads the board directly, not through a batch, so it sees the current state. It also
        // sets lastId and lastKey so a name walk can go on from this user.
        auto& st = d->stmt(sqlUserById);
        StatementReset r(st);
        st.bind(1, static_cast<int64_t>(id));
        if (!st.executeStep())
            return d->notFound("no such user");
        TUserRec rec;
        if (!ReadRecord(st.getColumn(0), rec.bytes))
            throw NoAnswer("a user record of the wrong size");
        d->lastId = id;
        d->lastKey = BlobText(st.getColumn(1));
        user = rec;
        // The cursor is the id itself: user 42 leaves cursor 42.
        cursor = static_cast<int32_t>(id);
        return d->succeed();
    } catch (const std::exception& e) {
        return d->unavailable(e);
    }
}

bool SqliteBoard::GetUserByName(const std::string& name, TUserRec& user, int32_t& cursor)
{
    try {
        uint32_t id = 0;
        if (!d->findByName(name, user, id))
            return d->notFound("no such user");
        cursor = static_cast<int32_t>(id);
        return d->succeed();
    } catch (const std::exception& e) {
        return d->unavailable(e);
    }
}

bool SqliteBoard::GetFirstUser(int32_t index, TUserRec& user, int32_t& cursor)
{
    try {
        d->stmt(sqlDataVersion); // no context: Unavailable before anything else
        if (index != 0 && index != 2)
            return d->notFound("no user index " + std::to_string(index));
        // Each new walk starts again from the smallest batch.
        d->nextBatchSize = FirstBatch;
        return d->loadBatch(index, nullptr, -1, user, cursor);
    } catch (const std::exception& e) {
        return d->unavailable(e);
    }
}

bool SqliteBoard::GetNextUser(int32_t index, TUserRec& user, int32_t& cursor)
{
    // A cursor of -1 means no walk has started, so the walk begins at its start.
    if (cursor == -1)
        return GetFirstUser(index, user, cursor);
    try {
        d->stmt(sqlDataVersion);
        if (index != 0 && index != 2)
            return d->notFound("no user index " + std::to_string(index));
        if (d->batchHolds(index, cursor)) {
            if (d->batchPos + 1 < d->batch.size()) {
                ++d->batchPos;
                return d->handOut(user, cursor);
            }
            // Suppose 16 rows were asked for and 9 came back. After the ninth user the query had
            // nothing more, and since the board is unchanged there is nothing more now.
            if (static_cast<int>(d->batch.size()) <
                d->batchAsked) // a short batch on an unchanged board: the end
                return d->notFound("no more users");
        }
        // An id walk goes on after the cursor's id, which works even if that user was deleted
        // meanwhile.
        if (index == 0)
            return d->loadBatch(0, nullptr, cursor, user, cursor);
        std::string key;
        // A name walk needs the cursor's key. It comes from lastKey when the cursor is the user
        // last handed out, and otherwise from the board. A cursor user that is gone ends the walk
        // with NotFound.
        if (static_cast<uint32_t>(cursor) == d->lastId) {
            key = d->lastKey;
        } else {
            auto& st = d->stmt(sqlKeyOfId);
            StatementReset r(st);
            st.bind(1, static_cast<int64_t>(cursor));
            if (!st.executeStep())
                return d->notFound("the walk's user is gone");
            key = BlobText(st.getColumn(0));
        }
        return d->loadBatch(2, &key, cursor, user, cursor);
    } catch (const std::exception& e) {
        return d->unavailable(e);
    }
}

int32_t SqliteBoard::GetTotalUsers()
{
    try {
        return d->count(sqlUserCount);
    } catch (const std::exception& e) {
        d->unavailable(e);
        return 0;
    }
}

namespace {
// A name needs something besides blanks, and its length must be strictly below TUserRec::wName.
bool UsableName(const std::string& name)
{
    return !TrimBlanks(name).empty() && name.size() < TUserRec::wName;
}
} // namespace

bool SqliteBoard::AddNewUser(TUserRec& user)
{
    try {
        // Fetched before the name check, so a missing context reports Unavailable rather than a
        // name error.
        auto& ins = d->stmt(sqlInsertUser);
        const std::string name = user.name();
        if (!UsableName(name))
            return d->notFound("a user needs a name");
        // The name check, the insert and the update with the id run in one transaction and are
        // committed together.
        WriteScope tx(*d->db);
        TUserRec taken;
        uint32_t takenId = 0;
        if (d->findByName(name, taken, takenId))
            return d->notFound("the name " + name + " is taken");
        // The id goes into the record too: insert, then write the record with its id.
        TUserRec rec = user;
        {
            StatementReset r(ins);
            BindBlob(ins, 1, name);
            BindBlob(ins, 2, UpperText(name));
            BindRecord(ins, 3, rec.bytes);
            ins.exec();
        }
        // The row id SQLite assigned becomes the user id and is written into the stored record by
        // the update below.
        const auto id = static_cast<uint32_t>(d->db->getLastInsertRowid());
        rec.setId(id);
        auto& upd = d->stmt(sqlUpdateUser);
        {
            StatementReset r(upd);
            BindBlob(upd, 1, name);
            BindBlob(upd, 2, UpperText(name));
            BindRecord(upd, 3, rec.bytes);
            upd.bind(4, static_cast<int64_t>(id));
            upd.exec();
        }
        tx.commit();
        d->wrote();
        // The caller's record learns its id only after the commit has succeeded.
        user.setId(id);
        return d->succeed();
    } catch (const std::exception& e) {
        return d->unavailable(e);
    }
}

bool SqliteBoard::LookupName(const std::string& name, TUserRec& user)
{
    try {
        uint32_t id = 0;
        if (!d->findByName(name, user, id))
            return d->notFound("no such user");
        return d->succeed();
    } catch (const std::exception& e) {
        return d->unavailable(e);
    }
}

bool SqliteBoard::UpdateUser(const TUserRec& user)
{
    try {
        auto& upd = d->stmt(sqlUpdateUser);
        const std::string name = user.name();
        if (!UsableName(name))
            return d->notFound("a user needs a name");
        WriteScope tx(*d->db);
        TUserRec other;
        uint32_t otherId = 0;
        // The same name under another id refuses the change. Finding it under this user's own id
        // is the ordinary case of keeping one's name.
        if (d->findByName(name, other, otherId) && otherId != user.Id())
            return d->notFound("the name " + name + " is taken");
        {
            StatementReset r(upd);
            BindBlob(upd, 1, name);
            BindBlob(upd, 2, UpperText(name));
            BindRecord(upd, 3, user.bytes);
            upd.bind(4, static_cast<int64_t>(user.Id()));
            upd.exec();
        }
        // No changed row means no user has this id; the call returns without committing.
        if (d->db->getChanges() == 0)
            return d->notFound("no such user");
        tx.commit();
        d->wrote();
        return d->succeed();
    } catch (const std::exception& e) {
        return d->unavailable(e);
    }
}

bool SqliteBoard::DeleteOtherUser(const TUserRec& user)
{
    try {
        auto& del = d->stmt(sqlDeleteUser);
        const auto id = static_cast<int64_t>(user.Id());
        WriteScope tx(*d->db);
        {
            StatementReset r(del);
            del.bind(1, id);
            del.exec();
        }
        if (d->db->getChanges() == 0)
            return d->notFound("no such user");
        // The user's variables and last-read rows are removed in the same transaction as the user
        // row.
        for (Sql which : {sqlDeleteUserVars, sqlDeleteUserLastRead}) {
            auto& st = d->stmt(which);
            StatementReset r(st);
            st.bind(1, id);
            st.exec();
        }
        tx.commit();
        d->wrote();
        return d->succeed();
    } catch (const std::exception& e) {
        return d->unavailable(e);
    }
}

int32_t SqliteBoard::GetSecurityProfileCount()
{
    try {
        // kind 0 counts security profiles; the access count below uses kind 1.
        return d->count(sqlProfileCount, 0);
    } catch (const std::exception& e) {
        d->unavailable(e);
        return 0;
    }
}

int32_t SqliteBoard::GetAccessProfileCount()
{
    try {
        return d->count(sqlProfileCount, 1);
    } catch (const std::exception& e) {
        d->unavailable(e);
        return 0;
    }
}

bool SqliteBoard::GetSecurityProfileByIndex(int32_t index, TSecurityProfile& profile)
{
    try {
        return d->profile(0, index, profile);
    } catch (const std::exception& e) {
        return d->unavailable(e);
    }
}

bool SqliteBoard::GetAccessProfileName(int32_t index, TSecurityProfile& profile)
{
    try {
        return d->profile(1, index, profile);
    } catch (const std::exception& e) {
        return d->unavailable(e);
    }
}

int32_t SqliteBoard::GetConferenceCount()
{
    try {
        return d->count(sqlConferenceCount);
    } catch (const std::exception& e) {
        d->unavailable(e);
        return 0;
    }
}

// Gives the lowest unread message number meant for the user, or 0. With lastread 10 and messages
// 8, 11 and 12, the answer is 11. Because 0 is ambiguous, the user's existence is checked only
// then, to tell NotFound (no such user) from success (nothing unread).
int32_t SqliteBoard::GetUserFirstUnread(uint32_t userId, int32_t conference)
{
    try {
        auto& st = d->stmt(sqlFirstUnread);
        int32_t number = 0;
        {
            StatementReset r(st);
            st.bind(1, conference);
            st.bind(2, static_cast<int64_t>(userId));
            // MIN over no rows yields NULL, which stays 0.
            if (st.executeStep() && !st.getColumn(0).isNull())
                number = st.getColumn(0).getInt();
        }
        if (number == 0 && !d->userExists(userId)) {
            d->notFound("no such user");
            return 0;
        }
        d->succeed();
        return number;
    } catch (const std::exception& e) {
        d->unavailable(e);
        return 0;
    }
}

bool SqliteBoard::GetMessageById(int32_t conference, int32_t id, TMsgHeader& msg)
{
    try {
        auto& st = d->stmt(sqlMessage);
        StatementReset r(st);
        st.bind(1, conference);
        st.bind(2, id);
        if (!st.executeStep())
            return d->notFound("no such message");
        TMsgHeader rec;
        if (!ReadRecord(st.getColumn(0), rec.bytes))
            throw NoAnswer("a message record of the wrong size");
        msg = rec;
        return d->succeed();
    } catch (const std::exception& e) {
        return d->unavailable(e);
    }
}

bool SqliteBoard::GetMakewild(TMakewild& system)
{
    try {
        auto& st = d->stmt(sqlSystem);
        StatementReset r(st);
        if (!st.executeStep())
            return d->notFound("no system record");
        TMakewild rec;
        if (!ReadRecord(st.getColumn(0), rec.bytes))
            throw NoAnswer("a system record of the wrong size");
        system = rec;
        return d->succeed();
    } catch (const std::exception& e) {
        return d->unavailable(e);
    }
}

std::string SqliteBoard::GetUserVariable(uint32_t userId, const std::string& section, const std::string& key,
                                         const std::string& def)
{
    try {
        auto& st = d->stmt(sqlGetVar);
        StatementReset r(st);
        st.bind(1, static_cast<int64_t>(userId));
        BindBlob(st, 2, UpperText(section));
        BindBlob(st, 3, UpperText(key));
        if (!st.executeStep()) {
            d->notFound("no such variable");
            // The default is cut to MaxVariableLength as well: a 300-byte default comes back as
            // 259 bytes.
            return def.substr(0, std::min(def.size(), MaxVariableLength));
        }
        std::string value = BlobText(st.getColumn(0));
        if (value.size() > MaxVariableLength)
            value.resize(MaxVariableLength);
        d->succeed();
        return value;
    } catch (const std::exception& e) {
        d->unavailable(e);
        return def.substr(0, std::min(def.size(), MaxVariableLength));
    }
}

bool SqliteBoard::SetUserVariable(uint32_t userId, const std::string& section, const std::string& key,
                                  const std::string& value)
{
    try {
        auto& st = d->stmt(sqlSetVar);
        // The existence check and the upsert share one transaction.
        WriteScope tx(*d->db);
        if (!d->userExists(userId))
            return d->notFound("no such user");
        {
            StatementReset r(st);
            st.bind(1, static_cast<int64_t>(userId));
            // Section and key match by their uppercase forms, while the stored section and key
            // keep the caller's spelling, rewritten on each set.
            BindBlob(st, 2, UpperText(section));
            BindBlob(st, 3, UpperText(key));
            BindBlob(st, 4, section);
            BindBlob(st, 5, key);
            BindBlob(st, 6, value);
            st.exec();
        }
        tx.commit();
        d->wrote();
        return d->succeed();
    } catch (const std::exception& e) {
        return d->unavailable(e);
    }
}
