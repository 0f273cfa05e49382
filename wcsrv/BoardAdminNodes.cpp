// BoardAdmin: the nodes and a caller's life on them.

#include "wcsrv/BoardAdmin.h"

#include "common/FileIo.h"
#include "common/FileTime.h"
#include "common/Text.h"
#include "wcsrv/BoardAdminPrivate.h"
#include "wcsrv/BoardDb.h"
#include "wcsrv/BoardFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using boardadmin::DownMode;
using boardadmin::Fits;
using boardadmin::HasControl;
using boardadmin::RefuseMode;
using boarddb::BindBlob;
using boarddb::BindRecord;
using boarddb::BlobText;
using boarddb::ReadRecord;
using boarddb::WriteScope;

namespace {

// Takes back an append: an oldSize below zero means the file did not exist before, so it is
// removed; otherwise it is cut back to its old length, and a failed truncate is ignored.
void UndoAppend(const std::string& path, off_t oldSize)
{
    if (oldSize < 0)
        std::remove(path.c_str());
    else if (::truncate(path.c_str(), oldSize) != 0) { // nothing more can be done
    }
}

// Appends bytes to a file; oldSize receives the size before (-1 when the file was new). A
// failed append takes back what it wrote.
bool AppendBytes(const std::string& path, const std::string& bytes, off_t& oldSize)
{
    // The size is taken before opening, so a file that did not exist gives -1 and a later undo
    // removes it instead of truncating it.
    struct stat st = {};
    oldSize = ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!fd.ok())
        return false;
    // A failed close counts as a failed write, and either one undoes the partial append.
    const bool ok = WriteAll(fd.get(), bytes) && fd.close();
    if (!ok)
        UndoAppend(path, oldSize);
    return ok;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Nodes

bool BoardAdmin::nodeInfo(int node, TWildcatNodeInfo& info)
{
    // Validates the node number and records the failure in status() and error() before any
    // database access.
    if (!checkNode(node))
        return false;
    try {
        SQLite::Statement st(d->base(), "SELECT rec FROM nodes WHERE node = ?");
        st.bind(1, node);
        // Reads into a local record so that info is left untouched when the row is missing or its
        // record cannot be read; both cases give BadNode.
        TWildcatNodeInfo rec;
        if (!st.executeStep() || !ReadRecord(st.getColumn(0), rec.bytes))
            return fail(Status::BadNode, "the board has no node " + std::to_string(node));
        info = rec;
        return succeed();
    } catch (const std::exception& e) {
        return fail(Status::Failed, std::string("the board did not answer: ") + e.what());
    }
}

// Writes the record exactly as given, without checking or stamping any field; callers such as
// beginLogon and logoff fill in the status and stamps themselves.
bool BoardAdmin::setNodeInfo(int node, const TWildcatNodeInfo& info)
{
    if (!checkNode(node))
        return false;
    try {
        SQLite::Statement st(d->base(), "UPDATE nodes SET rec = ? WHERE node = ?");
        BindRecord(st, 1, info.bytes);
        st.bind(2, node);
        // exec returns the number of changed rows, so 0 means no row for this node exists.
        if (st.exec() == 0)
            return fail(Status::BadNode, "the board has no node " + std::to_string(node));
        return succeed();
    } catch (const std::exception& e) {
        return fail(Status::Failed, std::string("the node could not be written: ") + e.what());
    }
}

// Reads the count saved in the meta table. A missing row, or a value outside 1 to BoardMaxNodes,
// gives 10; only a database exception gives 0, with status Failed.
int BoardAdmin::configuredNodes()
{
    try {
        SQLite::Statement st(d->base(), "SELECT value FROM meta WHERE key = 'nodes'");
        const int n = st.executeStep() ? st.getColumn(0).getInt() : 0;
        succeed();
        return n >= 1 && n <= BoardMaxNodes ? n : 10;
    } catch (const std::exception& e) {
        fail(Status::Failed, std::string("the board did not answer: ") + e.what());
        return 0;
    }
}

namespace {
// Prefixes the text with the time of the stamp; every call line after the first starts this way.
std::string Stamped(uint64_t stamp, const std::string& text)
{
    return FileTimeTimeText(stamp) + " " + text;
}
} // namespace

bool BoardAdmin::beginLogon(int node, const std::string& name, const std::string& speed, bool navigator)
{
    if (!checkNode(node))
        return false;
    // The speed is checked before any database work, so a bad value changes nothing.
    if (!Fits(speed, TWildcatNodeInfo::wSpeed) || HasControl(speed))
        return fail(Status::BadValue, "the speed text must have at most 7 characters, all printable");
    try {
        SQLite::Database& db = d->base();
        WriteScope tx(db);
        TWildcatNodeInfo info;
        if (!nodeInfo(node, info))
            return false;
        // Statuses 2 (signing on) and 3 (user on) both count as a caller on the node, so a second
        // logon on the same node is refused.
        if (info.Status() >= nsSigningOn)
            return fail(Status::NodeBusy,
                        "node " + std::to_string(node) + " is busy: " + info.UserName() + " is on");
        // Refusal mode 1 gives "refuses calls"; any other nonzero mode, such as 2, gives "is
        // down".
        if (info.RefusalMode() != 0)
            return fail(Status::NodeClosed,
                        "node " + std::to_string(node) +
                            (info.RefusalMode() == RefuseMode ? " refuses calls" : " is down"));
        TUserRec user;
        if (!findUser(name, user))
            return false;
        // Unless the account allows multiple logins, every other node is scanned. A node whose
        // record cannot be read is skipped, and a caller on another node with the same user id
        // makes the logon fail with NodeBusy.
        if (!user.AllowMultipleLogins()) {
            SQLite::Statement others(db, "SELECT node, rec FROM nodes WHERE node <> ?");
            others.bind(1, node);
            while (others.executeStep()) {
                TWildcatNodeInfo other;
                if (ReadRecord(others.getColumn(1), other.bytes) && other.Status() >= nsSigningOn &&
                    other.UserId() == user.Id())
                    return fail(Status::NodeBusy, user.name() + " is on node " +
                                                      std::to_string(others.getColumn(0).getInt()) +
                                                      " already");
            }
        }
        // One stamp serves as the start time, the last status time and the time in both call
        // lines, so they always agree.
        const uint64_t stamp = now();
        const std::string activity = navigator ? "wcNAVIGATOR Signing on" : "Signing on";
        info.setStatus(nsSigningOn);
        info.setUserId(user.Id());
        info.setUserName(user.name());
        info.setActivity(activity);
        info.setSpeed(speed);
        info.setStartTime(stamp);
        info.setLastStatusTime(stamp);
        if (!setNodeInfo(node, info))
            return false;
        // Call lines left over from an earlier call on this node are dropped before the new call's
        // lines are written.
        SQLite::Statement clear(db, "DELETE FROM call_lines WHERE node = ?");
        clear.bind(1, node);
        clear.exec();
        SQLite::Statement line(db, "INSERT INTO call_lines(node, line) VALUES(?, ?)");
        // The call starts with two lines: a header line such as "EVE ELLIS [time] Node 3 at
        // 28800", then the stamped activity ("Signing on", or "wcNAVIGATOR Signing on" for a
        // navigator caller).
        for (const std::string& text : {UpperText(user.name()) + " [" + FileTimeTimeText(stamp) + "] Node " +
                                            std::to_string(node) + " at " + speed,
                                        Stamped(stamp, activity)}) {
            // The one prepared statement is reset and bound again for each line.
            line.reset();
            line.bind(1, node);
            BindBlob(line, 2, text);
            line.exec();
        }
        tx.commit();
        return succeed();
    } catch (const std::exception& e) {
        return fail(Status::Failed, std::string("the node could not be written: ") + e.what());
    }
}

bool BoardAdmin::completeLogon(int node)
{
    if (!checkNode(node))
        return false;
    try {
        SQLite::Database& db = d->base();
        WriteScope tx(db);
        TWildcatNodeInfo info;
        if (!nodeInfo(node, info))
            return false;
        // Only status 2 can be completed; a node already at status 3, or with no caller, gives
        // NoCaller.
        if (info.Status() != nsSigningOn)
            return fail(Status::NoCaller, "no caller signing on at node " + std::to_string(node));
        // Whether the caller uses the navigator is not stored anywhere else; it is read back from
        // the activity text that beginLogon wrote ("wcNAVIGATOR Signing on").
        const bool navigator = UpperText(info.Activity()).find("NAVIGAT") != std::string::npos;
        // setActivity stamps the node and adds the "Main Menu" call line.
        if (!setActivity(node, navigator ? "wcNAVIGATOR Main Menu" : "Main Menu"))
            return false;
        // The node is read again because setActivity has just rewritten it; writing the older copy
        // would undo the new activity and stamp.
        if (!nodeInfo(node, info))
            return false;
        info.setStatus(nsUserOn);
        if (!setNodeInfo(node, info))
            return false;
        TUserRec user;
        // When the user id on the node no longer matches an account, the user update is skipped
        // and the logon still completes.
        if (findUser(info.UserId(), user)) {
            user.setTimesOn(user.TimesOn() + 1);
            // Last call, and first call when it is still 0, both take the time the call started,
            // not the time the logon completed.
            user.setLastCall(info.StartTime());
            if (user.FirstCall() == 0)
                user.setFirstCall(info.StartTime());
            if (!updateUser(user))
                return false;
        }
        tx.commit();
        return succeed();
    } catch (const std::exception& e) {
        return fail(Status::Failed, std::string("the node could not be written: ") + e.what());
    }
}

bool BoardAdmin::setActivity(int node, const std::string& text)
{
    if (!checkNode(node))
        return false;
    // The length and control-character checks both happen before the node is read, so a bad text
    // changes nothing.
    if (!Fits(text, TWildcatNodeInfo::wActivity))
        return fail(Status::BadValue, "the activity text must have at most 31 characters");
    if (HasControl(text))
        return fail(Status::BadValue, "the activity text cannot hold control characters");
    try {
        SQLite::Database& db = d->base();
        WriteScope tx(db);
        TWildcatNodeInfo info;
        if (!nodeInfo(node, info))
            return false;
        // A caller who is still signing on may have an activity as well as one who is fully on.
        if (info.Status() < nsSigningOn)
            return fail(Status::NoCaller, "no caller on node " + std::to_string(node));
        const uint64_t stamp = now();
        info.setActivity(text);
        info.setLastStatusTime(stamp);
        if (!setNodeInfo(node, info))
            return false;
        SQLite::Statement line(db, "INSERT INTO call_lines(node, line) VALUES(?, ?)");
        line.bind(1, node);
        // Every change of activity is also kept as a stamped call line, and logoff writes these
        // lines to the activity log.
        BindBlob(line, 2, Stamped(stamp, text));
        line.exec();
        tx.commit();
        return succeed();
    } catch (const std::exception& e) {
        return fail(Status::Failed, std::string("the node could not be written: ") + e.what());
    }
}

// Only the last status time is moved on; the activity and the call lines stay as they are.
bool BoardAdmin::touch(int node)
{
    if (!checkNode(node))
        return false;
    try {
        WriteScope tx(d->base());
        TWildcatNodeInfo info;
        if (!nodeInfo(node, info))
            return false;
        if (info.Status() < nsSigningOn)
            return fail(Status::NoCaller, "no caller on node " + std::to_string(node));
        info.setLastStatusTime(now());
        if (!setNodeInfo(node, info))
            return false;
        tx.commit();
        return succeed();
    } catch (const std::exception& e) {
        return fail(Status::Failed, std::string("the node could not be written: ") + e.what());
    }
}

bool BoardAdmin::logoff(int node)
{
    if (!checkNode(node))
        return false;
    const std::string logPath = ActivityLogPath(m_dir, node);
    // oldSize and appended live outside the try block so that the catch handler can take back a
    // log append when the commit throws.
    off_t oldSize = -1;
    bool appended = false;
    try {
        SQLite::Database& db = d->base();
        WriteScope tx(db);
        TWildcatNodeInfo info;
        if (!nodeInfo(node, info))
            return false;
        if (info.Status() < nsSigningOn)
            return fail(Status::NoCaller, "no caller on node " + std::to_string(node));
        const uint64_t stamp = now();
        // The length of the call in whole minutes, truncated; for example, 150 seconds gives 2. A
        // clock earlier than the start time gives 0.
        const int64_t minutes =
            stamp > info.StartTime()
                ? static_cast<int64_t>((stamp - info.StartTime()) / (60 * FileTimeTicksPerSecond))
                : 0;
        // The inner scope ends this SELECT before the rows are deleted below.
        std::vector<std::string> lines;
        {
            SQLite::Statement st(db, "SELECT line FROM call_lines WHERE node = ? ORDER BY seq");
            st.bind(1, node);
            while (st.executeStep())
                lines.push_back(BlobText(st.getColumn(0)));
        }
        // The closing line goes after the stored lines, so the log holds the header, each
        // activity, then "Logged off after N min".
        lines.push_back(Stamped(stamp, "Logged off after " + std::to_string(minutes) + " min"));
        SQLite::Statement clear(db, "DELETE FROM call_lines WHERE node = ?");
        clear.bind(1, node);
        clear.exec();

        TUserRec user;
        if (findUser(info.UserId(), user)) {
            // The call's minutes are added to the user's total; a missing account is skipped.
            user.setInt32At(TUserRec::oMinutesLogged, user.MinutesLogged() + static_cast<int32_t>(minutes));
            if (!updateUser(user))
                return false;
        }
        // A fresh record is written instead of a copy of info, so none of the call's fields are
        // carried over. Only the status, refusal mode and stamp are set: status 0 when the node is
        // down (mode 2 or above), otherwise status 1.
        TWildcatNodeInfo after;
        after.setStatus(info.RefusalMode() >= DownMode ? nsIdle : nsWaitingForCall);
        after.setRefusalMode(info.RefusalMode());
        after.setLastStatusTime(stamp);
        if (!setNodeInfo(node, after))
            return false;

        // The log file is written after all database changes have been queued but before the
        // commit, so a failed write returns before the commit and the database is left as it was.
        std::string block;
        struct stat st = {};
        if (::stat(logPath.c_str(), &st) == 0 && st.st_size > 0)
            block += "---\r\n";
        for (const std::string& l : lines)
            block += l + "\r\n";
        if (!AppendBytes(logPath, block, oldSize))
            return fail(Status::Failed, "cannot write " + logPath);
        // From here on, only the commit can fail, and the catch handler then takes the appended
        // bytes back out of the log.
        appended = true;
        tx.commit();
        return succeed();
    } catch (const std::exception& e) {
        if (appended)
            UndoAppend(logPath, oldSize);
        return fail(Status::Failed, std::string("the node could not be written: ") + e.what());
    }
}

bool BoardAdmin::appendActivityLog(int node, const std::vector<std::string>& lines)
{
    if (!checkNode(node))
        return false;
    const std::string logPath = ActivityLogPath(m_dir, node);
    std::string block;
    struct stat st = {};
    // Only a log that exists and has content gets the "---" separator; an empty file is treated
    // like a missing one.
    const bool existed = ::stat(logPath.c_str(), &st) == 0;
    if (existed && st.st_size > 0)
        block += "---\r\n";
    for (const std::string& l : lines)
        block += l + "\r\n";
    off_t oldSize = -1;
    if (!AppendBytes(logPath, block, oldSize))
        return fail(Status::Failed, "cannot write " + logPath);
    // While the board is being created, each log file that this call makes is listed in
    // d->createdFiles; a log that already existed is not listed.
    if (d->creating && !existed)
        d->createdFiles.push_back(logPath);
    return succeed();
}

bool BoardAdmin::refuse(int node)
{
    // Runs inside batch, so the read and the write form one transaction. The status is not
    // changed: a caller who is on stays on, and mode 1 only affects new calls.
    return checkNode(node) && batch([&] {
               TWildcatNodeInfo info;
               if (!nodeInfo(node, info))
                   return false;
               info.setRefusalMode(RefuseMode);
               info.setLastStatusTime(now());
               return setNodeInfo(node, info);
           });
}

bool BoardAdmin::down(int node)
{
    return checkNode(node) && batch([&] {
               TWildcatNodeInfo info;
               if (!nodeInfo(node, info))
                   return false;
               info.setRefusalMode(DownMode);
               // With a caller on, the status stays at 2 or 3; logoff later reads the refusal mode
               // and sets status 0.
               if (info.Status() < nsSigningOn)
                   info.setStatus(nsIdle);
               info.setLastStatusTime(now());
               return setNodeInfo(node, info);
           });
}

bool BoardAdmin::up(int node)
{
    return checkNode(node) && batch([&] {
               TWildcatNodeInfo info;
               if (!nodeInfo(node, info))
                   return false;
               info.setRefusalMode(0);
               // With a caller on, the status stays as it is; logoff later sets status 1 because
               // the refusal mode is now 0.
               if (info.Status() < nsSigningOn)
                   info.setStatus(nsWaitingForCall);
               info.setLastStatusTime(now());
               return setNodeInfo(node, info);
           });
}
