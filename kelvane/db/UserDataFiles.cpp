// TUserData: pl_usr.dat, the last-caller files, the caller lists and the repair.
#include "kelvane/db/UserData.h"

#include "common/FileIo.h"
#include "common/FileTime.h"
#include "common/Paths.h"
#include "common/RecordFile.h"
#include "common/Text.h"
#include "common/UpdateJournal.h"
#include "kelvane/db/FileStamp.h"
#include "kelvane/db/Logs.h"
#include "kelvane/db/UserDataView.h"
#include "kelvane/settings/SetupFile.h"
#include "wcsrv/WildcatServer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

// Outcome of ReadRecords. ListLastCallers treats the two failures differently: NotOpened gives 0
// with nothing shown, and ReadError gives -2 after a warning.
enum class ReadResult
{
    Ok,
    NotOpened, // missing or cannot be opened
    ReadError, // opened, then a read failed
};

// Every whole record of a file, read through one open file.
ReadResult ReadRecords(const std::string& path, std::size_t size, std::vector<uint8_t>& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ReadResult::NotOpened;
    struct stat st{};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // The size is rounded down to whole records. With records of 100 bytes, a file of 250 bytes
    // yields 200 bytes and the partial tail is ignored. A failed fstat or a path that is not a
    // regular file reads nothing and later reports ReadError, not NotOpened.
    const std::size_t whole = ok ? static_cast<std::size_t>(st.st_size) / size * size : 0;
    bytes.resize(whole);
    // With no whole records the read is skipped, so an empty file still gives Ok with an empty
    // buffer.
    ok = ok && (whole == 0 || ReadFullAt(fd, bytes.data(), whole, 0));
    ::close(fd);
    return ok ? ReadResult::Ok : ReadResult::ReadError;
}

// The file's stamp as it is now (size -1 when missing).
FileStamp StampOf(const std::string& path)
{
    struct stat st{};
    // AddExtraRecord and WriteExtraRecord take this before and after each write and pass both to
    // m_index.written.
    return ::stat(path.c_str(), &st) == 0 ? FileStamp::Of(st) : FileStamp{};
}

bool IsRegularFile(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string NodeFileName(int node)
{
    // Node 0 or any negative node maps to pl_last.all; node 3 maps to "pl_last.3".
    return node <= 0 ? std::string(TUserData::AllCallersFileName) : "pl_last." + std::to_string(node);
}

} // namespace

// ---- paths and counts ----

std::string TUserData::extraFilePath() const
{
    return dataFile(ExtraFileName);
}

std::string TUserData::lastCallerPath(int node) const
{
    // Every last-caller count, read, shift and repair goes through this, so they all address the
    // same file for a node.
    return FindFileNoCase(m_dataDir, NodeFileName(node));
}

int TUserData::ExtraRecordCount() const
{
    // RepairUserFile reads exactly this many records of TExtraUserRec::Size.
    return RecordFile(extraFilePath(), TExtraUserRec::Size).count();
}

int TUserData::LastCallerCount(int node) const
{
    return RecordFile(lastCallerPath(node), TLastCallerRec::Size).count();
}

// ---- pl_usr.dat ----

bool TUserData::findExtra(TExtraUserRec& record, int32_t userId, int& position) const
{
    // The exact name is tried first without a directory scan: this runs once per user in a report.
    const std::string exact = m_dataDir + ExtraFileName;
    // The index is searched under the exact joined path first. Only an Unreadable result there
    // falls back to the resolved path, and only when that path differs. A plain miss on the exact
    // path does not fall back.
    auto result = m_index.find(exact, userId, record, position);
    if (result == ExtraRecordIndex::Result::Unreadable) {
        const std::string other = extraFilePath();
        if (other != exact)
            result = m_index.find(other, userId, record, position);
    }
    if (result == ExtraRecordIndex::Result::Found)
        return true;
    // On any miss the caller's record is cleared, so a stale record never looks like a found one.
    record.clear();
    return false;
}

bool TUserData::FindExtraRecord(TExtraUserRec& record, int32_t userId) const
{
    // The position is not needed by public callers and is discarded.
    int position = 0;
    return findExtra(record, userId, position);
}

bool TUserData::ExtraRecordExists(int32_t userId) const
{
    TExtraUserRec record;
    return FindExtraRecord(record, userId);
}

bool TUserData::AddExtraRecord(int32_t userId)
{
    TUserRec user; // a record of its own: the current user stays as it is
    int32_t cursor = -1;
    // An id the board does not know ends here, before pl_usr.dat is touched.
    if (!m_server.GetUserById(static_cast<uint32_t>(userId), user, cursor)) {
        m_view.setStatusText("Did not add user.");
        return false;
    }
    const std::string path = extraFilePath();
    // The stamps around the append, the new position and the user id let the index follow this
    // write. A failed append invalidates the index instead.
    const FileStamp before = StampOf(path);
    const RecordFile file(path, TExtraUserRec::Size);
    // The exID is the record count plus one: with 5 records the new one gets exID 6 at position 6.
    // The two agree while positions run without gaps, which RepairUserFile restores by
    // renumbering.
    const int position = file.count() + 1;
    TExtraUserRec record;
    record.setExID(position);
    record.setUserId(userId);
    const bool ok = file.append(record.data());
    if (ok)
        m_index.written(path, before, StampOf(path), position, userId);
    else
        m_index.invalidate();
    if (!ok)
        m_view.setStatusText("Did not add user.");
    return ok;
}

bool TUserData::WriteExtraRecord(const TExtraUserRec& record, int32_t number)
{
    const std::string path = extraFilePath();
    const RecordFile file(path, TExtraUserRec::Size);
    // A number below 1 or a missing file returns false without writing, so this never creates
    // pl_usr.dat.
    if (number < 1 || !file.exists())
        return false;
    // The index follows this write instead of reading the whole file again.
    const FileStamp before = StampOf(path);
    const bool ok = file.write(number, record.data());
    if (ok)
        m_index.written(path, before, StampOf(path), number, record.userId());
    else
        m_index.invalidate();
    return ok;
}

// ---- last-caller files ----

bool TUserData::shiftCallerList(const std::string& path, const char* tempName, const TLastCallerRec& newest) const
{
    std::vector<uint8_t> old;
    // The loop below is bounded both by this count and by the records actually read.
    const int n = RecordFile(path, TLastCallerRec::Size).count();
    // A path that is not a regular file, such as a missing one, counts as an empty list, and the
    // new file holds only the newest record. A failed read returns before anything is written.
    if (IsRegularFile(path) && ReadRecords(path, TLastCallerRec::Size, old) != ReadResult::Ok)
        return false;
    // The new list is built in a temp file in the data directory. Every failure returns before
    // commit, so path is only replaced by a complete list.
    RecordFileRewriter temp(m_dataDir + tempName, TLastCallerRec::Size);
    if (!temp.open() || !temp.add(newest.data()))
        return false;
    const int available = static_cast<int>(old.size() / TLastCallerRec::Size);
    // The newest record is position 1, and older records are renumbered from 2 up to MaxCallers.
    // Records with a user id of 0 or less are dropped and use no position. With ten valid old
    // records, the old first nine become 2 to 10 and the tenth is dropped.
    int position = 2;
    for (int r = 0; r < n && r < available && position <= TLastCallerRec::MaxCallers; ++r) {
        TLastCallerRec rec;
        std::copy_n(old.data() + static_cast<std::size_t>(r) * TLastCallerRec::Size, TLastCallerRec::Size,
                    rec.data());
        if (rec.userId() <= 0)
            continue;
        rec.setPosition(position);
        if (!temp.add(rec.data()))
            return false;
        ++position;
    }
    return temp.commit(path);
}

bool TUserData::AddLastCaller(int node, const NodeSlot& slot)
{
    TExtraUserRec extra; // a record of its own: the current extra record stays as it is
    int position = 0;
    // The caller's extra record must exist. The position where it was found is where the updated
    // record is written back below.
    if (!findExtra(extra, slot.userId, position)) {
        m_logs.WriteErrorLog("Could not get ExtraUser Info by wcID: " + IntText(slot.userId));
        return false;
    }
    TUserRec user;
    int32_t cursor = -1;
    // The board record supplies the message, upload and download counts copied into the
    // last-caller record.
    if (!m_server.GetUserById(static_cast<uint32_t>(slot.userId), user, cursor)) {
        m_logs.WriteErrorLog("Could NOT get wcUser By Id");
        return false;
    }

    // Taken once. An empty speed means the call did not make it known, and the extra record's
    // speed is then kept.
    const std::string speed = slot.speedText();
    TLastCallerRec rec;
    // Position 1 marks this as the newest record; shiftCallerList renumbers the older ones.
    rec.setPosition(1);
    rec.setExID(extra.exID());
    rec.setUserId(slot.userId);
    rec.setZero(0);
    rec.setNode(node);
    rec.setSysopPages(extra.SysopPages());
    rec.setTotalDoors(extra.TotalDoors());
    rec.setMostUsedDoor(extra.MostUsedDoor());
    rec.setMsgsWritten(user.MsgsWritten());
    rec.setUploads(user.Uploads());
    rec.setDownloads(user.Downloads());
    rec.setDownloadCountToday(user.DownloadCountToday());
    rec.setConnType(slot.connectionType());
    rec.setSpeed(speed);
    rec.setLogonTime(FileTimeTimeText(slot.startStamp));
    rec.setLogoffTime(FileTimeTimeText(slot.latestStamp));
    rec.setLogDate(FileTimeDateText(slot.latestStamp));

    // What the call did not make known (no speed, no time stamp) never replaces what the extra
    // record knows from earlier calls.
    if (!speed.empty()) {
        extra.setConnType(rec.ConnType());
        extra.setSpeed(rec.Speed());
    }
    if (slot.startStamp != 0)
        extra.setLogonTime(rec.LogonTime());
    if (slot.latestStamp != 0) {
        extra.setLogoffTime(rec.LogoffTime());
        extra.setLogDate(rec.LogDate());
    }
    // Written where it was found: the same place as its exID while the numbering holds, and
    // never over another user's record when it does not.
    bool ok = WriteExtraRecord(extra, position);
    // A failed write of the extra record is logged, but both caller lists are still updated; the
    // result is then false.
    if (!ok)
        m_logs.WriteErrorLog("Could not write ExtraUser Info by wcID: " + IntText(slot.userId));

    // A node below 1 logs and returns false here, so pl_last.all is written only after a real
    // node's file was written.
    if (node < 1 || !shiftCallerList(lastCallerPath(node), "pl_temp.ztp", rec)) {
        m_logs.WriteErrorLog("Error Writing PL_LAST.NODE");
        return false;
    }
    // Only the copy pushed onto pl_last.all carries the connection type "wcNav"; the node file
    // keeps the slot's type.
    rec.setConnType("wcNav");
    if (!shiftCallerList(lastCallerPath(0), "pl_temp.Atp", rec)) {
        m_logs.WriteErrorLog("Error Writing PL_LAST.all");
        return false;
    }
    return ok;
}

bool TUserData::ReadLastCaller(int index, int node, TLastCallerRec& record) const
{
    // For a real node the bound is MaxCallers whatever the file holds. For pl_last.all the bound
    // is its present record count.
    if (node < 0 || index < 1)
        return false;
    if (node > 0 && index > TLastCallerRec::MaxCallers)
        return false;
    if (node == 0 && index > LastCallerCount(0))
        return false;
    const RecordFile file(lastCallerPath(node), TLastCallerRec::Size);
    return file.exists() && file.read(index, record.data());
}

bool TUserData::LoadFromLastCaller(const TLastCallerRec& record)
{
    // Both lookups run and write straight into the current records, even when one of them fails.
    // With no matching extra record, m_extra is left cleared.
    const bool extraFound = FindExtraRecord(m_extra, record.userId());
    int32_t cursor = -1;
    const bool userFound = m_server.GetUserById(static_cast<uint32_t>(record.userId()), m_user, cursor);
    return extraFound && userFound;
}

std::string TUserData::highlightPrefix() const
{
    const SetupFile setup(m_dataDir);
    // An empty prefix means highlighting is off. Callers then skip reading the profile and
    // comparing it; with HighlightChar "*" the prefix is "* ".
    if (!setup.ReadHighlight())
        return {};
    return setup.ReadSetupText("HighlightChar") + " ";
}

int TUserData::ListAllUsers()
{
    const SetupFile setup(m_dataDir);
    const std::string prefix = highlightPrefix();
    const std::string profile = prefix.empty() ? std::string() : setup.ReadSetupText("Profile");
    const int32_t total = m_server.GetTotalUsers();
    int32_t cursor = -1;
    int added = 0;
    TUserRec user;
    for (int32_t i = 0; i < total; ++i) {
        // The first fetch goes through GetFirstUser while the cursor is -1, and later fetches
        // through GetNextUser on the same cursor. The loop runs GetTotalUsers times; failed
        // fetches are skipped and not counted.
        const bool ok = cursor == -1 ? m_server.GetFirstUser(2, user, cursor) : m_server.GetNextUser(2, user, cursor);
        if (!ok)
            continue;
        // Users whose first security profile matches the setup's Profile get the prefix before
        // their name.
        if (!prefix.empty() && SameText(user.SecurityProfile(0), profile))
            m_view.addCallerListEntry(prefix + user.name());
        else
            m_view.addCallerListEntry(user.name());
        ++added;
    }
    return added;
}

int TUserData::ListLastCallers(int node)
{
    const std::string path = lastCallerPath(node);
    // A missing or non-regular file returns -2 before setup is read.
    if (!IsRegularFile(path))
        return -2;
    const SetupFile setup(m_dataDir);
    const std::string prefix = highlightPrefix();
    const std::string profile = prefix.empty() ? std::string() : setup.ReadSetupText("Profile");

    std::vector<uint8_t> bytes;
    switch (ReadRecords(path, TLastCallerRec::Size, bytes)) {
    // The path was a regular file just above, so this is a file that could not be opened; it
    // returns 0 with no warning.
    case ReadResult::NotOpened:
        return 0;
    case ReadResult::ReadError:
        m_view.showWarning("Error Reading Last Caller Data File!");
        return -2;
    case ReadResult::Ok:
        break;
    }
    int added = 0;
    const std::size_t count = bytes.size() / TLastCallerRec::Size;
    for (std::size_t r = 0; r < count; ++r) {
        // Only the user id is taken from each record, read at its offset within the record.
        const int32_t userId = GetInt32(bytes.data() + r * TLastCallerRec::Size, TLastCallerRec::oUserId);
        TUserRec user;
        int32_t cursor = -1;
        if (!m_server.GetUserById(static_cast<uint32_t>(userId), user, cursor)) {
            // When the board did not answer, the count so far is returned with no beep. Any other
            // failed lookup beeps and returns -4, and the entries already added stay in the list.
            if (m_server.LastError() == ServerError::Unavailable)
                return added; // the board did not answer: nothing to repair
            m_view.beep();
            return -4;
        }
        const std::string name = user.name();
        // A board record with an empty name is skipped and not counted.
        if (name.empty())
            continue;
        if (!prefix.empty() && SameText(user.SecurityProfile(0), profile))
            m_view.addCallerListEntry(prefix + name);
        else
            m_view.addCallerListEntry(name);
        ++added;
    }
    return added;
}

void TUserData::RecordFinishedCall(int node, const NodeSlot& slot)
{
    // The caption changes only when the extra record was missing. AddLastCaller runs even when
    // adding failed, and then logs its own failure.
    if (!ExtraRecordExists(slot.userId))
        m_view.setCaption(AddExtraRecord(slot.userId) ? "User Added" : "User NOT Added");
    AddLastCaller(node, slot);
}

// ---- repair ----

bool TUserData::RepairUserFile()
{
    // Cleared first so repairStoppedByBoard describes this run only.
    m_boardFailed = false;
    m_view.setStatusText("Updating Kelvane's Database.");
    const int n = ExtraRecordCount();
    // A missing or empty pl_usr.dat returns false before the file is opened. RepairDatabase then
    // shows its warning.
    if (n == 0)
        return false;
    const std::string path = extraFilePath();
    RecoverInterruptedUpdate(path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_view.clearProgress();
        return false;
    }
    // Kept records go to pl_bak.dat, which replaces pl_usr.dat only on commit. The fail lambda
    // closes the file, abandons the rewrite and clears the progress bar.
    RecordFileRewriter bak(m_dataDir + "pl_bak.dat", TExtraUserRec::Size);
    auto fail = [&] {
        ::close(fd);
        bak.abandon();
        m_view.clearProgress();
        return false;
    };
    if (!bak.open())
        return fail();
    TExtraUserRec record;
    for (int i = 1; i <= n; ++i) {
        m_view.setProgress(i, n);
        m_view.letMessagesRun();
        // Record i is read at offset (i-1) times the record size; for i = 3 that is twice the
        // size. A short read abandons the whole repair.
        if (!ReadFullAt(fd, record.data(), TExtraUserRec::Size,
                        static_cast<int64_t>(static_cast<std::size_t>(i - 1) * TExtraUserRec::Size)))
            return fail();
        TUserRec user;
        int32_t cursor = -1;
        if (!m_server.GetUserById(static_cast<uint32_t>(record.userId()), user, cursor)) {
            // Only a board that does not answer stops the repair and sets the flag. An id the
            // board rejects for any other reason just drops that record.
            if (m_server.LastError() == ServerError::Unavailable) {
                m_boardFailed = true; // pl_usr.dat stays as it was
                return fail();
            }
            continue;
        }
        if (user.name().empty())
            continue;
        // Kept records are renumbered from 1 in file order: keeping records 1, 3 and 4 of four
        // gives exIDs 1, 2 and 3.
        record.setExID(bak.written() + 1);
        if (!bak.add(record.data()))
            return fail();
    }
    ::close(fd);
    const bool committed = bak.commit(path);
    // The index is invalidated whether or not the commit worked, because positions may have
    // changed.
    m_index.invalidate();
    if (!committed) {
        m_view.clearProgress();
        return false;
    }
    m_view.setStatusText("Update Completed.");
    m_view.clearProgress();
    return true;
}

bool TUserData::RepairLastCallerFiles(int maxNodes)
{
    m_boardFailed = false;
    // One file's surviving records, held in memory until every file has been checked.
    struct Kept
    {
        int node;
        std::string path;
        std::vector<uint8_t> records;
    };
    std::vector<Kept> files;
    auto ioError = [&] {
        m_view.setStatusText("ERROR! See Note DB_ERR_1 in Manual.");
        m_view.clearProgress();
        return false;
    };
    // First every file is read and checked against the board; only when the board answered
    // for all of them is any file replaced.
    for (int node = 0; node <= maxNodes; ++node) {
        m_view.setStatusText("Updating Last Caller Database Node " + std::to_string(node));
        const std::string path = lastCallerPath(node);
        // Missing or empty files are skipped and never rewritten. Node 0 is pl_last.all, so up to
        // maxNodes + 1 files are checked.
        if (!IsRegularFile(path) || LastCallerCount(node) == 0)
            continue;
        std::vector<uint8_t> bytes;
        // A read error stops before any file is replaced, with the DB_ERR_1 status; m_boardFailed
        // stays false then.
        if (ReadRecords(path, TLastCallerRec::Size, bytes) != ReadResult::Ok)
            return ioError();
        Kept kept{node, path, {}};
        const int count = static_cast<int>(bytes.size() / TLastCallerRec::Size);
        for (int r = 0; r < count; ++r) {
            m_view.setProgress(r + 1, count);
            m_view.letMessagesRun();
            const uint8_t* rec = bytes.data() + static_cast<std::size_t>(r) * TLastCallerRec::Size;
            TUserRec user;
            int32_t cursor = -1;
            // The stored id is read as an unsigned value straight from the record bytes.
            if (!m_server.GetUserById(GetUInt32(rec, TLastCallerRec::oUserId), user, cursor)) {
                // When the board does not answer, the repair returns without replacing any file
                // and without the DB_ERR_1 status.
                if (m_server.LastError() == ServerError::Unavailable) {
                    m_boardFailed = true;
                    m_view.clearProgress();
                    return false;
                }
                continue;
            }
            if (user.name().empty())
                continue;
            // Surviving records are copied byte for byte, so their stored positions are not
            // renumbered here.
            kept.records.insert(kept.records.end(), rec, rec + TLastCallerRec::Size);
        }
        files.push_back(std::move(kept));
    }
    for (const auto& kept : files) {
        // Files are replaced one at a time through pl_l.<node>. A failure here leaves the files
        // already committed replaced and the rest as they were.
        RecordFileRewriter temp(m_dataDir + "pl_l." + std::to_string(kept.node), TLastCallerRec::Size);
        if (!temp.open())
            return ioError();
        for (std::size_t off = 0; off < kept.records.size(); off += TLastCallerRec::Size)
            if (!temp.add(kept.records.data() + off))
                return ioError();
        if (!temp.commit(kept.path))
            return ioError();
    }
    m_view.setStatusText("Update Completed.");
    m_view.clearProgress();
    return true;
}

bool TUserData::RepairDatabase(int maxNodes)
{
    // Without pl_usr.dat neither step runs and nothing is shown.
    if (!IsRegularFile(extraFilePath()))
        return false;
    bool ok = true;
    if (!RepairUserFile()) {
        m_view.showWarning("Could not repair All User File");
        ok = false;
        // Only a board that did not answer ends the repair here. Any other failure, such as an
        // empty pl_usr.dat, still goes on to the last-caller files.
        if (m_boardFailed)
            return false;
    }
    if (!RepairLastCallerFiles(maxNodes)) {
        m_view.showWarning("Could not repair A NODE's LAST CALLER File");
        ok = false;
    }
    return ok;
}
