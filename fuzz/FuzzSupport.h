#pragma once
// What the fuzz targets share: a private scratch directory per process, input split into
// parts, a board that always answers with a few fixed users, and quiet stand-ins for the
// windows, prompts and launches the parsers report to.

#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "kelvane/db/UserDataView.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "wcsrv/WildcatServer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvfuzz {

// A directory of this process, made on first use (below $TMPDIR) and removed at exit; ends
// with '/'.
const std::string& ScratchDir();
// A sub-directory of the scratch directory, emptied: every run starts from nothing.
std::string FreshDir(const std::string& name);
// Writes the bytes as the file (replacing it whole).
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
// The source tree's data/ folder (shipped files the targets start from).
std::string SourceDataDir();

// The input as text, and split at a separator line: a line "%%" between parts.
std::string_view AsText(const uint8_t* data, std::size_t size);
std::vector<std::string_view> SplitParts(std::string_view text, std::size_t maxParts);

// Stops the run with a message when a property that must hold does not (the fuzzer records
// the input as a crash).
[[noreturn]] void Fail(const std::string& what);
inline void Check(bool ok, const char* what)
{
    if (!ok)
        Fail(what);
}

// A board that always answers: users 1 to 5 ("User One" … "User Five"), nodes 1 to 10 idle.
class FixedBoard : public WildcatServer
{
public:
    static constexpr uint32_t UserCount = 5;

    bool WildcatServerConnect(void*) override { return true; }
    bool WildcatServerCreateContext() override { return true; }
    bool WildcatServerDeleteContext() override { return true; }
    bool LoginSystem() override { return true; }
    bool LogoutUser() override { return true; }
    bool GetNodeInfo(int32_t node, TWildcatNodeInfo& info) override;
    bool GetUserById(uint32_t id, TUserRec& user, int32_t& cursor) override;
    bool GetUserByName(const std::string& name, TUserRec& user, int32_t& cursor) override;
    bool GetFirstUser(int32_t index, TUserRec& user, int32_t& cursor) override;
    bool GetNextUser(int32_t index, TUserRec& user, int32_t& cursor) override;
    int32_t GetTotalUsers() override { return UserCount; }
    bool AddNewUser(TUserRec&) override { return false; }
    bool LookupName(const std::string& name, TUserRec& user) override;
    bool UpdateUser(const TUserRec&) override { return true; }
    bool DeleteOtherUser(const TUserRec&) override { return false; }
    int32_t GetSecurityProfileCount() override { return 0; }
    int32_t GetAccessProfileCount() override { return 0; }
    bool GetSecurityProfileByIndex(int32_t, TSecurityProfile&) override { return false; }
    bool GetAccessProfileName(int32_t, TSecurityProfile&) override { return false; }
    int32_t GetConferenceCount() override { return 0; }
    int32_t GetUserFirstUnread(uint32_t, int32_t) override { return 0; }
    bool GetMessageById(int32_t, int32_t, TMsgHeader&) override { return false; }
    bool GetMakewild(TMakewild&) override { return false; }
    std::string GetUserVariable(uint32_t, const std::string&, const std::string&, const std::string& def) override
    {
        return def;
    }
    bool SetUserVariable(uint32_t, const std::string&, const std::string&, const std::string&) override
    {
        return true;
    }
    ServerError LastError() const override { return m_error; }

    static TUserRec User(uint32_t id);

private:
    ServerError m_error = ServerError::None;
};

class QuietView : public UserDataView
{
public:
    void setStatusText(const std::string&) override {}
    void setProgress(int, int) override {}
    void clearProgress() override {}
    void showWarning(const std::string&) override {}
    void addCallerListEntry(const std::string& text) override { entries.push_back(text); }
    void beep() override {}
    void setCaption(const std::string&) override {}
    std::vector<std::string> entries;
};

class QuietPrompter : public Prompter
{
public:
    void showWarning(const std::string&) override {}
    void showInfo(const std::string&) override {}
    bool askYesNo(const std::string&) override { return false; }
    bool promptForText(const std::string&, const std::string&, std::string&, char, int) override { return false; }
    void beep() override {}
};

class CountingLauncher : public Launcher
{
public:
    int open(const std::string&, const std::string&, const std::string&, int) override
    {
        ++launches;
        return 42;
    }
    int launches = 0;
};

} // namespace kvfuzz
