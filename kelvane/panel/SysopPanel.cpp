#include "kelvane/panel/SysopPanel.h"

#include "common/Paths.h"
#include "kelvane/panel/PropForm.h"
#include "platform/QtText.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace {
void SetPicture(QWidget* widget, const QPixmap& pixmap)
{
    if (auto* label = qobject_cast<QLabel*>(widget))
        label->setPixmap(pixmap);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setIcon(QIcon(pixmap));
        if (!pixmap.isNull())
            button->setIconSize(pixmap.size());
    }
}
} // namespace

// The controls of the panel on the main window, found by name; a missing control is skipped.
class SysopPanel::View : public UserPanelView, public PageView
{
public:
    View(QWidget* main, SysopPanel& owner) : m_owner(owner)
    {
        list = main->findChild<QListWidget*>("UserListBox");
        for (int n = 1; n <= UserPanel::FieldCount; ++n)
            fields.push_back(main->findChild<QLineEdit*>(QString("lcEdit%1").arg(n)));
        notesLabel = main->findChild<QLabel*>("lbUserNotes");
        memo = main->findChild<QWidget*>("UserMemo");
        pagePanel = main->findChild<QWidget*>("PagePanel");
        dismiss = main->findChild<QAbstractButton*>("Dismiss_Page");
        answer = main->findChild<QAbstractButton*>("Answer_page");
        pageLabel = main->findChild<QLabel*>("PageLabel");
        mailButton = main->findChild<QWidget*>("sbNewMail");
    }

    QTextDocument* document() const
    {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(memo))
            return plain->document();
        if (auto* rich = qobject_cast<QTextEdit*>(memo))
            return rich->document();
        return nullptr;
    }

    // NotesMemo
    bool NotesModified() override { return document() && document()->isModified(); }
    bool NotesHaveFocus() override { return memo && memo->hasFocus(); }
    std::vector<std::string> NotesLines() override
    {
        std::vector<std::string> lines;
        if (QTextDocument* doc = document()) {
            const QStringList parts = doc->toPlainText().split('\n');
            for (const QString& line : parts)
                lines.push_back(ToCp1252(line));
        }
        return lines;
    }
    void SetNotesLines(const std::vector<std::string>& lines) override
    {
        QStringList parts;
        for (const std::string& line : lines)
            parts << FromCp1252(line);
        if (auto* plain = qobject_cast<QPlainTextEdit*>(memo))
            plain->setPlainText(parts.join('\n'));
        else if (auto* rich = qobject_cast<QTextEdit*>(memo))
            rich->setPlainText(parts.join('\n'));
        if (QTextDocument* doc = document())
            doc->setModified(false);
    }

    // UserPanelView
    void ClearList() override
    {
        if (list)
            list->clear();
    }
    int ListCount() override { return list ? list->count() : 0; }
    int SelectedIndex() override { return list ? list->currentRow() : -1; }
    void SetSelectedIndex(int index) override
    {
        if (list)
            list->setCurrentRow(index);
    }
    std::string EntryText(int index) override
    {
        const QListWidgetItem* item = list ? list->item(index) : nullptr;
        return item ? ToCp1252(item->text()) : std::string();
    }
    void SetField(int n, const std::string& text) override
    {
        if (n >= 1 && n <= static_cast<int>(fields.size()) && fields[static_cast<std::size_t>(n - 1)])
            fields[static_cast<std::size_t>(n - 1)]->setText(FromCp1252(text));
    }
    void SetNotesLabel(const std::string& text) override
    {
        if (notesLabel)
            notesLabel->setText(FromCp1252(text));
    }
    void SetViewAllUsersChecked(bool checked) override
    {
        if (viewAllUsers) {
            viewAllUsers->setCheckable(true);
            viewAllUsers->setChecked(checked);
        }
    }

    // PageView
    void SetPageButtons(bool on) override
    {
        for (QAbstractButton* button : {dismiss, answer})
            if (button) {
                button->setEnabled(on);
                button->setVisible(on);
            }
    }
    void SetPageLabel(const std::string& text, bool visible) override
    {
        if (!pageLabel)
            return;
        if (visible) {
            pageLabel->setText(FromCp1252(text));
            pageLabel->setToolTip(FromCp1252(text));
        }
        pageLabel->setVisible(visible);
    }
    void SetMailPicture(bool newMail) override
    {
        const std::string path = m_owner.PicturePath(newMail ? "Mailboxf.bmp" : "Mailbox.bmp");
        if (mailButton && !path.empty())
            SetPicture(mailButton, QPixmap(QString::fromStdString(path)));
        mailPictureFull = newMail;
    }

    QListWidget* list = nullptr;
    std::vector<QLineEdit*> fields;
    QLabel* notesLabel = nullptr;
    QWidget* memo = nullptr;
    QWidget* pagePanel = nullptr;
    QAbstractButton* dismiss = nullptr;
    QAbstractButton* answer = nullptr;
    QLabel* pageLabel = nullptr;
    QWidget* mailButton = nullptr;
    QAction* viewAllUsers = nullptr;
    bool mailPictureFull = false;

private:
    SysopPanel& m_owner;
};

SysopPanel::SysopPanel(QWidget* mainWindow, PanelServices services)
    : QObject(nullptr), m_main(mainWindow), m_services(std::move(services)),
      m_lock(*m_services.prompter, [setup = m_services.setup] { return setup->ReadSetupText("wcInfo"); })
{
    m_view = std::make_unique<View>(mainWindow, *this);
    m_userPanel = std::make_unique<UserPanel>(*m_services.store, *m_services.server, *m_services.setup,
                                              *m_services.window, *m_view, *m_services.prompter, m_lock,
                                              m_services.dataDir);
    m_pages = std::make_unique<SysopPages>(*m_services.server, *m_services.setup, *m_services.window, *m_view,
                                           *m_services.launcher, m_services.programDir, m_services.dataDir);
    m_pages->SetUserPanelRefresh([this] { RefreshUserPanel(1); });
    m_tools = std::make_unique<ToolLaunchers>(*m_services.setup, *m_services.window, *m_services.launcher,
                                              *m_services.prompter, *m_services.chooser, m_lock,
                                              m_services.programDir);
    m_tools->SetToolAppsLoader([this] { LoadToolApps(); });
    if (m_services.pictureDirs.empty())
        m_services.pictureDirs.push_back(m_services.dataDir);

    // Both page buttons start disabled and hidden; the mailbox shows no new mail.
    m_view->SetPageButtons(false);
    m_view->SetPageLabel("", false);
    m_view->SetMailPicture(false);
    if (m_services.attachMenus)
        attachMenus();
    attachControls();
    updateCommandStates();
}

SysopPanel::~SysopPanel() = default;

std::string SysopPanel::PicturePath(const std::string& name) const
{
    for (const std::string& dir : m_services.pictureDirs) {
        const std::string path = FindFileNoCase(WithTrailingBackslash(dir), name);
        if (PathExists(path))
            return path;
    }
    return {};
}

void SysopPanel::attachControls()
{
    if (QListWidget* list = m_view->list) {
        connect(list, &QListWidget::itemClicked, this, [this] {
            if (m_services.recordHelpTopic)
                m_services.recordHelpTopic(250);
            m_userPanel->ListClick();
        });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { listDoubleClick(); });
        list->installEventFilter(this);
    }
    if (m_view->memo)
        m_view->memo->installEventFilter(this);
    if (m_view->dismiss)
        connect(m_view->dismiss, &QAbstractButton::clicked, this, [this] { m_pages->DismissPage(); });
    if (m_view->answer)
        connect(m_view->answer, &QAbstractButton::clicked, this, [this] { m_pages->AnswerPage(); });

    for (int n = 1; n <= ToolLaunchers::ButtonCount; ++n) {
        QWidget* button = m_main->findChild<QWidget*>(QString("App%1").arg(n));
        m_appButtons.push_back(button);
        if (button) {
            button->setProperty("kvAppButton", n);
            button->installEventFilter(this);
        }
    }

    // The application buttons' pop-up menu: the main window's own when it has one, else ours.
    QAction* run = m_main->findChild<QAction*>("apRunApplication");
    QAction* set = m_main->findChild<QAction*>("apSetAppButton");
    QAction* remove = m_main->findChild<QAction*>("apDeleteAppButton");
    m_appProperties = m_main->findChild<QAction*>("apProperties");
    if (!run || !set || !remove || !m_appProperties) {
        m_appMenu = new QMenu(m_main);
        m_appMenu->setObjectName("AppButtonMenu");
        run = m_appMenu->addAction("&Run Application");
        set = m_appMenu->addAction("&Set App Button");
        remove = m_appMenu->addAction("&Delete App Button");
        m_appProperties = m_appMenu->addAction("&Properties");
        m_appMenu->addSeparator();
        connect(m_appMenu->addAction("&Help"), &QAction::triggered, this, [this] {
            if (m_services.showHelp)
                m_services.showHelp(110);
        });
        for (QWidget* button : m_appButtons)
            if (button)
                button->setContextMenuPolicy(Qt::DefaultContextMenu);
    }
    for (QAction* action : {run, set, remove})
        action->setEnabled(true);
    connect(run, &QAction::triggered, this, [this] { m_tools->RunApp(m_popupButton); });
    connect(set, &QAction::triggered, this, [this] {
        if (m_tools->SetAppButton(m_popupButton))
            showAppButton(m_popupButton);
    });
    connect(remove, &QAction::triggered, this, [this] {
        if (m_tools->DeleteAppButton(m_popupButton))
            clearAppButton(m_popupButton);
    });
    connect(m_appProperties, &QAction::triggered, this, [this] { m_tools->AppProperties(m_popupButton); });
}

void SysopPanel::attachMenus()
{
    const auto find = [this](const char* name) {
        return m_main->findChild<QAction*>(QString::fromLatin1(name));
    };
    const auto hook = [this](QAction* action, bool enabled, auto command) {
        if (!action)
            return;
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, command);
    };
    if (m_services.attachTools) {
        hook(find("miKvMailer"), m_tools->MailerPresent(), [this] { RunMailer(); });
        hook(find("miKvFileManager"), m_tools->FileManagerPresent(), [this] { RunFileManager(); });
    }
    if (QAction* allUsers = find("miViewAllUsers")) {
        m_view->viewAllUsers = allUsers;
        allUsers->setCheckable(true);
        allUsers->setChecked(false);
        hook(allUsers, true, [this] { ViewAllUsersCommand(); });
    }
    hook(find("miRepair"), true, [this] { RepairCommand(); });
    for (const char* name : {"miViewProperties", "pmProperties", "npViewProperties"})
        hook(find(name), true, [this] { DisplayPropertiesCommand(); });
    for (const char* name : {"miUserProperties", "pmUserProperties"})
        if (QAction* action = find(name)) {
            m_userPropertiesActions.push_back(action);
            connect(action, &QAction::triggered, this, [this] { UserPropertiesCommand(); });
        }
    if (auto* button = m_main->findChild<QAbstractButton*>("sbUserProperties")) {
        m_userPropertiesButton = button;
        connect(button, &QAbstractButton::clicked, this, [this] { UserPropertiesCommand(); });
    }
    if (auto* timer = m_main->findChild<QTimer*>("RepairUserDBtimer"))
        connect(timer, &QTimer::timeout, this, [this] { RepairCommand(); });
    if (auto* mail = qobject_cast<QAbstractButton*>(m_view->mailButton)) {
        mail->setEnabled(true);
        connect(mail, &QAbstractButton::clicked, this, [this] { CheckInboxCommand(); });
    }
}

void SysopPanel::listDoubleClick()
{
    // Until the user editor exists the properties step is left out.
    if (m_userPanel->HasUserEditor())
        m_userPanel->ListDoubleClick();
    else
        m_userPanel->ListClick();
}

void SysopPanel::updateCommandStates()
{
    for (QAction* action : m_userPropertiesActions)
        action->setEnabled(m_userPanel->HasUserEditor());
    if (m_userPropertiesButton)
        m_userPropertiesButton->setEnabled(m_userPanel->HasUserEditor());
    if (m_appProperties)
        m_appProperties->setEnabled(m_tools->HasSetupDialog());
}

void SysopPanel::SetUserEditor(UserEditorOpener opener)
{
    m_userPanel->SetUserEditor(std::move(opener));
    updateCommandStates();
}

void SysopPanel::SetSetupOpener(std::function<void(int)> openSetup)
{
    m_tools->SetSetupOpener(std::move(openSetup));
    updateCommandStates();
}

bool SysopPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->memo && event->type() == QEvent::FocusOut) {
        m_userPanel->NotesLeft();
        return false;
    }
    if (watched == m_view->list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            listDoubleClick();
            return true;
        }
        return false;
    }
    const QVariant number = watched->property("kvAppButton");
    if (!number.isValid())
        return QObject::eventFilter(watched, event);
    const int n = number.toInt();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_popupButton = n;
        break;
    case QEvent::MouseButtonDblClick:
        m_popupButton = n;
        m_tools->RunApp(n);
        return true;
    case QEvent::ContextMenu:
        m_popupButton = n;
        if (!m_appMenu)
            break; // the main window shows its own pop-up menu
        m_appMenu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void SysopPanel::showAppButton(int n)
{
    if (n < 1 || n > static_cast<int>(m_appButtons.size()) || !m_appButtons[static_cast<std::size_t>(n - 1)])
        return;
    QWidget* button = m_appButtons[static_cast<std::size_t>(n - 1)];
    std::string path;
    std::string params;
    if (!m_services.setup->ReadToolApp(n, path, params))
        return; // a missing program leaves the button as it is
    const QString file = QString::fromStdString(path);
    QPixmap picture = QFileIconProvider().icon(QFileInfo(file)).pixmap(32, 32);
    if (picture.isNull()) {
        const std::string fallback = PicturePath("KVDOS.ICO");
        if (!fallback.empty())
            picture = QPixmap(QString::fromStdString(fallback));
    }
    SetPicture(button, picture);
    button->setToolTip(QFileInfo(file).fileName());
}

void SysopPanel::clearAppButton(int n)
{
    if (n < 1 || n > static_cast<int>(m_appButtons.size()) || !m_appButtons[static_cast<std::size_t>(n - 1)])
        return;
    QWidget* button = m_appButtons[static_cast<std::size_t>(n - 1)];
    SetPicture(button, QPixmap());
    button->setToolTip(QString());
}

void SysopPanel::LoadToolApps()
{
    for (int n = 1; n <= ToolLaunchers::ButtonCount; ++n)
        showAppButton(n);
}

void SysopPanel::CheckSysopMail()
{
    m_pages->CheckSysopMail();
}

void SysopPanel::RefreshUserPanel(int position)
{
    m_userPanel->Refresh(position);
}

bool SysopPanel::HandleBusMessage(const QString& name, qint64 word, qint64 lparam)
{
    return m_pages->HandleMessage(name.toStdString(), word, lparam);
}

void SysopPanel::SaveNotes()
{
    m_userPanel->SaveNotes();
}

void SysopPanel::UserPropertiesCommand()
{
    if (m_userPanel->HasUserEditor())
        m_userPanel->UserProperties();
}

void SysopPanel::ViewAllUsersCommand()
{
    m_userPanel->ViewAllUsers();
}

void SysopPanel::RepairCommand()
{
    m_userPanel->Repair();
}

void SysopPanel::CheckInboxCommand()
{
    m_pages->CheckInbox();
}

void SysopPanel::DisplayPropertiesCommand()
{
    if (!m_services.displaySettings || !m_services.applyDisplaySettings)
        return;
    DisplaySettings settings = m_services.displaySettings();
    // The window steps out of stay on top while the dialog is open; the check box shows the
    // stored choice, and applying the settings afterwards puts the window back as chosen.
    if (m_main->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        const QRect place = m_main->geometry();
        m_main->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        m_main->setGeometry(place);
        m_main->show();
    }
    TPropForm form(settings, m_main);
    form.exec();
    m_services.applyDisplaySettings(settings);
}

std::unique_ptr<SysopPanel> InstallSysopPanel(QWidget* mainWindow, PanelServices services)
{
    return std::make_unique<SysopPanel>(mainWindow, std::move(services));
}
