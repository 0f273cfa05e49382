#pragma once
// Pages, new-user questionnaires and the sysop's mail, as signalled by programs on the BBS
// side ("KV_PAGE_SYSOP", "KV_CHECK_MAIL", "KV_NEWQUEST" with a word and a long number), the
// page panel's "Dismiss Page" / "Answer Page", the sysop mail check and "Check Sysop's Inbox".

#include "kelvane/panel/PanelServices.h"

#include <cstdint>
#include <functional>
#include <string>

class WildcatServer;
class Launcher;

// The page panel (PagePanel: Dismiss_Page, Answer_page, PageLabel) and the mailbox button.
class PageView
{
public:
    virtual ~PageView() = default;
    // Enables and shows, or disables and hides, "Dismiss Page" and "Answer Page".
    virtual void SetPageButtons(bool on) = 0;
    virtual void SetPageLabel(const std::string& text, bool visible) = 0;
    // Loads "Mailboxf.bmp" (new mail) or "Mailbox.bmp" into sbNewMail.
    virtual void SetMailPicture(bool newMail) = 0;
};

// The unread-mail test for a user: the first unread message of conference 0 and the chain
// after it; the first unread message of every other conference. The walk in conference 0
// ends at a message that cannot be read, and such a chain counts as no mail there.
bool HasUnreadMail(WildcatServer& server, uint32_t userId);
// The number of unread messages addressed to the user in every conference (each conference's
// chain from the user's first unread message, forward only).
int CountUnreadMail(WildcatServer& server, uint32_t userId);

class SysopPages
{
public:
    // programDir and dataDir end with a separator; wcHomeDir is read when needed.
    SysopPages(WildcatServer& server, PanelSetup& setup, PanelWindow& window, PageView& view,
               Launcher& launcher, std::string programDir, std::string dataDir);

    // Refreshes the user panel (after a page is answered or dismissed).
    void SetUserPanelRefresh(std::function<void()> refresh) { m_refreshUserPanel = std::move(refresh); }

    // A message from the instance bus; true when it is one of the three (marked handled).
    bool HandleMessage(const std::string& name, int64_t word, int64_t lparam);

    void PageFromNode(int node);
    void AnswerPage();
    void DismissPage();
    void CheckSysopMail();
    // The "Check Sysop's Inbox" button.
    void CheckInbox();

    bool PageAlert() const { return m_pageAlert; }
    bool MailAlert() const { return m_mailAlert; }
    int PagingNode() const { return m_pagingNode; }
    // "pagemsg." + node in the data directory.
    std::string ReasonFile(int node) const;

private:
    void endPage();
    // Steps 1 and 2 of the mail check: the sysop's user id, or false when unknown.
    bool findSysop(uint32_t& userId);

    WildcatServer& m_server;
    PanelSetup& m_setup;
    PanelWindow& m_window;
    PageView& m_view;
    Launcher& m_launcher;
    std::string m_programDir;
    std::string m_dataDir;
    std::function<void()> m_refreshUserPanel;
    bool m_pageAlert = true;
    bool m_mailAlert = false;
    int m_pagingNode = 0;
};
