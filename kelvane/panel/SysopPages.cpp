#include "kelvane/panel/SysopPages.h"

#include "common/Paths.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "platform/Launcher.h"
#include "wcsrv/WildcatServer.h"

#include <utility>
#include <vector>

namespace {
// ShellExecute's SW_SHOW, which every launch of the page panel and the mail check passes.
constexpr int kShowCommand = 5;

bool IsUnread(WildcatServer& server, int32_t conference, int32_t id, TMsgHeader& msg)
{
    return server.GetMessageById(conference, id, msg) && msg.ReadMarker() == 0;
}
} // namespace

bool HasUnreadMail(WildcatServer& server, uint32_t userId)
{
    const int32_t conferences = server.GetConferenceCount();
    TMsgHeader msg;
    const int32_t first = server.GetUserFirstUnread(userId, 0);
    if (server.GetMessageById(0, first, msg)) {
        if (msg.ReadMarker() == 0)
            return true;
        // The chain only moves forward, and a message that cannot be read ends it.
        while (msg.NextMsg() > msg.Number()) {
            const int32_t next = msg.NextMsg();
            if (!server.GetMessageById(0, next, msg))
                break;
            if (msg.ReadMarker() == 0)
                return true;
        }
    }
    for (int32_t conference = 1; conference < conferences; ++conference) {
        const int32_t id = server.GetUserFirstUnread(userId, conference);
        if (id > 0 && IsUnread(server, conference, id, msg))
            return true;
    }
    return false;
}

int CountUnreadMail(WildcatServer& server, uint32_t userId)
{
    // The same walk as HasUnreadMail, counting instead of stopping at the first.
    int count = 0;
    TMsgHeader msg;
    if (server.GetMessageById(0, server.GetUserFirstUnread(userId, 0), msg)) {
        count += msg.ReadMarker() == 0 ? 1 : 0;
        while (msg.NextMsg() > msg.Number()) {
            if (!server.GetMessageById(0, msg.NextMsg(), msg))
                break;
            count += msg.ReadMarker() == 0 ? 1 : 0;
        }
    }
    const int32_t conferences = server.GetConferenceCount();
    for (int32_t conference = 1; conference < conferences; ++conference) {
        const int32_t id = server.GetUserFirstUnread(userId, conference);
        if (id > 0 && IsUnread(server, conference, id, msg))
            ++count;
    }
    return count;
}

SysopPages::SysopPages(WildcatServer& server, PanelSetup& setup, PanelWindow& window, PageView& view,
                       Launcher& launcher, std::string programDir, std::string dataDir)
    : m_server(server), m_setup(setup), m_window(window), m_view(view), m_launcher(launcher),
      m_programDir(WithTrailingBackslash(programDir)), m_dataDir(WithTrailingBackslash(dataDir))
{
}

std::string SysopPages::ReasonFile(int node) const
{
    return m_dataDir + "pagemsg." + IntText(node);
}

bool SysopPages::HandleMessage(const std::string& name, int64_t word, int64_t lparam)
{
    if (name == "KV_PAGE_SYSOP") {
        if (word > 0)
            PageFromNode(static_cast<int>(word));
        else if (lparam == 1)
            DismissPage();
        else if (m_pageAlert)
            m_setup.PlayEventSound("Sysop Page");
        return true;
    }
    if (name == "KV_CHECK_MAIL") {
        CheckSysopMail();
        return true;
    }
    if (name == "KV_NEWQUEST") {
        m_setup.PlayEventSound("New User Questionnaire");
        return true;
    }
    return false;
}

void SysopPages::PageFromNode(int node)
{
    std::vector<std::string> lines;
    if (!ReadTextLines(FindFileNoCase(m_dataDir, "pagemsg." + IntText(node)), lines) || lines.empty())
        lines = {"No reason found."};
    m_pageAlert = true;
    m_pagingNode = node;
    m_view.SetPageButtons(true);
    // The panel itself keeps the node and the reason while the page is up: the status bar is
    // soon taken by other news (the mail check, log-offs).
    TWildcatNodeInfo info;
    const std::string from = m_server.GetNodeInfo(node, info) ? info.UserName() + " on node " : "node ";
    m_view.SetPageLabel("Page from: " + from + IntText(node) + " - Reason: " + lines.front(), true);
    m_window.SetStatusText("Reason: " + lines.front());
    m_window.Repaint();
}

void SysopPages::endPage()
{
    m_pageAlert = false;
    m_view.SetPageButtons(false);
    m_view.SetPageLabel("", false);
    if (m_refreshUserPanel)
        m_refreshUserPanel();
}

void SysopPages::AnswerPage()
{
    endPage();
    const std::string home = WithTrailingBackslash(m_setup.ReadSetupText("wcHomeDir"));
    const std::string program = FindFileNoCase(home, "wcView.exe");
    m_launcher.open(program, IntText(m_pagingNode), DirName(program), kShowCommand);
}

void SysopPages::DismissPage()
{
    endPage();
}

bool SysopPages::findSysop(uint32_t& userId)
{
    const std::string name = m_setup.ReadSetupText("SysopName");
    m_window.SetStatusText("Checking Mail for: " + name);
    m_window.Pause(200);
    TUserRec user;
    int32_t cursor = -1;
    if (!m_server.GetUserByName(UpperText(name), user, cursor))
        return false;
    userId = user.Id();
    return true;
}

void SysopPages::CheckSysopMail()
{
    uint32_t sysop = 0;
    if (!findSysop(sysop))
        return;
    if (HasUnreadMail(m_server, sysop)) {
        if (!m_mailAlert) {
            m_mailAlert = true;
            m_setup.PlayEventSound("New Mail");
        }
        m_view.SetMailPicture(true);
    } else {
        m_view.SetMailPicture(false);
        m_mailAlert = false;
    }
}

void SysopPages::CheckInbox()
{
    uint32_t sysop = 0;
    if (!findSysop(sysop))
        return;
    const int unread = CountUnreadMail(m_server, sysop);
    if (unread == 0) {
        m_window.SetStatusText("No unread mail for " + m_setup.ReadSetupText("SysopName") + ".");
        m_setup.PlayEventSound("No Mail");
        m_view.SetMailPicture(false);
        return;
    }
    m_window.SetStatusText(m_setup.ReadSetupText("SysopName") + " has " + IntText(unread) +
                           (unread == 1 ? " unread message." : " unread messages."));
    m_view.SetMailPicture(true);
    const std::string mailer = FindFileNoCase(m_programDir, "kvpm.exe");
    if (PathExists(mailer))
        m_launcher.open(mailer, "", DirName(mailer), kShowCommand);
    else
        m_setup.PlayEventSound("New Mail");
}
