#pragma once
// The panel's services over the program's own objects: the setup file (SetupFile with the
// sound player) and the current-user object TUserData.

#include "kelvane/panel/PanelServices.h"

#include <functional>

class SetupFile;
class SoundPlayer;
class TUserData;
class PasswordLock;

class SetupFilePanelSetup : public PanelSetup
{
public:
    SetupFilePanelSetup(const SetupFile& file, SoundPlayer& player) : m_file(file), m_player(player) {}

    std::string ReadSetupText(const std::string& key) override;
    bool ReadHighlight() override;
    void PlayEventSound(const std::string& eventKey) override;
    bool ReadToolApp(int n, std::string& path, std::string& params) override;
    bool SetToolApp(int n, const std::string& path) override;
    bool ClearToolApp(int n) override;

private:
    const SetupFile& m_file;
    SoundPlayer& m_player;
};

class UserDataPanelStore : public PanelUserStore
{
public:
    // maxNodes: the main window's node count, for the repair of the last-caller files.
    UserDataPanelStore(TUserData& data, std::function<int()> maxNodes)
        : m_data(data), m_maxNodes(std::move(maxNodes))
    {
    }

    int ListLastCallers(int node) override;
    int ListAllUsers() override;
    bool LoadLastCaller(int node, int position, CallerFacts& facts) override;
    bool FindExtraRecord(uint32_t userId, CallerFacts& facts) override;
    const TUserRec& CurrentUser() override;
    bool MakeCurrentUser(const TUserRec& user) override;
    void RepairDatabase() override;

private:
    TUserData& m_data;
    std::function<int()> m_maxNodes;
};

// The five lock switches from the sysop's extra record (zTag, reserved1 .. reserved4); all
// off when the sysop has no extra record or is unknown (id -1).
void LoadLockSwitches(const TUserData& data, int32_t sysopUserId, PasswordLock& lock);
