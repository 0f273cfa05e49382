/*
 * Adapts SetupFile and TUserData to the panel's PanelSetup and PanelUserStore interfaces, mostly
 * by forwarding. It also loads the sysop's lock switches into a PasswordLock.
 */
#include "kelvane/panel/PanelAdapters.h"

#include "kelvane/db/UserData.h"
#include "kelvane/panel/PasswordLock.h"
#include "kelvane/settings/SetupFile.h"

std::string SetupFilePanelSetup::ReadSetupText(const std::string& key)
{
    return m_file.ReadSetupText(key);
}

bool SetupFilePanelSetup::ReadHighlight()
{
    return m_file.ReadHighlight();
}

void SetupFilePanelSetup::PlayEventSound(const std::string& eventKey)
{
    m_file.PlayEventSound(eventKey, m_player);
}

bool SetupFilePanelSetup::ReadToolApp(int n, std::string& path, std::string& params)
{
    // path and params are copied even when the entry does not exist; only the returned exists flag
    // tells the two cases apart.
    const SetupFile::ToolApp app = m_file.ReadToolApp(n);
    path = app.path;
    params = app.params;
    return app.exists;
}

bool SetupFilePanelSetup::SetToolApp(int n, const std::string& path)
{
    return m_file.SetToolApp(n, path).stored;
}

bool SetupFilePanelSetup::ClearToolApp(int n)
{
    return m_file.ClearToolApp(n);
}

namespace {
// Works for both last-caller and extra-user records because it calls only accessors that both
// types provide.
template <typename Record> CallerFacts FactsOf(const Record& record)
{
    return {record.ConnType(), record.Speed(), record.LogonTime(), record.LogoffTime(), record.LogDate()};
}
} // namespace

int UserDataPanelStore::ListLastCallers(int node)
{
    return m_data.ListLastCallers(node);
}

int UserDataPanelStore::ListAllUsers()
{
    return m_data.ListAllUsers();
}

bool UserDataPanelStore::LoadLastCaller(int node, int position, CallerFacts& facts)
{
    TLastCallerRec record;
    if (!m_data.ReadLastCaller(position, node, record))
        return false;
    // facts are filled before LoadFromLastCaller runs, so they hold the record's values even when
    // that load returns false.
    facts = FactsOf(record);
    return m_data.LoadFromLastCaller(record);
}

bool UserDataPanelStore::FindExtraRecord(uint32_t userId, CallerFacts& facts)
{
    TExtraUserRec record;
    if (!m_data.FindExtraRecord(record, static_cast<int32_t>(userId)))
        return false;
    facts = FactsOf(record);
    return true;
}

const TUserRec& UserDataPanelStore::CurrentUser()
{
    return m_data.currentUser();
}

bool UserDataPanelStore::MakeCurrentUser(const TUserRec& user)
{
    // The current user is replaced before the lookup, so a false result still leaves the new user
    // current.
    m_data.currentUser() = user;
    return m_data.FindExtraRecord(m_data.currentExtra(), static_cast<int32_t>(user.Id()));
}

void UserDataPanelStore::RepairDatabase()
{
    // Without a node-count function, 10 nodes are repaired.
    m_data.RepairDatabase(m_maxNodes ? m_maxNodes() : 10);
}

void LoadLockSwitches(const TUserData& data, int32_t sysopUserId, PasswordLock& lock)
{
    TExtraUserRec record;
    // A negative id clears all switches, as does a missing extra record; id 0 is still looked up.
    if (sysopUserId < 0 || !data.FindExtraRecord(record, sysopUserId)) {
        lock.ClearSwitches();
        return;
    }
    lock.SetSwitches(
        {record.zTag(), record.reserved(1), record.reserved(2), record.reserved(3), record.reserved(4)});
}
