#pragma once
// Small stand-ins for the panel's services: a board in memory, the setup file, the user
// store, the main window, the controls, a recording launcher and scripted prompts.

#include "common/Text.h"
#include "kelvane/panel/PanelServices.h"
#include "kelvane/panel/SysopPages.h"
#include "kelvane/panel/UserPanel.h"
#include "platform/FileChooser.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "wcsrv/WildcatServer.h"

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A temporary directory that goes away with the test.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvpanelXXXXXX").string();
        m_path = mkdtemp(pattern.data());
        m_path += "/";
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

class MemoryBoard : public WildcatServer
{
public:
    struct Message
    {
        int32_t number;
        int32_t read;
        int32_t next;
    };
    std::vector<TUserRec> users;
    std::map<int, TWildcatNodeInfo> nodes;
    std::map<int32_t, std::map<int32_t, Message>> messages; // conference -> number -> message
    std::map<int32_t, int32_t> firstUnread;                 // conference -> number
    int32_t conferenceCount = 5;
    std::vector<std::string> nameLookups;

    uint32_t addUser(const std::string& name, const std::string& profile = "Regular",
                     const std::string& from = "")
    {
        TUserRec user;
        user.setId(static_cast<uint32_t>(users.size() + 1));
        user.setName(name);
        user.setSecurityProfile(0, profile);
        user.setFrom(from);
        users.push_back(user);
        return user.Id();
    }
    void setCaller(int node, const std::string& name)
    {
        TWildcatNodeInfo info;
        info.setStatus(nsUserOn);
        info.setUserName(name);
        nodes[node] = info;
    }

    bool WildcatServerConnect(void*) override { return true; }
    bool WildcatServerCreateContext() override { return true; }
    bool WildcatServerDeleteContext() override { return true; }
    bool LoginSystem() override { return true; }
    bool LogoutUser() override { return true; }
    bool GetNodeInfo(int32_t node, TWildcatNodeInfo& info) override
    {
        auto it = nodes.find(node);
        if (it == nodes.end())
            return false;
        info = it->second;
        return true;
    }
    bool GetUserById(uint32_t id, TUserRec& user, int32_t&) override
    {
        for (const auto& u : users)
            if (u.Id() == id)
                return user = u, true;
        return false;
    }
    bool GetUserByName(const std::string& name, TUserRec& user, int32_t&) override
    {
        nameLookups.push_back(name);
        for (const auto& u : users)
            if (SameText(u.name(), name))
                return user = u, true;
        return false;
    }
    bool GetFirstUser(int32_t, TUserRec&, int32_t&) override { return false; }
    bool GetNextUser(int32_t, TUserRec&, int32_t&) override { return false; }
    int32_t GetTotalUsers() override { return static_cast<int32_t>(users.size()); }
    bool AddNewUser(TUserRec&) override { return false; }
    bool LookupName(const std::string&, TUserRec&) override { return false; }
    bool UpdateUser(const TUserRec&) override { return false; }
    bool DeleteOtherUser(const TUserRec&) override { return false; }
    int32_t GetSecurityProfileCount() override { return 0; }
    int32_t GetAccessProfileCount() override { return 0; }
    bool GetSecurityProfileByIndex(int32_t, TSecurityProfile&) override { return false; }
    bool GetAccessProfileName(int32_t, TSecurityProfile&) override { return false; }
    int32_t GetConferenceCount() override { return conferenceCount; }
    int32_t GetUserFirstUnread(uint32_t, int32_t conference) override
    {
        auto it = firstUnread.find(conference);
        return it == firstUnread.end() ? 0 : it->second;
    }
    bool GetMessageById(int32_t conference, int32_t id, TMsgHeader& msg) override
    {
        auto c = messages.find(conference);
        if (c == messages.end())
            return false;
        auto m = c->second.find(id);
        if (m == c->second.end())
            return false;
        msg.clear();
        msg.setConference(conference);
        msg.setNumber(m->second.number);
        msg.setReadMarker(m->second.read);
        msg.setNextMsg(m->second.next);
        return true;
    }
    bool GetMakewild(TMakewild&) override { return false; }
    std::string GetUserVariable(uint32_t, const std::string&, const std::string&,
                                const std::string& def) override
    {
        return def;
    }
    bool SetUserVariable(uint32_t, const std::string&, const std::string&, const std::string&) override
    {
        return false;
    }
    ServerError LastError() const override { return ServerError::None; }
};

class MemorySetup : public PanelSetup
{
public:
    std::map<std::string, std::string> texts{{"SysopName", "Sysop"},
                                             {"wcHomeDir", "/nonexistent/wc5/"},
                                             {"wcInfo", "Secret"},
                                             {"HighlightChar", "*"},
                                             {"Profile", "New User"}};
    bool highlight = true;
    std::vector<std::string> sounds;
    std::map<int, std::pair<std::string, std::string>> apps;
    std::vector<int> cleared;

    std::string ReadSetupText(const std::string& key) override { return texts[key]; }
    bool ReadHighlight() override { return highlight; }
    void PlayEventSound(const std::string& key) override { sounds.push_back(key); }
    bool ReadToolApp(int n, std::string& path, std::string& params) override
    {
        auto it = apps.find(n);
        if (it == apps.end())
            return false;
        path = it->second.first;
        params = it->second.second;
        return std::filesystem::exists(path);
    }
    bool SetToolApp(int n, const std::string& path) override
    {
        if (path.size() > 1023)
            return false;
        apps[n] = {path, ""};
        return true;
    }
    bool ClearToolApp(int n) override
    {
        apps.erase(n);
        cleared.push_back(n);
        return true;
    }
};

// The user store over the memory board: last callers per node as user ids with facts.
class MemoryStore : public PanelUserStore
{
public:
    MemoryStore(MemoryBoard& board, MemorySetup& setup, std::vector<std::string>& list)
        : m_board(board), m_setup(setup), m_list(list)
    {
    }

    struct Call
    {
        uint32_t userId;
        CallerFacts facts;
    };
    std::map<int, std::vector<Call>> lastCallers; // node -> newest first
    std::map<uint32_t, CallerFacts> extra;        // pl_usr.dat
    bool userFile = true;
    int repairs = 0;
    bool repairCures = true;
    int madeCurrent = 0;

    std::string entry(const TUserRec& user)
    {
        const std::string name = user.name();
        if (m_setup.highlight && user.SecurityProfile(0) == m_setup.texts["Profile"])
            return m_setup.texts["HighlightChar"] + " " + name;
        return name;
    }
    int ListLastCallers(int node) override
    {
        std::vector<std::string>& entries = m_list;
        const std::size_t before = entries.size();
        auto it = lastCallers.find(node);
        if (it == lastCallers.end())
            return -2;
        for (const auto& call : it->second) {
            TUserRec user;
            int32_t cursor = -1;
            if (!m_board.GetUserById(call.userId, user, cursor))
                return -4;
            entries.push_back(entry(user));
        }
        return static_cast<int>(entries.size() - before);
    }
    int ListAllUsers() override
    {
        for (const auto& user : m_board.users)
            m_list.push_back(entry(user));
        return static_cast<int>(m_board.users.size());
    }
    bool LoadLastCaller(int node, int position, CallerFacts& facts) override
    {
        auto it = lastCallers.find(node);
        if (it == lastCallers.end() || position < 1 || position > static_cast<int>(it->second.size()))
            return false;
        const Call& call = it->second[static_cast<std::size_t>(position - 1)];
        int32_t cursor = -1;
        if (!extra.count(call.userId) || !m_board.GetUserById(call.userId, m_current, cursor))
            return false;
        facts = call.facts;
        return true;
    }
    bool FindExtraRecord(uint32_t userId, CallerFacts& facts) override
    {
        auto it = extra.find(userId);
        if (it == extra.end())
            return false;
        facts = it->second;
        return true;
    }
    const TUserRec& CurrentUser() override { return m_current; }
    bool MakeCurrentUser(const TUserRec& user) override
    {
        m_current = user;
        ++madeCurrent;
        return extra.count(user.Id()) > 0;
    }
    void RepairDatabase() override
    {
        ++repairs;
        if (!userFile || !repairCures)
            return;
        for (auto& [node, calls] : lastCallers)
            std::erase_if(calls, [&](const Call& c) {
                TUserRec user;
                int32_t cursor = -1;
                return !m_board.GetUserById(c.userId, user, cursor);
            });
    }

private:
    MemoryBoard& m_board;
    MemorySetup& m_setup;
    std::vector<std::string>& m_list;
    TUserRec m_current;
};

class RecordingWindow : public PanelWindow
{
public:
    int node = 1;
    std::vector<std::string> statusTexts;
    int captionUpdates = 0;
    bool pollOn = true;
    bool repairTimerOn = false;
    int repairTimerStarts = 0;

    int CurrentNode() override { return node; }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void StatusBarUpdate() override { ++captionUpdates; }
    void Repaint() override {}
    void ProcessMessages() override {}
    void Pause(int) override {}
    void SetPollTimerEnabled(bool on) override { pollOn = on; }
    void SetRepairTimerEnabled(bool on) override
    {
        repairTimerOn = on;
        repairTimerStarts += on ? 1 : 0;
    }
};

class MemoryView : public UserPanelView, public PageView
{
public:
    std::vector<std::string> entries;
    int selected = -1;
    std::string fields[15];
    std::string notesLabel;
    std::vector<std::string> notes;
    bool notesModified = false;
    bool allUsersChecked = false;
    bool pageButtons = false;
    std::string pageLabel;
    bool pageLabelVisible = false;
    int mailPicture = -1; // -1 untouched, 0 Mailbox.bmp, 1 Mailboxf.bmp

    void typeNotes(const std::vector<std::string>& lines)
    {
        notes = lines;
        notesModified = true;
    }

    bool NotesModified() override { return notesModified; }
    std::vector<std::string> NotesLines() override { return notes; }
    void SetNotesLines(const std::vector<std::string>& lines) override
    {
        notes = lines;
        notesModified = false;
    }
    void ClearList() override
    {
        entries.clear();
        selected = -1;
    }
    int ListCount() override { return static_cast<int>(entries.size()); }
    int SelectedIndex() override { return selected; }
    void SetSelectedIndex(int index) override { selected = index; }
    std::string EntryText(int index) override { return entries.at(static_cast<std::size_t>(index)); }
    void SetField(int n, const std::string& text) override { fields[n] = text; }
    void SetNotesLabel(const std::string& text) override { notesLabel = text; }
    void SetViewAllUsersChecked(bool checked) override { allUsersChecked = checked; }
    void SetPageButtons(bool on) override { pageButtons = on; }
    void SetPageLabel(const std::string& text, bool visible) override
    {
        pageLabel = text;
        pageLabelVisible = visible;
    }
    void SetMailPicture(bool newMail) override { mailPicture = newMail ? 1 : 0; }
};

class RecordingLauncher : public Launcher
{
public:
    struct Launch
    {
        std::string file, params, dir;
        int show;
    };
    std::vector<Launch> launches;
    int open(const std::string& file, const std::string& params, const std::string& dir, int show) override
    {
        launches.push_back({file, params, dir, show});
        return leStarted;
    }
};

class ScriptedPrompter : public Prompter
{
public:
    std::deque<std::pair<bool, std::string>> answers; // promptForText: OK?, text
    std::vector<std::string> infos, warnings, prompts;
    void showWarning(const std::string& text) override { warnings.push_back(text); }
    void showInfo(const std::string& text) override { infos.push_back(text); }
    bool askYesNo(const std::string&) override { return false; }
    bool promptForText(const std::string& caption, const std::string& prompt, std::string& value,
                       char passwordChar, int maxLength) override
    {
        prompts.push_back(caption + "|" + prompt + "|" + std::string(1, passwordChar) + "|" +
                          std::to_string(maxLength));
        if (answers.empty())
            return false;
        auto [ok, text] = answers.front();
        answers.pop_front();
        if (ok)
            value = text;
        return ok;
    }
    void beep() override {}
};

class ScriptedChooser : public FileChooser
{
public:
    std::deque<std::string> answers; // empty text = cancel
    std::vector<std::string> asked;
    bool openFile(const std::string& title, const std::string& dir, const std::string& filter,
                  std::string& path) override
    {
        asked.push_back(title + "|" + dir + "|" + filter);
        if (answers.empty() || answers.front().empty())
            return false;
        path = answers.front();
        answers.pop_front();
        return true;
    }
    bool saveFile(const std::string&, const std::string&, const std::string&, std::string&) override
    {
        return false;
    }
    bool chooseDirectory(const std::string&, const std::string&, std::string&) override { return false; }
};
