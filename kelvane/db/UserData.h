#pragma once
// TUserData: the one shared current-user object of Kelvane. It holds the current board user
// record, the current extra record and the field dictionary built from them, and carries the
// operations of the local database: pl_usr.dat (one extra record per user), pl_last.<node>
// and pl_last.all (the last ten callers of a node and of the whole board).
//
// Only LoadFromLastCaller and the callers that name it (the user-properties openers, adding a
// user, the report walk) change the current user; every other operation reads the board into
// records of its own.

#include "kelvane/db/ExtraRecordIndex.h"
#include "kelvane/db/ExtraUserRec.h"
#include "kelvane/db/FieldEntry.h"
#include "kelvane/db/LastCallerRec.h"
#include "kelvane/db/NodeSlot.h"
#include "kelvane/db/TextFileCache.h"
#include "wcsrv/UserRec.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class Logs;
class UserDataView;
class WildcatServer;

class TUserData
{
public:
    static constexpr int FieldSlots = 84;
    static constexpr int UsedFieldSlots = 82;

    static constexpr const char* ExtraFileName = "pl_usr.dat";
    static constexpr const char* AllCallersFileName = "pl_last.all";
    static constexpr const char* DefsFileName = "defs.dat";
    static constexpr const char* ItemListFileName = "usrItemList.dat";

    TUserData(std::string dataDir, WildcatServer& server, UserDataView& view, const Logs& logs);
    TUserData(const TUserData&) = delete;
    TUserData& operator=(const TUserData&) = delete;

    const std::string& dataDir() const { return m_dataDir; }

    // The current user and the current extra record.
    TUserRec& currentUser() { return m_user; }
    const TUserRec& currentUser() const { return m_user; }
    TExtraUserRec& currentExtra() { return m_extra; }
    const TExtraUserRec& currentExtra() const { return m_extra; }

    // ---- Field dictionary ----
    // Fills slots 0 to 81 from the current user and extra record, sets the count to 82 and
    // takes each slot's label from line n of usrItemList.dat (an empty label for a line the
    // file lacks).
    void BuildFieldTable();
    const std::array<TFieldEntry, FieldSlots>& fields() const { return m_fields; }
    std::array<TFieldEntry, FieldSlots>& fields() { return m_fields; }
    int fieldCount() const { return m_fieldCount; }
    // The used slot whose label equals the text (letter case ignored), or null.
    const TFieldEntry* fieldByLabel(const std::string& label) const;
    // The field name of slot n (0 to 81), as the dictionary spells it.
    static const char* FieldName(int slot);

    // The display text of a code under a defs.dat key ("" when the file, the key or the code
    // is missing; a negative code counts as its absolute value).
    std::string DefinitionText(const std::string& key, int32_t code) const;
    // The code of a display text (0 when not listed); a match on the stored text "Y" gives
    // the code negated.
    int32_t DefinitionIndex(const std::string& key, const std::string& text) const;
    static std::string YesNoText(bool flag);

    // ---- pl_usr.dat ----
    int ExtraRecordCount() const;
    bool ExtraRecordExists(int32_t userId) const;
    // The first record with that user id, as the file is now. False when none matches or the
    // file is missing; the record is then zeroed.
    bool FindExtraRecord(TExtraUserRec& record, int32_t userId) const;
    // Appends a new record (exID = count + 1) for a user the board knows. Shows "Did not add
    // user." when the board does not know the id or the file cannot be written.
    bool AddExtraRecord(int32_t userId);
    // Writes the record at position number (from 1); false when the file is missing.
    bool WriteExtraRecord(const TExtraUserRec& record, int32_t number);
    // How many times the lookup index was built by reading the whole of pl_usr.dat: once, and
    // again only after another program changed the file (this program's writes keep it).
    int extraIndexRebuilds() const { return m_index.rebuilds(); }

    // ---- last-caller files ----
    // node 0 or less: pl_last.all
    int LastCallerCount(int node) const;
    // Records a caller who logged off node: updates the caller's extra record and pushes a
    // new record onto pl_last.<node> and pl_last.all (ten at most). Failures go to the error
    // log; true when every file was written.
    bool AddLastCaller(int node, const NodeSlot& slot);
    // Record index (from 1) of pl_last.<node> (index 1 to 10) or, for node 0, of pl_last.all
    // (index 1 to its count).
    bool ReadLastCaller(int index, int node, TLastCallerRec& record) const;
    // Makes the record's user the current user: its extra record and its board record.
    bool LoadFromLastCaller(const TLastCallerRec& record);
    // Adds every board user's name (in name order) to the caller list; returns the count.
    int ListAllUsers();
    // Adds the names of a node's last callers to the caller list. Returns the count, -2 when
    // the file is missing or cannot be read, -4 (after a beep) at the first caller the board
    // no longer knows.
    int ListLastCallers(int node);

    // The node monitor's bookkeeping for a caller who left: adds the extra record when
    // missing (caption "User Added" / "User NOT Added"), then AddLastCaller.
    void RecordFinishedCall(int node, const NodeSlot& slot);

    // ---- repair ----
    // Drops extra records of users the board no longer knows and renumbers the rest. When the
    // board does not answer, stops and leaves pl_usr.dat as it was.
    bool RepairUserFile();
    // Drops last-caller records of such users from pl_last.all and pl_last.1 … pl_last.<maxNodes>.
    // When the board does not answer, stops before any file is replaced.
    bool RepairLastCallerFiles(int maxNodes);
    // The file part of the repair command: when pl_usr.dat exists, RepairUserFile and then
    // RepairLastCallerFiles, each failure shown as its warning. When the board does not answer
    // the repair stops there. True when both succeeded.
    bool RepairDatabase(int maxNodes);
    // True when the last repair step stopped because the board did not answer.
    bool repairStoppedByBoard() const { return m_boardFailed; }

    // ---- paths ----
    std::string extraFilePath() const;
    // pl_last.<node>, or pl_last.all for node 0 or less
    std::string lastCallerPath(int node) const;

private:
    bool findExtra(TExtraUserRec& record, int32_t userId, int& position) const;
    bool shiftCallerList(const std::string& path, const char* tempName, const TLastCallerRec& newest) const;
    std::string highlightPrefix() const;
    std::string dataFile(const char* name) const;

    std::string m_dataDir;
    WildcatServer& m_server;
    UserDataView& m_view;
    const Logs& m_logs;

    TUserRec m_user;
    TExtraUserRec m_extra;
    std::array<TFieldEntry, FieldSlots> m_fields{};
    int m_fieldCount = 0;
    bool m_boardFailed = false;

    // Slots 24 to 31 are coded: their defs.dat lines, found once per reading of defs.dat.
    static constexpr int FirstCodedSlot = 24;
    static constexpr int CodedSlotCount = 8;
    std::array<std::string_view, CodedSlotCount> m_codedLines{};
    std::array<bool, CodedSlotCount> m_codedFound{};
    unsigned m_codedGeneration = 0;
    bool m_codedValid = false;

    mutable ExtraRecordIndex m_index;
    mutable TextFileCache m_defs;
    mutable TextFileCache m_items;
};
