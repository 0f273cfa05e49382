/*
 * Administers a board kept in an SQLite database: it creates a new board, adds, finds and updates
 * users, lists profiles and conferences, and posts messages and marks them read. Each method
 * reports success through its return value and records a Status with a one-line error text through
 * fail() or succeed(), so callers read error() right after the call. Writes run inside a
 * WriteScope and reach tx.commit() only when every step passed. Create builds a whole board in a
 * temporary file and renames it into place only after every step has succeeded.
 */
#include "wcsrv/BoardAdmin.h"

#include "common/Clock.h"
#include "common/FileTime.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "wcsrv/BoardAdminPrivate.h"
#include "wcsrv/BoardDb.h"
#include "wcsrv/BoardFiles.h"
#include "wcsrv/StandIns.h"

#include <cstdio>
#include <unistd.h>

using boarddb::BindBlob;
using boarddb::BindRecord;
using boarddb::BlobText;
using boarddb::ReadRecord;
using boarddb::WriteScope;

namespace {

// A new board starts with these names. Their order sets each row's pos or number: for example, the
// first security profile is at pos 0, and the first conference is number 0.
const char* const SecurityProfiles[] = {"Sysop", "Co-Sysop", "Validated", "Regular", "New User", "Guest"};
const char* const AccessProfiles[] = {"Message Access", "File Access", "Doors", "Internet", "Chat"};
const char* const Conferences[] = {"Private Mail", "General", "Sysop Corner", "Programming", "Buy & Sell"};

} // namespace

using boardadmin::DownMode;
using boardadmin::Fits;
using boardadmin::HasControl;

const char* BoardAdminStatusText(BoardAdmin::Status status)
{
    // Every enumerator has a case; the final return covers only a value cast in from outside the
    // enum.
    switch (status) {
    case BoardAdmin::Status::Ok:
        return "ok";
    case BoardAdmin::Status::NoBoard:
        return "no board";
    case BoardAdmin::Status::BadNode:
        return "no such node";
    case BoardAdmin::Status::NoSuchUser:
        return "no such user";
    case BoardAdmin::Status::NameTaken:
        return "name taken";
    case BoardAdmin::Status::NoSuchProfile:
        return "no such profile";
    case BoardAdmin::Status::NoSuchConference:
        return "no such conference";
    case BoardAdmin::Status::NodeBusy:
        return "node busy";
    case BoardAdmin::Status::NoCaller:
        return "no caller on the node";
    case BoardAdmin::Status::NodeClosed:
        return "node refuses calls";
    case BoardAdmin::Status::BadValue:
        return "bad value";
    case BoardAdmin::Status::Failed:
        return "the board could not be written";
    }
    return "?";
}

BoardAdmin::BoardAdmin() : d(std::make_unique<Private>()) {}

BoardAdmin::BoardAdmin(const std::string& dir, const Clock* clock)
    : m_dir(dir), d(std::make_unique<Private>())
{
    // A null clock keeps the clock Private starts with. Passing one lets callers fix the time
    // stamps.
    if (clock)
        d->clock = clock;
    // When the board is missing or cannot be opened, d->db is never set and the NoBoard status
    // stays, so callers must check it before going on.
    if (!BoardExists(dir)) {
        fail(Status::NoBoard, "no board in " + dir + " (no " + BoardDatabaseName + " there)");
        return;
    }
    try {
        d->db = boarddb::Open(BoardDatabasePath(dir), 5000);
    } catch (const std::exception& e) {
        fail(Status::NoBoard, "the board in " + dir + " cannot be opened: " + e.what());
    }
}

BoardAdmin::~BoardAdmin() = default;

// Returns false so that callers can write return fail(...). The status and text stay until the
// next fail or succeed.
bool BoardAdmin::fail(Status status, std::string text)
{
    m_status = status;
    m_error = std::move(text);
    return false;
}

bool BoardAdmin::succeed()
{
    m_status = Status::Ok;
    m_error.clear();
    return true;
}

uint64_t BoardAdmin::now() const
{
    return NowFileTime(*d->clock);
}

bool BoardAdmin::checkNode(int node)
{
    // For example, node 0 or node 81 fails with BadNode, and no status is touched when the number
    // is valid.
    if (node < 1 || node > BoardMaxNodes)
        return fail(Status::BadNode, "node " + std::to_string(node) + " is outside 1 to 80");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Creating a board

bool BoardAdmin::Create(const std::string& dir, const BoardOptions& options, std::string* error,
                        const std::function<bool(BoardAdmin&)>& populate)
{
    // Create is static and has no status object of its own, so errors go to the optional text
    // out-parameter. A null pointer just drops the message.
    auto refuse = [&](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    if (options.nodes < 1 || options.nodes > BoardMaxNodes)
        return refuse("the number of nodes must be 1 to 80");
    // TrimBlanks rejects an all-blank name, and Fits checks the length against the system record's
    // field width.
    if (TrimBlanks(options.sysopName).empty() || !Fits(options.sysopName, TMakewild::wSysopName))
        return refuse("the sysop's name must have 1 to 51 characters");
    if (!Fits(options.bbsName, TMakewild::wBBSName))
        return refuse("the BBS name must have at most 51 characters");
    if (dir.empty())
        return refuse("no directory given for the board");
    // Remembered so that a failed creation removes the directory only when this call made it.
    const bool dirExisted = PathExists(dir);
    if (!ForcePath(dir))
        return refuse("cannot create the directory " + dir);
    // Checked after ForcePath, so an existing board is refused rather than overwritten. The new
    // database is built under a .new name beside it.
    if (BoardExists(dir))
        return refuse("a board exists already in " + dir);

    const std::string target = BoardDatabasePath(dir);
    const std::string temp = target + ".new";
    // Removes the temporary database and any SQLite side files from an earlier failed attempt. It
    // runs before building and again on failure.
    auto removeTemp = [&] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::remove((temp + suffix).c_str());
    };
    removeTemp();

    // Built with the default constructor, so it skips the board-exists check that the public
    // constructor makes, and its creating flag is set.
    BoardAdmin admin;
    admin.m_dir = dir;
    admin.d->creating = true;
    std::string why;
    bool ok = false;
    try {
        admin.d->db = std::make_unique<SQLite::Database>(temp, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        SQLite::Database& db = *admin.d->db;
        // A memory journal and no syncing speed up the bulk inserts. The file only gets its real
        // name after COMMIT, close and rename.
        db.exec("PRAGMA journal_mode = MEMORY");
        db.exec("PRAGMA synchronous = OFF");
        // The whole build is one transaction, so nothing is kept unless COMMIT runs.
        db.exec("BEGIN");
        db.exec(boarddb::SchemaSql);
        {
            SQLite::Statement meta(db, "INSERT INTO meta(key, value) VALUES(?, ?)");
            meta.bind(1, "schema");
            // meta holds the schema version and the node count as key/value rows; reset lets the
            // one statement insert both.
            meta.bind(2, BoardSchemaVersion);
            meta.exec();
            meta.reset();
            meta.bind(1, "nodes");
            meta.bind(2, options.nodes);
            meta.exec();
        }
        {
            TMakewild sys;
            sys.setBBSName(options.bbsName);
            sys.setSysopName(options.sysopName);
            SQLite::Statement st(db, "INSERT INTO system(id, rec) VALUES(1, ?)");
            BindRecord(st, 1, sys.bytes);
            st.exec();
        }
        {
            SQLite::Statement st(db, "INSERT INTO profiles(kind, pos, name) VALUES(?, ?, ?)");
            int pos = 0;
            // Kind 0 holds security profiles and kind 1 access profiles. pos keeps the listed
            // order, which profiles() returns.
            for (const char* name : SecurityProfiles) {
                st.reset();
                st.bind(1, 0);
                st.bind(2, pos++);
                BindBlob(st, 3, name);
                st.exec();
            }
            pos = 0;
            for (const char* name : AccessProfiles) {
                st.reset();
                st.bind(1, 1);
                st.bind(2, pos++);
                BindBlob(st, 3, name);
                st.exec();
            }
        }
        {
            SQLite::Statement st(db, "INSERT INTO conferences(number, name) VALUES(?, ?)");
            int number = 0;
            for (const char* name : Conferences) {
                st.reset();
                st.bind(1, number++);
                BindBlob(st, 2, name);
                st.exec();
            }
        }
        {
            const uint64_t stamp = admin.now();
            SQLite::Statement st(db, "INSERT INTO nodes(node, rec) VALUES(?, ?)");
            // Every node from 1 to BoardMaxNodes gets a record. For example, with 4 nodes, 1 to 4
            // wait for calls and 5 to 80 are idle with DownMode.
            for (int node = 1; node <= BoardMaxNodes; ++node) {
                TWildcatNodeInfo info;
                const bool open = node <= options.nodes;
                info.setStatus(open ? nsWaitingForCall : nsIdle);
                info.setRefusalMode(open ? 0 : DownMode);
                info.setLastStatusTime(stamp);
                st.reset();
                st.bind(1, node);
                BindRecord(st, 2, info.bytes);
                st.exec();
            }
        }
        // The sysop is added before any other user, into an empty table, so it gets row id 1, the
        // Sysop profile and the password SYSOP.
        if (admin.addUser(options.sysopName, "Sysop", "SYSOP") == 0) {
            why = admin.error();
        } else {
            TUserRec sysop;
            admin.findUser(options.sysopName, sysop);
            // Slots 1 to 5 receive the five access profiles in order, while slot 0 keeps the Sysop
            // profile that addUser set.
            for (int slot = 1; slot < 1 + static_cast<int>(std::size(AccessProfiles)); ++slot)
                sysop.setSecurityProfile(slot, AccessProfiles[slot - 1]);
            sysop.setTitle("Sysop");
            sysop.setBoolAt(TUserRec::oAllowMultipleLogins, true);
            admin.updateUser(sysop);
            // A populate callback that fails without setting an error gets a generic reason
            // instead.
            if (populate && !populate(admin))
                why = admin.error().empty() ? "the board could not be filled" : admin.error();
            else
                ok = true;
        }
        if (ok) {
            db.exec("COMMIT");
            // The WAL journal mode is stored in the database file, so later connections to the
            // finished board open it in that mode.
            db.exec("PRAGMA journal_mode = WAL");
        }
    } catch (const std::exception& e) {
        why = e.what();
        ok = false;
    }
    admin.d->db.reset();
    if (ok && !WriteStandIns(dir, why))
        ok = false;
    // rename replaces the target in a single step, so a reader finds either no board or a whole
    // one.
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        why = "cannot put " + target + " in place";
        ok = false;
    }
    if (!ok) {
        removeTemp();
        // Any files listed in createdFiles during the build are removed as well.
        for (const std::string& file : admin.d->createdFiles)
            std::remove(file.c_str());
        // rmdir removes only an empty directory, so a directory this call made is dropped only if
        // nothing else is left in it.
        if (!dirExisted)
            ::rmdir(dir.c_str());
        return refuse("the board could not be made: " + why);
    }
    return true;
}

bool BoardAdmin::CreateTestBoard(const std::string& dir, const std::vector<std::string>& userNames,
                                 std::string* error)
{
    // Uses the default options and adds each name through addUser's name-only overload. The first
    // name that fails stops the fill, and Create then undoes everything.
    return Create(dir, BoardOptions{}, error, [&](BoardAdmin& admin) {
        for (const std::string& name : userNames)
            if (admin.addUser(name) == 0)
                return false;
        return true;
    });
}

// Runs several admin calls in one transaction. If work returns false or throws, tx.commit() is
// skipped; a false from work keeps whatever status work set.
bool BoardAdmin::batch(const std::function<bool()>& work)
{
    try {
        WriteScope tx(d->base());
        if (!work())
            return false;
        tx.commit();
        return succeed();
    } catch (const std::exception& e) {
        return fail(Status::Failed, std::string("the board could not be written: ") + e.what());
    }
}

// ---------------------------------------------------------------------------------------------
// Users

uint32_t BoardAdmin::addUser(const std::string& name, const std::string& profile, const std::string& password)
{
    // Profile names are matched ignoring case, and the board's own spelling is stored, so regular
    // becomes Regular.
    const std::string spelled = findProfile(0, profile);
    if (spelled.empty()) {
        // An empty result can also come from a failed query, for which profiles() has already set
        // Failed. Only a clean miss is reported as NoSuchProfile.
        if (m_status == Status::Ok)
            fail(Status::NoSuchProfile, "no security profile \"" + profile + "\"");
        return 0;
    }
    if (!Fits(password, TUserRec::wPassword)) {
        fail(Status::BadValue, "the password must have at most 31 characters");
        return 0;
    }
    const uint64_t stamp = now();
    TUserRec user;
    user.setName(name);
    user.setRealName(name);
    user.setPassword(password);
    user.setSecurityProfile(0, spelled);
    user.setFirstCall(stamp);
    user.setLastCall(stamp);
    user.setTextAt(TUserRec::oLanguage, TUserRec::wLanguage, "English");
    user.setInt32At(TUserRec::oLinesPerPage, 24);
    user.setInt32At(TUserRec::oTermType, 1);
    user.setInt32At(TUserRec::oHelpLevel, 1);
    user.setInt32At(TUserRec::oTimeLeftToday, 60);
    user.setBoolAt(TUserRec::oHotKeys, true);
    user.setBoolAt(TUserRec::oPageAvailable, true);
    // Hands the filled record to the record overload, which checks the name and assigns the id.
    return addUser(user);
}

uint32_t BoardAdmin::addUser(TUserRec& user)
{
    const std::string name = user.name();
    if (TrimBlanks(name).empty()) {
        fail(Status::BadValue, "a user needs a name");
        return 0;
    }
    // Fits counts board characters against the field width, so 71 fits and 72 is refused.
    if (!Fits(name, TUserRec::wName)) {
        fail(Status::BadValue, "a user's name must have at most 71 characters");
        return 0;
    }
    if (HasControl(name)) {
        fail(Status::BadValue, "a user's name cannot hold control characters");
        return 0;
    }
    try {
        SQLite::Database& db = d->base();
        WriteScope tx(db);
        TUserRec taken;
        // findUser compares capitalised names, so a name that differs only in case counts as
        // taken. The message shows the stored spelling.
        if (findUser(name, taken)) {
            fail(Status::NameTaken, "the name \"" + taken.name() + "\" is taken");
            return 0;
        }
        SQLite::Statement ins(db, "INSERT INTO users(name, name_key, rec) VALUES(?, ?, ?)");
        BindBlob(ins, 1, name);
        // name_key holds the capitalised name, and every lookup by name matches on it.
        BindBlob(ins, 2, UpperText(name));
        BindRecord(ins, 3, user.bytes);
        ins.exec();
        // The record is written twice because the id is known only after the insert and is then
        // stored inside the record too.
        const auto id = static_cast<uint32_t>(db.getLastInsertRowid());
        user.setId(id);
        SQLite::Statement upd(db, "UPDATE users SET rec = ? WHERE id = ?");
        BindRecord(upd, 1, user.bytes);
        upd.bind(2, static_cast<int64_t>(id));
        upd.exec();
        tx.commit();
        succeed();
        return id;
    } catch (const std::exception& e) {
        fail(Status::Failed, std::string("the user could not be added: ") + e.what());
        return 0;
    }
}

bool BoardAdmin::findUser(const std::string& name, TUserRec& user)
{
    try {
        // Lookup goes through the capitalised key, so any capitalisation of the name finds the
        // user.
        SQLite::Statement st(d->base(), "SELECT rec FROM users WHERE name_key = ?");
        BindBlob(st, 1, UpperText(name));
        TUserRec rec;
        // A row whose record bytes cannot be read counts as no user.
        if (!st.executeStep() || !ReadRecord(st.getColumn(0), rec.bytes))
            return fail(Status::NoSuchUser, "no user named \"" + name + "\"");
        user = rec;
        return succeed();
    } catch (const std::exception& e) {
        return fail(Status::Failed, std::string("the board did not answer: ") + e.what());
    }
}

bool BoardAdmin::findUser(uint32_t id, TUserRec& user)
{
    try {
        SQLite::Statement st(d->base(), "SELECT rec FROM users WHERE id = ?");
        st.bind(1, static_cast<int64_t>(id));
        TUserRec rec;
        if (!st.executeStep() || !ReadRecord(st.getColumn(0), rec.bytes))
            return fail(Status::NoSuchUser, "no user with id " + std::to_string(id));
        user = rec;
        return succeed();
    } catch (const std::exception& e) {
        return fail(Status::Failed, std::string("the board did not answer: ") + e.what());
    }
}

bool BoardAdmin::updateUser(const TUserRec& user)
{
    const std::string name = user.name();
    if (TrimBlanks(name).empty())
        return fail(Status::BadValue, "a user needs a name");
    try {
        SQLite::Database& db = d->base();
        WriteScope tx(db);
        TUserRec other;
        // A match with the same id is this user itself, for example a rename that only changes
        // case, and is allowed.
        if (findUser(name, other) && other.Id() != user.Id())
            return fail(Status::NameTaken, "the name \"" + other.name() + "\" is taken");
        SQLite::Statement st(db, "UPDATE users SET name = ?, name_key = ?, rec = ? WHERE id = ?");
        BindBlob(st, 1, name);
        BindBlob(st, 2, UpperText(name));
        BindRecord(st, 3, user.bytes);
        st.bind(4, static_cast<int64_t>(user.Id()));
        // exec returns the number of changed rows, so 0 means no user has this id.
        if (st.exec() == 0)
            return fail(Status::NoSuchUser, "no user with id " + std::to_string(user.Id()));
        tx.commit();
        return succeed();
    } catch (const std::exception& e) {
        return fail(Status::Failed, std::string("the user could not be written: ") + e.what());
    }
}

std::vector<TUserRec> BoardAdmin::users(bool byName)
{
    std::vector<TUserRec> list;
    try {
        // Ordering by the capitalised key makes the name listing ignore case.
        SQLite::Statement st(d->base(), byName ? "SELECT rec FROM users ORDER BY name_key"
                                               : "SELECT rec FROM users ORDER BY id");
        while (st.executeStep()) {
            TUserRec rec;
            // A row whose record cannot be read is skipped instead of failing the whole list.
            if (ReadRecord(st.getColumn(0), rec.bytes))
                list.push_back(rec);
        }
        succeed();
    } catch (const std::exception& e) {
        fail(Status::Failed, std::string("the board did not answer: ") + e.what());
    }
    return list;
}

int BoardAdmin::userCount()
{
    try {
        SQLite::Statement st(d->base(), "SELECT COUNT(*) FROM users");
        succeed();
        return st.executeStep() ? st.getColumn(0).getInt() : 0;
    } catch (const std::exception& e) {
        fail(Status::Failed, std::string("the board did not answer: ") + e.what());
        return 0;
    }
}

bool BoardAdmin::setUserVariable(uint32_t userId, const std::string& section, const std::string& key,
                                 const std::string& value)
{
    try {
        SQLite::Database& db = d->base();
        WriteScope tx(db);
        TUserRec user;
        // A missing user fails here with findUser's NoSuchUser status, before anything is written.
        if (!findUser(userId, user))
            return false;
        // Section and key are matched ignoring case through their capitalised keys, while the
        // spelling given last is stored. A second write to the same pair replaces the value.
        SQLite::Statement st(
            db, "INSERT INTO uservars(user_id, section_key, key_key, section, key, value) "
                "VALUES(?, ?, ?, ?, ?, ?) ON CONFLICT(user_id, section_key, key_key) "
                "DO UPDATE SET section = excluded.section, key = excluded.key, value = excluded.value");
        st.bind(1, static_cast<int64_t>(userId));
        BindBlob(st, 2, UpperText(section));
        BindBlob(st, 3, UpperText(key));
        BindBlob(st, 4, section);
        BindBlob(st, 5, key);
        BindBlob(st, 6, value);
        st.exec();
        tx.commit();
        return succeed();
    } catch (const std::exception& e) {
        return fail(Status::Failed, std::string("the variable could not be written: ") + e.what());
    }
}

// ---------------------------------------------------------------------------------------------
// Profiles, conferences, system record

std::vector<std::string> BoardAdmin::profiles(int kind)
{
    std::vector<std::string> names;
    try {
        SQLite::Statement st(d->base(), "SELECT name FROM profiles WHERE kind = ? ORDER BY pos");
        st.bind(1, kind);
        while (st.executeStep())
            names.push_back(BlobText(st.getColumn(0)));
        succeed();
    } catch (const std::exception& e) {
        fail(Status::Failed, std::string("the board did not answer: ") + e.what());
    }
    return names;
}

std::string BoardAdmin::findProfile(int kind, const std::string& name)
{
    // A linear scan using SameText. An empty result means no match or a failed query.
    for (const std::string& p : profiles(kind))
        if (SameText(p, name))
            return p;
    return {};
}

std::vector<std::string> BoardAdmin::conferences()
{
    std::vector<std::string> names;
    try {
        SQLite::Statement st(d->base(), "SELECT name FROM conferences ORDER BY number");
        while (st.executeStep())
            names.push_back(BlobText(st.getColumn(0)));
        succeed();
    } catch (const std::exception& e) {
        fail(Status::Failed, std::string("the board did not answer: ") + e.what());
    }
    return names;
}

bool BoardAdmin::system(TMakewild& rec)
{
    try {
        // The system record always lives in row 1, where Create writes it.
        SQLite::Statement st(d->base(), "SELECT rec FROM system WHERE id = 1");
        TMakewild sys;
        if (!st.executeStep() || !ReadRecord(st.getColumn(0), sys.bytes))
            return fail(Status::Failed, "the board has no system record");
        rec = sys;
        return succeed();
    } catch (const std::exception& e) {
        return fail(Status::Failed, std::string("the board did not answer: ") + e.what());
    }
}

// ---------------------------------------------------------------------------------------------
// Messages

int32_t BoardAdmin::addMessage(int32_t conference, const std::string& from, const std::string& to,
                               const std::string& subject, uint64_t posted)
{
    if (!Fits(subject, TMsgHeader::wSubject)) {
        fail(Status::BadValue, "the subject must have at most 71 characters");
        return 0;
    }
    try {
        SQLite::Database& db = d->base();
        WriteScope tx(db);
        {
            SQLite::Statement conf(db, "SELECT 1 FROM conferences WHERE number = ?");
            conf.bind(1, conference);
            if (!conf.executeStep()) {
                fail(Status::NoSuchConference, "no conference " + std::to_string(conference));
                return 0;
            }
        }
        TUserRec sender;
        if (!findUser(from, sender))
            return 0;
        TUserRec addressee;
        // A message to All is allowed only outside conference 0; there, All must name a real user.
        const bool toAll = conference != 0 && SameText(to, "All");
        if (!toAll && !findUser(to, addressee))
            return 0;
        // A message to All is stored with addressee id 0.
        const uint32_t toId = toAll ? 0 : addressee.Id();

        int32_t number = 1;
        {
            // Numbers run separately in each conference, each one past the highest so far: 1 in an
            // empty conference, or 4 after messages 1 to 3.
            SQLite::Statement st(db,
                                 "SELECT COALESCE(MAX(number), 0) + 1 FROM messages WHERE conference = ?");
            st.bind(1, conference);
            if (st.executeStep())
                number = st.getColumn(0).getInt();
        }
        TMsgHeader msg;
        msg.setConference(conference);
        msg.setNumber(number);
        msg.setFromId(sender.Id());
        msg.setFrom(sender.name());
        msg.setToId(toId);
        msg.setTo(toAll ? "All" : addressee.name());
        msg.setSubject(subject);
        // A posted value of 0 means now.
        msg.setPosted(posted ? posted : now());
        {
            // The addressee's previous message in the conference now leads on to this one.
            SQLite::Statement prev(db, "SELECT number, rec FROM messages WHERE conference = ? AND to_id = ? "
                                       "ORDER BY number DESC LIMIT 1");
            prev.bind(1, conference);
            prev.bind(2, static_cast<int64_t>(toId));
            // Only the newest earlier message to the same addressee is updated, which builds a
            // chain of next-message numbers for each addressee. A first message to someone has
            // nothing to link.
            if (prev.executeStep()) {
                TMsgHeader before;
                const int32_t beforeNumber = prev.getColumn(0).getInt();
                if (ReadRecord(prev.getColumn(1), before.bytes)) {
                    before.setNextMsg(number);
                    SQLite::Statement upd(db,
                                          "UPDATE messages SET rec = ? WHERE conference = ? AND number = ?");
                    BindRecord(upd, 1, before.bytes);
                    upd.bind(2, conference);
                    upd.bind(3, beforeNumber);
                    upd.exec();
                }
            }
        }
        SQLite::Statement ins(db, "INSERT INTO messages(conference, number, to_id, rec) VALUES(?, ?, ?, ?)");
        ins.bind(1, conference);
        ins.bind(2, number);
        ins.bind(3, static_cast<int64_t>(toId));
        BindRecord(ins, 4, msg.bytes);
        ins.exec();
        // The link update and the new row commit together, or neither does.
        tx.commit();
        succeed();
        return number;
    } catch (const std::exception& e) {
        fail(Status::Failed, std::string("the message could not be written: ") + e.what());
        return 0;
    }
}

bool BoardAdmin::message(int32_t conference, int32_t number, TMsgHeader& msg)
{
    try {
        SQLite::Statement st(d->base(), "SELECT rec FROM messages WHERE conference = ? AND number = ?");
        st.bind(1, conference);
        st.bind(2, number);
        TMsgHeader rec;
        if (!st.executeStep() || !ReadRecord(st.getColumn(0), rec.bytes))
            return fail(Status::BadValue, "no message " + std::to_string(number) + " in conference " +
                                              std::to_string(conference));
        msg = rec;
        return succeed();
    } catch (const std::exception& e) {
        return fail(Status::Failed, std::string("the board did not answer: ") + e.what());
    }
}

bool BoardAdmin::markRead(int32_t conference, int32_t number)
{
    try {
        SQLite::Database& db = d->base();
        WriteScope tx(db);
        TMsgHeader msg;
        // message() reads through the same database inside this write scope. If it fails, its
        // status is kept and nothing is written.
        if (!message(conference, number, msg))
            return false;
        msg.setReadMarker(1);
        SQLite::Statement upd(db, "UPDATE messages SET rec = ? WHERE conference = ? AND number = ?");
        BindRecord(upd, 1, msg.bytes);
        upd.bind(2, conference);
        upd.bind(3, number);
        upd.exec();
        tx.commit();
        return succeed();
    } catch (const std::exception& e) {
        return fail(Status::Failed, std::string("the message could not be written: ") + e.what());
    }
}

bool BoardAdmin::setLastRead(uint32_t userId, int32_t conference, int32_t number)
{
    try {
        // One upsert keeps a single last-read number per user and conference, replacing any
        // earlier value. Neither the user nor the message is checked.
        SQLite::Statement st(d->base(),
                             "INSERT INTO lastread(user_id, conference, number) VALUES(?, ?, ?) "
                             "ON CONFLICT(user_id, conference) DO UPDATE SET number = excluded.number");
        st.bind(1, static_cast<int64_t>(userId));
        st.bind(2, conference);
        st.bind(3, number);
        st.exec();
        return succeed();
    } catch (const std::exception& e) {
        return fail(Status::Failed, std::string("the board could not be written: ") + e.what());
    }
}
