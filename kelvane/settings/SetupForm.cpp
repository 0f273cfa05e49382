/*
 * Runs the modal Kelvane setup dialog: six tab pages, with OK writing the settings out and Cancel
 * or close discarding edits still held in memory. FormShow fills every page once, from the main
 * window's settings, plsetup.cfg through SetupValues, the Wildcat! server and the sysop's extra
 * user record. The sound and tool-bar pages edit copies in m_values; each switch of list row first
 * stores the shown entry back, and BitBtn1Click stores them all before saving. The WCX page writes
 * each record to m_s.wcx as soon as it is saved or removed. Two flags, m_loadingWcx and
 * m_suppressPrompt, keep the dialog's own widget changes from looking like user edits.
 */
#include "kelvane/settings/SetupForm.h"

#include "common/Cp1252.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "kelvane/db/UserData.h"
#include "kelvane/events/WcxData.h"
#include "kelvane/monitor/KelvaneSettings.h"
#include "kelvane/settings/SetupFile.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "platform/QtText.h"
#include "platform/SoundPlayer.h"
#include "wcsrv/ProfileNames.h"
#include "wcsrv/WildcatServer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The Add and Remove buttons' captions double as the WCX editor's state: Save means unsaved edits,
// Cancel means a new entry is being made. The click handlers compare the caption with these texts,
// so a caption given an "&" mnemonic would no longer match.
constexpr const char* AddLabel = "Add";
constexpr const char* SaveLabel = "Save";
constexpr const char* RemoveLabel = "Remove";
constexpr const char* CancelLabel = "Cancel";

QLineEdit* Edit(const char* name, QWidget* parent, int maxLength = 1023)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}

QCheckBox* Check(const char* name, const char* caption, QWidget* parent)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

// Without auto-default, a focused push button does not take over Enter, so Enter in any box keeps
// triggering OK, the only default button.
QPushButton* Button(const char* name, const char* caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A caption with its box as buddy, in a grid row.
void Row(QGridLayout* grid, int row, const char* caption, QWidget* box, QWidget* after = nullptr)
{
    // The label becomes the box's buddy so that its "&" mnemonic moves focus to the box. With a
    // trailing widget, both go into one line with a stretch, so they stay together at the left of
    // the cell.
    auto* label = new QLabel(caption, box->parentWidget());
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    if (after) {
        auto* line = new QHBoxLayout;
        line->addWidget(box);
        line->addWidget(after);
        line->addStretch(1);
        grid->addLayout(line, row, 1);
    } else {
        grid->addWidget(box, row, 1);
    }
}

// Removes a ".wcx" ending in any letter case: "Logon.WCX" gives "Logon", while "Logon.wc" and
// names shorter than four characters come back unchanged.
std::string WithoutWcx(const std::string& file)
{
    if (file.size() >= 4 && SameText(std::string_view(file).substr(file.size() - 4), ".wcx"))
        return file.substr(0, file.size() - 4);
    return file;
}

} // namespace

// The tool-bar button is clamped into 1..AppCount, so 0 gives button 1 and a number above the
// count gives the last one. FormShow runs last, once every widget exists.
TSetup::TSetup(Services services, std::string setupMode, int appButton, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_s(std::move(services)),
      m_mode(std::move(setupMode)), m_appButton(std::clamp(appButton, 1, SetupValues::AppCount))
{
    setObjectName("TSetup");
    setWindowTitle("Kelvane Setup");
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("PageControl1");
    // The order here must match the page constants (General, Sounds, AppBar, NewUsers,
    // WcxPrograms, PasswordProtect), because they index page[], pick the current tab and index the
    // help topics in sb_helpClick.
    const char* const names[6][2] = {{"ts_General", "&General"},  {"ts_Sounds", "So&unds"},
                                     {"ts_AppBar", "&AppBar"},    {"ts_NewUsers", "&New Users"},
                                     {"ts_WCX", "&WCX Programs"}, {"ts_Password", "Passwor&d Protect"}};
    QWidget* page[6];
    for (int i = 0; i < 6; ++i) {
        page[i] = new QWidget(m_pages);
        page[i]->setObjectName(names[i][0]);
        m_pages->addTab(page[i], names[i][1]);
    }
    buildGeneral(page[General]);
    buildSounds(page[Sounds]);
    buildAppBar(page[AppBar]);
    buildNewUsers(page[NewUsers]);
    buildWcx(page[WcxPrograms]);
    buildPassword(page[PasswordProtect]);
    layout->addWidget(m_pages, 1);

    auto* buttons = new QHBoxLayout;
    auto* help = new QToolButton(this);
    help->setObjectName("sb_help");
    help->setText("?");
    help->setToolTip("Help");
    help->setAccessibleName("Help");
    buttons->addWidget(help);
    buttons->addStretch(1);
    auto* ok = Button("BitBtn1", "&OK", this);
    ok->setDefault(true);
    ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    auto* cancel = Button("BitBtn2", "&Cancel", this);
    cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // OK goes through BitBtn1Click, which calls accept only after everything is written. Cancel,
    // OK and the close box all end in done, which runs FormClose.
    connect(ok, &QPushButton::clicked, this, &TSetup::BitBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QToolButton::clicked, this, &TSetup::sb_helpClick);

    resize(560, 400);
    FormShow();
}

// ---- pages ----

void TSetup::buildGeneral(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    auto* wildcat = new QGroupBox("Wildcat 5 Properties", page);
    wildcat->setObjectName("gb_Wildcat");
    auto* g1 = new QGridLayout(wildcat);
    // The board names are limited to 51 characters. The Kelvane directory below is read-only,
    // because it shows the program directory and OK never reads it back.
    m_sysopName = Edit("SysopName", wildcat, 51);
    m_bbsName = Edit("BBSname", wildcat, 51);
    m_wcDirectory = Edit("wcDirectory", wildcat);
    Row(g1, 0, "Sysop Nam&e:", m_sysopName);
    Row(g1, 1, "&BBS Name:", m_bbsName);
    Row(g1, 2, "&Home Directory of Wildcat 5:", m_wcDirectory);
    column->addWidget(wildcat);

    auto* kelvane = new QGroupBox("Kelvane Properties", page);
    kelvane->setObjectName("gb_Kelvane");
    auto* g2 = new QGridLayout(kelvane);
    m_plDirectory = Edit("plDirectory", kelvane);
    m_plDirectory->setReadOnly(true);
    m_normalLogon = Check("cb_NormalLogon", "Run through Normal &Logon Procedures", kelvane);
    m_refreshRate = Edit("e_RefreshRate", kelvane, 10);
    m_totalNodes = Edit("e_TotalNodes", kelvane, 10);
    m_mailTimer = Edit("e_SysopMailTimer", kelvane, 10);
    for (QLineEdit* e : {m_refreshRate, m_totalNodes, m_mailTimer})
        e->setFixedWidth(60);
    m_checkMail = Check("cb_CheckSysopMail", "On", kelvane);
    auto* mailRow = new QWidget(kelvane);
    auto* mailLine = new QHBoxLayout(mailRow);
    mailLine->setContentsMargins(0, 0, 0, 0);
    mailLine->addWidget(new QLabel("minutes", mailRow));
    mailLine->addWidget(m_checkMail);
    Row(g2, 0, "Home Directory of &Kelvane:", m_plDirectory);
    Row(g2, 1, "Logon.wc&x Process:", m_normalLogon);
    Row(g2, 2, "Node &Refresh Rate:", m_refreshRate, new QLabel("seconds", kelvane));
    Row(g2, 3, "&Total Nodes Running:", m_totalNodes);
    Row(g2, 4, "Check Sysop &Mail every:", m_mailTimer, mailRow);
    column->addWidget(kelvane);
    column->addStretch(1);
    // The node count reaches the settings on every edit that holds digits, not only on OK.
    // FormShow blocks this signal while it fills the box.
    connect(m_totalNodes, &QLineEdit::textChanged, this, &TSetup::e_TotalNodesChange);
}

void TSetup::buildSounds(QWidget* page)
{
    auto* row = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* listLabel = new QLabel("&Events:", page);
    m_soundList = new QListWidget(page);
    m_soundList->setObjectName("SoundList");
    listLabel->setBuddy(m_soundList);
    left->addWidget(listLabel);
    left->addWidget(m_soundList);
    row->addLayout(left, 1);
    auto* group = new QGroupBox("Sound Properties", page);
    group->setObjectName("gb_Sound");
    auto* column = new QVBoxLayout(group);
    m_soundOn = Check("cb_Sound_ON", "&Sound On", group);
    m_soundPath = Edit("Path_Sound", group);
    auto* pathLabel = new QLabel("Pa&th to sound (.wav) file:", group);
    pathLabel->setBuddy(m_soundPath);
    auto* browse = Button("Browse_sound", "&Browse", group);
    auto* play = Button("Play_sound", "&Play", group);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(browse);
    buttons->addWidget(play);
    buttons->addStretch(1);
    column->addWidget(m_soundOn);
    column->addWidget(pathLabel);
    column->addWidget(m_soundPath);
    column->addLayout(buttons);
    column->addStretch(1);
    row->addWidget(group, 2);
    // The row argument is ignored. SoundListClick stores the entry shown so far before it reads
    // the new current row.
    connect(m_soundList, &QListWidget::currentRowChanged, this, [this] { SoundListClick(); });
    connect(browse, &QPushButton::clicked, this, &TSetup::Browse_soundClick);
    connect(play, &QPushButton::clicked, this, &TSetup::Play_soundClick);
}

void TSetup::buildAppBar(QWidget* page)
{
    auto* row = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* listLabel = new QLabel("Appl&ication buttons:", page);
    m_appList = new QListWidget(page);
    m_appList->setObjectName("AppList");
    listLabel->setBuddy(m_appList);
    left->addWidget(listLabel);
    left->addWidget(m_appList);
    row->addLayout(left, 1);
    auto* group = new QGroupBox("Properties", page);
    group->setObjectName("gb_AppProperties");
    auto* grid = new QGridLayout(group);
    m_appIcon = new QLabel(group);
    m_appIcon->setObjectName("AppIcon");
    m_appIcon->setFixedSize(36, 36);
    m_appIcon->setFrameShape(QFrame::StyledPanel);
    m_appIcon->setAlignment(Qt::AlignCenter);
    m_appName = new QLabel(group);
    m_appName->setObjectName("L_AppName");
    m_appPath = Edit("E_AppPath", group);
    m_appParams = Edit("E_Params", group);
    auto* top = new QHBoxLayout;
    top->addWidget(m_appIcon);
    top->addWidget(m_appName, 1);
    grid->addLayout(top, 0, 0, 1, 2);
    auto* pathLabel = new QLabel("Application &Path:", group);
    pathLabel->setBuddy(m_appPath);
    auto* paramsLabel = new QLabel("Para&meters:", group);
    paramsLabel->setBuddy(m_appParams);
    grid->addWidget(pathLabel, 1, 0, 1, 2);
    grid->addWidget(m_appPath, 2, 0, 1, 2);
    grid->addWidget(paramsLabel, 3, 0, 1, 2);
    grid->addWidget(m_appParams, 4, 0, 1, 2);
    auto* clear = Button("B_Clear", "C&lear", group);
    auto* browse = Button("B_Browse", "&Browse...", group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(clear);
    buttons->addWidget(browse);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setRowStretch(6, 1);
    row->addWidget(group, 2);
    // Same store-then-show pattern as the sound list, keyed by a 1-based button number.
    connect(m_appList, &QListWidget::currentRowChanged, this, [this] { AppListClick(); });
    connect(clear, &QPushButton::clicked, this, &TSetup::B_ClearClick);
    connect(browse, &QPushButton::clicked, this, &TSetup::B_BrowseClick);
}

void TSetup::buildNewUsers(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    auto* group = new QGroupBox("Highlighting New Users", page);
    group->setObjectName("gb_NewUsers");
    auto* grid = new QGridLayout(group);
    m_highlight = Check("cb_HighLight_NewUsers", "High&Light New Users in Last Caller Listbox", group);
    m_highlightChar = Edit("e_HighLightChar", group, 8);
    m_highlightChar->setFixedWidth(80);
    m_newUserSecurity = new QComboBox(group);
    m_newUserSecurity->setObjectName("cb_NewUserSecurity");
    m_newUserSecurity->setEditable(true);
    m_newUserSecurity->setMinimumWidth(180);
    grid->addWidget(m_highlight, 0, 0, 1, 2);
    Row(grid, 1, "Highlight cha&racter or string:", m_highlightChar);
    Row(grid, 2, "New User &Security Profile: ", m_newUserSecurity);
    auto* help = Button("b_NewUserHelp", "&Help", group);
    auto* helpLabel = new QLabel("For more information or help click >>>>", group);
    helpLabel->setBuddy(help);
    grid->addWidget(helpLabel, 3, 0);
    grid->addWidget(help, 3, 1, Qt::AlignLeft);
    column->addWidget(group);
    auto* note = new QLabel("The sounds for new users are set on the Sounds page.", page);
    note->setObjectName("lb_NewUserSounds");
    column->addWidget(note);
    column->addStretch(1);
    // Topic 170 is also the New Users entry in sb_helpClick's table.
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_s.showHelp)
            m_s.showHelp(170);
    });
}

void TSetup::buildWcx(QWidget* page)
{
    auto* row = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* listLabel = new QLabel("wcCODE &programs:", page);
    m_wcxList = new QListWidget(page);
    m_wcxList->setObjectName("wcCodeList");
    listLabel->setBuddy(m_wcxList);
    left->addWidget(listLabel);
    left->addWidget(m_wcxList);
    row->addLayout(left, 1);
    auto* group = new QGroupBox("WCX Properties", page);
    group->setObjectName("gb_WCX");
    auto* grid = new QGridLayout(group);
    // Each length is one less than the record field's width, which agrees with fits(): it accepts
    // only texts strictly shorter than the width.
    m_wcxName = Edit("e_wcxName", group, static_cast<int>(TWcxRec::wName) - 1);
    m_wcxParams = Edit("e_wcxParams", group, static_cast<int>(TWcxRec::wParameters) - 1);
    m_whenToRun = new QComboBox(group);
    m_whenToRun->setObjectName("cb_WhenToRun");
    m_cfgName = Edit("e_cfgName", group, static_cast<int>(TWcxRec::wConfigProgram) - 1);
    m_cfgParams = Edit("e_cfgParams", group, static_cast<int>(TWcxRec::wConfigParameters) - 1);
    Row(grid, 0, "P&rogram:", m_wcxName);
    Row(grid, 1, "Para&meters:", m_wcxParams);
    Row(grid, 2, "W&hen to Run:", m_whenToRun);
    Row(grid, 3, "Con&fig Program:", m_cfgName);
    Row(grid, 4, "Config Param&eters:", m_cfgParams);
    m_runMin = Check("cb_RunMin", "Run Program M&inimized", group);
    m_runLocally = Check("cb_runLocally", "Run When &Local", group);
    grid->addWidget(m_runMin, 5, 0, 1, 2);
    grid->addWidget(m_runLocally, 6, 0, 1, 2);
    m_wcxAdd = Button("bt_Add", AddLabel, group);
    m_wcxRemove = Button("bt_Remove", RemoveLabel, group);
    auto* run = Button("bt_Run", "Run", group);
    auto* cfg = Button("bt_Cfg", "Config", group);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_wcxAdd, m_wcxRemove, run, cfg})
        buttons->addWidget(b);
    grid->addLayout(buttons, 7, 0, 1, 2);
    grid->setRowStretch(8, 1);
    row->addWidget(group, 2);

    // Any edit by the user to a WCX box can turn Add into Save. Edits the dialog makes itself are
    // ignored while m_loadingWcx is set.
    for (QLineEdit* e : {m_wcxName, m_wcxParams, m_cfgName, m_cfgParams})
        connect(e, &QLineEdit::textChanged, this, &TSetup::OnWCXChange);
    for (QCheckBox* c : {m_runMin, m_runLocally})
        connect(c, &QCheckBox::toggled, this, &TSetup::OnWCXChange);
    connect(m_whenToRun, &QComboBox::currentIndexChanged, this, &TSetup::cb_WhenToRunChange);
    // Programmatic selection changes (refilling the list, showWcx) set m_suppressPrompt, so only
    // the user's own row changes can ask to save.
    connect(m_wcxList, &QListWidget::currentRowChanged, this, [this] {
        if (!m_suppressPrompt)
            wcCodeListClick();
    });
    connect(m_wcxAdd, &QPushButton::clicked, this, &TSetup::bt_AddClick);
    connect(m_wcxRemove, &QPushButton::clicked, this, &TSetup::bt_RemoveClick);
    connect(run, &QPushButton::clicked, this, &TSetup::bt_RunClick);
    connect(cfg, &QPushButton::clicked, this, &TSetup::bt_CfgClick);
}

void TSetup::buildPassword(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    auto* line = new QHBoxLayout;
    m_password = Edit("e_Password", page, 255);
    m_password->setFixedWidth(220);
    auto* label = new QLabel("&Password:", page);
    label->setBuddy(m_password);
    line->addWidget(label);
    line->addWidget(m_password);
    line->addStretch(1);
    column->addLayout(line);
    m_protect = Check("cb_Protect", "Password P&rotection ON", page);
    column->addWidget(m_protect);
    auto* group = new QGroupBox("Protect these features", page);
    group->setObjectName("gb_Protect");
    auto* inner = new QVBoxLayout(group);
    const char* const features[4][2] = {{"cb_AddUser", "Add New User&s"},
                                        {"cb_ViewAllUsers", "&View All Users"},
                                        {"cb_EditUser", "&Edit/View User Settings"},
                                        {"cb_Reports", "User Repor&t Creation"}};
    for (int i = 0; i < 4; ++i) {
        // The four feature boxes map, in this order, to the sysop record's reserved(1) to
        // reserved(4).
        m_features[static_cast<std::size_t>(i)] = Check(features[i][0], features[i][1], group);
        inner->addWidget(m_features[static_cast<std::size_t>(i)]);
    }
    column->addWidget(group);
    column->addStretch(1);
}

// ---- opening ----

void TSetup::FormShow()
{
    const KelvaneSettings& k = m_s.settings;
    // FindFileNoCase gets the directory with its trailing separator, and looks up names in any
    // letter case.
    const std::string dataDir = WithTrailingBackslash(m_s.dataDir);
    // 1. The main window's values.
    m_plDirectory->setText(FromCp1252(WithTrailingBackslash(m_s.programDir)));
    m_refreshRate->setText(QString::number(k.refreshRate));
    m_mailTimer->setText(QString::number(k.sysopMailTimer));
    m_checkMail->setChecked(k.sysopMailOn);
    // Blocked so that filling the box does not run e_TotalNodesChange and write the same count
    // back into the settings.
    m_totalNodes->blockSignals(true);
    m_totalNodes->setText(QString::number(k.maxNodes()));
    m_totalNodes->blockSignals(false);

    // 2. The when-to-run types and the sound events.
    std::vector<std::string> lines;
    // Adding the first item to an empty combo makes it current and fires cb_WhenToRunChange. The
    // flag makes that handler return at once. With no types file, the combo stays empty.
    m_loadingWcx = true;
    if (ReadTextLines(FindFileNoCase(dataDir, TWCXData::TypesFileName), lines))
        for (const std::string& line : lines)
            m_whenToRun->addItem(FromCp1252(line));
    m_loadingWcx = false;
    lines.clear();
    // A missing Sounds.dat is not an error here. The empty line list is passed on as it is.
    ReadTextLines(FindFileNoCase(dataDir, "Sounds.dat"), lines);
    m_values.setSoundKeys(lines);

    // 3. The application buttons.
    for (int n = 1; n <= SetupValues::AppCount; ++n)
        m_appList->addItem(QString("AppButton %1").arg(n));

    // 4. The stored settings, with the board's names as defaults.
    const SetupFile file(m_s.dataDir);
    TMakewild system;
    // If the server cannot supply the system record, empty names go in as the defaults and no
    // sysop id is looked up.
    const bool haveSystem = m_s.server.GetMakewild(system);
    m_values.load(file, haveSystem ? system.SysopName() : std::string(),
                  haveSystem ? system.BBSName() : std::string());
    if (haveSystem) {
        TUserRec sysop;
        int32_t cursor = 0;
        // On a failed lookup m_sysopUserId keeps its initial value. Step 11 and OK's last step act
        // only on an id above zero.
        if (m_s.server.GetUserByName(system.SysopName(), sysop, cursor))
            m_sysopUserId = static_cast<int32_t>(sysop.Id());
    }
    m_sysopName->setText(FromCp1252(m_values.sysopName));
    m_bbsName->setText(FromCp1252(m_values.bbsName));
    m_wcDirectory->setText(FromCp1252(m_values.wcHomeDir));
    m_password->setText(FromCp1252(m_values.password));
    m_highlight->setChecked(m_values.highlight);
    m_highlightChar->setText(FromCp1252(m_values.highlightChar));
    m_normalLogon->setChecked(m_values.normalProcedure);
    for (const SetupValues::Sound& s : m_values.sounds)
        m_soundList->addItem(FromCp1252(s.key));

    // 5. The first sound.
    m_soundShown = -1;
    m_soundList->setCurrentRow(m_values.sounds.empty() ? -1 : 0);

    // 6, 7. The page and the application entry shown.
    m_appShown = 0;
    const bool appBar = m_mode == "AppBar";
    m_appList->setCurrentRow((appBar ? m_appButton : 1) - 1);
    m_pages->setCurrentIndex(appBar ? AppBar : General);

    // 9. The security profiles.
    for (const std::string& name : SecurityProfileNames(m_s.server))
        m_newUserSecurity->addItem(FromCp1252(name));
    // The combo is editable, so a stored profile that the server does not list still shows as
    // text.
    m_newUserSecurity->setCurrentText(FromCp1252(m_values.profile));

    // 10. The WCX list.
    clearWcxEditor();
    fillWcxList();
    if (m_wcxList->count() > 0)
        showWcx(1);

    // 11. The sysop's protection switches.
    TExtraUserRec extra;
    // zTag holds the main protection switch and reserved(1..4) the features: non-zero is on. When
    // the record is missing, an empty one is added and every box stays unchecked.
    if (m_sysopUserId > 0 && m_s.userData.FindExtraRecord(extra, m_sysopUserId)) {
        m_protect->setChecked(extra.zTag() != 0);
        for (int i = 0; i < 4; ++i)
            m_features[static_cast<std::size_t>(i)]->setChecked(extra.reserved(i + 1) != 0);
    } else if (m_sysopUserId > 0) {
        m_s.userData.AddExtraRecord(m_sysopUserId);
    }
}

// ---- sounds ----

void TSetup::storeSound()
{
    // A shown index of -1, as set before the first selection, means there is nothing to store.
    if (m_soundShown < 0 || m_soundShown >= static_cast<int>(m_values.sounds.size()))
        return;
    SetupValues::Sound& s = m_values.sounds[static_cast<std::size_t>(m_soundShown)];
    s.on = m_soundOn->isChecked();
    s.path = ToCp1252(m_soundPath->text());
}

void TSetup::showSound(int index)
{
    // An index out of range, such as -1 when the list has no current row, leaves the boxes and
    // m_soundShown as they were.
    if (index < 0 || index >= static_cast<int>(m_values.sounds.size()))
        return;
    const SetupValues::Sound& s = m_values.sounds[static_cast<std::size_t>(index)];
    m_soundOn->setChecked(s.on);
    m_soundPath->setText(FromCp1252(s.path));
    m_soundShown = index;
}

void TSetup::SoundListClick()
{
    storeSound();
    showSound(m_soundList->currentRow());
}

void TSetup::Browse_soundClick()
{
    // Without a selected event there is no entry to take the path. The dialog starts in the
    // Wildcat! home directory as typed on the General page, even if it is not saved yet.
    if (m_soundList->currentRow() < 0)
        return;
    std::string path;
    if (m_s.chooser.openFile("Select a sound", WithTrailingBackslash(ToCp1252(m_wcDirectory->text())),
                             "WAV file (*.WAV *.wav)", path))
        m_soundPath->setText(FromCp1252(path));
}

void TSetup::Play_soundClick()
{
    // Plays what the box holds, saved or not, and only when that file exists.
    const std::string path = ToCp1252(m_soundPath->text());
    if (!path.empty() && PathExists(path))
        m_s.sounds.play(path);
}

// ---- application buttons ----

void TSetup::storeApp()
{
    // m_appShown is 1-based, with 0 meaning nothing shown yet, while apps is 0-based.
    if (m_appShown < 1 || m_appShown > SetupValues::AppCount)
        return;
    SetupValues::App& a = m_values.apps[static_cast<std::size_t>(m_appShown - 1)];
    a.path = ToCp1252(m_appPath->text());
    a.params = ToCp1252(m_appParams->text());
}

void TSetup::showProgram(const std::string& path)
{
    // An existing file shows its system icon at 32×32 inside the 36×36 frame, plus its file name.
    // Anything else shows BLANK.ICO from the data directory, or an empty picture if that file is
    // missing.
    const QFileInfo info(FromCp1252(path));
    if (!path.empty() && info.isFile()) {
        m_appIcon->setPixmap(QFileIconProvider().icon(info).pixmap(32, 32));
        m_appName->setText(info.fileName());
        return;
    }
    const std::string blank = FindFileNoCase(WithTrailingBackslash(m_s.dataDir), SetupFile::BlankIconName);
    m_appIcon->setPixmap(PathExists(blank) ? QPixmap(FromCp1252(blank)) : QPixmap());
    m_appName->clear();
}

void TSetup::showApp(int n)
{
    if (n < 1 || n > SetupValues::AppCount)
        return;
    const SetupValues::App& a = m_values.apps[static_cast<std::size_t>(n - 1)];
    m_appPath->setText(FromCp1252(a.path));
    m_appParams->setText(FromCp1252(a.params));
    showProgram(a.path);
    m_appShown = n;
}

void TSetup::AppListClick()
{
    storeApp();
    showApp(m_appList->currentRow() + 1);
}

void TSetup::B_BrowseClick()
{
    std::string path;
    if (!m_s.chooser.openFile("Choose application...", WithTrailingBackslash(ToCp1252(m_wcDirectory->text())),
                              "*.EXE, *.BAT, *.COM, *.LNK (*.EXE *.BAT *.COM *.LNK *.exe *.bat *.com *.lnk)"
                              ";;Programs (*);;All Files (*)",
                              path))
        return;
    // A width of MaxValueLength + 1 accepts paths of up to 1023 characters, the length a
    // plsetup.cfg value holds. The chosen path reaches m_values only when storeApp runs, on a row
    // change or on OK.
    if (!fits(path, SetupFile::MaxValueLength + 1))
        return;
    m_appPath->setText(FromCp1252(path));
    showProgram(path);
}

void TSetup::B_ClearClick()
{
    // Only the boxes are cleared. The stored entry empties when storeApp next runs.
    m_appPath->clear();
    m_appParams->clear();
    showProgram({});
}

// ---- wcCODE programs ----

void TSetup::setWcxLabels(const char* add, const char* remove)
{
    m_wcxAdd->setText(add);
    m_wcxRemove->setText(remove);
}

void TSetup::clearWcxEditor()
{
    // m_wcxNumber 0 means no stored record is in the editor, which Remove, Run and Config check.
    // The flag keeps the clears from turning Add into Save.
    m_loadingWcx = true;
    m_wcxNumber = 0;
    for (QLineEdit* e : {m_wcxName, m_wcxParams, m_cfgName, m_cfgParams})
        e->clear();
    m_whenToRun->setCurrentIndex(m_whenToRun->count() > 0 ? 0 : -1);
    m_runMin->setChecked(false);
    // Run-minimized stays disabled until a when-to-run type at or beyond LogoffType is shown or
    // chosen.
    m_runMin->setEnabled(false);
    m_runLocally->setChecked(false);
    m_loadingWcx = false;
}

void TSetup::fillWcxList()
{
    // Rows follow record numbers 1..WcxCount. Records that cannot be read are left out.
    m_suppressPrompt = true;
    m_wcxList->clear();
    const int n = m_s.wcx.WcxCount();
    for (int i = 1; i <= n; ++i) {
        TWcxRec r;
        if (m_s.wcx.GetWcx(i, r))
            m_wcxList->addItem(FromCp1252(r.name()));
    }
    m_suppressPrompt = false;
}

void TSetup::showWcx(int number)
{
    TWcxRec r;
    // A record that cannot be read leaves the editor as it was.
    if (!m_s.wcx.GetWcx(number, r))
        return;
    m_suppressPrompt = true;
    m_wcxList->setCurrentRow(number - 1);
    m_suppressPrompt = false;
    m_loadingWcx = true;
    m_wcxNumber = r.number();
    m_wcxName->setText(FromCp1252(r.name()));
    m_wcxParams->setText(FromCp1252(r.parameters()));
    // A stored type outside the combo's range shows no selection rather than a wrong one.
    m_whenToRun->setCurrentIndex(r.whenToRun() >= 0 && r.whenToRun() < m_whenToRun->count() ? r.whenToRun()
                                                                                            : -1);
    m_cfgName->setText(FromCp1252(r.configProgram()));
    m_cfgParams->setText(FromCp1252(r.configParameters()));
    m_runMin->setEnabled(r.whenToRun() >= TWcxRec::LogoffType);
    m_runMin->setChecked(r.runMinimized());
    m_runLocally->setChecked(r.runLocal());
    m_loadingWcx = false;
    setWcxLabels(AddLabel, RemoveLabel);
}

TWcxRec TSetup::buildWcx() const
{
    TWcxRec r;
    r.setNumber(m_wcxNumber);
    // Only the name is trimmed of blanks. A missing type selection (-1) is stored as type 0. The
    // number is m_wcxNumber, which is 0 for an entry that is not stored yet.
    r.setName(TrimBlanks(ToCp1252(m_wcxName->text())));
    r.setParameters(ToCp1252(m_wcxParams->text()));
    r.setWhenToRun(std::max(0, m_whenToRun->currentIndex()));
    r.setConfigProgram(ToCp1252(m_cfgName->text()));
    r.setConfigParameters(ToCp1252(m_cfgParams->text()));
    r.setRunMinimized(m_runMin->isChecked());
    r.setRunLocal(m_runLocally->isChecked());
    return r;
}

void TSetup::OnWCXChange()
{
    if (m_loadingWcx)
        return;
    // With an empty list and no new entry under way, edits leave the caption at Add, because there
    // is nothing to save.
    if (m_wcxList->count() > 0 || m_newWcx)
        m_wcxAdd->setText(SaveLabel);
}

void TSetup::cb_WhenToRunChange()
{
    if (m_loadingWcx)
        return;
    // The check runs before the loading test can matter for the caption, so choosing a type turns
    // Save on like any other edit.
    m_runMin->setEnabled(m_whenToRun->currentIndex() >= TWcxRec::LogoffType);
    OnWCXChange();
}

void TSetup::saveWcx()
{
    TWcxRec r = buildWcx();
    bool saved;
    // m_newWcx chooses between adding and updating. Either way the editor and list are rebuilt,
    // and the record is shown again only after a successful write.
    if (m_newWcx) {
        saved = m_s.wcx.AddWcx(r);
        if (!saved)
            m_s.prompter.showWarning("Could Not Save WCX!");
    } else {
        saved = m_s.wcx.UpdateWcx(r);
        if (!saved)
            m_s.prompter.showWarning("Could Not Update WCX!");
    }
    clearWcxEditor();
    fillWcxList();
    if (saved)
        showWcx(r.number());
    setWcxLabels(AddLabel, RemoveLabel);
    m_newWcx = false;
}

void TSetup::bt_AddClick()
{
    // The caption, not a flag, decides whether this click saves or starts a new entry.
    if (m_wcxAdd->text() == SaveLabel) {
        saveWcx();
        return;
    }
    std::string path;
    if (!m_s.chooser.openFile("Select a wcx Program...",
                              WithTrailingBackslash(ToCp1252(m_wcDirectory->text())),
                              "wcCODE Programs (*.WCX *.wcx);;All Files (*)", path))
        return;
    // For example, a chosen "Logon.WCX" becomes the name "Logon". A name too long for the record
    // field is refused with a warning.
    const std::string name = WithoutWcx(BaseName(path));
    if (!fits(name, TWcxRec::wName))
        return;
    clearWcxEditor();
    // The name is set under the loading flag. The captions are then set to Save and Cancel
    // explicitly, and m_newWcx is set last, so the next Save adds a record.
    m_loadingWcx = true;
    m_wcxName->setText(FromCp1252(name));
    m_loadingWcx = false;
    setWcxLabels(SaveLabel, CancelLabel);
    m_wcxParams->setFocus();
    m_newWcx = true;
}

void TSetup::wcCodeListClick()
{
    // The save prompt appears only when the caption shows unsaved edits. Answering no drops them,
    // together with any new entry under way.
    if (m_wcxAdd->text() == SaveLabel && m_s.prompter.askYesNo("Save Changes to WCX?"))
        saveWcx();
    const int row = m_wcxList->currentRow();
    if (row >= 0)
        showWcx(row + 1);
    m_newWcx = false;
    setWcxLabels(AddLabel, RemoveLabel);
}

void TSetup::bt_RemoveClick()
{
    // In Cancel mode, the new entry is discarded and record 1 is shown again. Nothing is deleted.
    if (m_wcxRemove->text() == CancelLabel) {
        clearWcxEditor();
        fillWcxList();
        showWcx(1);
        setWcxLabels(AddLabel, RemoveLabel);
        m_newWcx = false;
        return;
    }
    // Only a stored record, with a number above zero, can be removed. The confirmation breaks its
    // lines with "\r".
    if (m_wcxNumber <= 0)
        return;
    const std::string name = ToCp1252(m_wcxName->text());
    if (!m_s.prompter.askYesNo("Remove WCX \r " + Cp1252ToUtf8(name) + " \r from list?"))
        return;
    // When deletion fails, the editor keeps the record as it was. On success the list is rebuilt
    // and record 1 is shown, or nothing is shown if the list is now empty.
    if (!m_s.wcx.DeleteWcx(m_wcxNumber)) {
        m_s.prompter.showWarning("Could not Remove WCX!");
        return;
    }
    setWcxLabels(AddLabel, RemoveLabel);
    m_newWcx = false;
    clearWcxEditor();
    fillWcxList();
    showWcx(1);
}

void TSetup::bt_RunClick()
{
    if (m_wcxAdd->text() == SaveLabel && m_s.prompter.askYesNo("Save Changes to WCX?"))
        saveWcx();
    TWcxRec r;
    // Runs the record as read back from storage, so edits the user declined to save are not used.
    if (m_wcxNumber > 0 && m_s.wcx.GetWcx(m_wcxNumber, r))
        m_s.wcx.RunWcx(r);
}

void TSetup::bt_CfgClick()
{
    // An empty or blank config program box makes this button a browse for one, with the same
    // length check as the record field. Otherwise it offers to save and then runs the stored
    // record's config program.
    if (TrimBlanks(ToCp1252(m_cfgName->text())).empty()) {
        std::string path;
        if (m_s.chooser.openFile("Select this WCX's Config Program...",
                                 WithTrailingBackslash(ToCp1252(m_wcDirectory->text())),
                                 "Programs (*);;wcCODE Programs (*.WCX *.wcx);;All Files (*)", path) &&
            fits(path, TWcxRec::wConfigProgram))
            m_cfgName->setText(FromCp1252(path));
        return;
    }
    if (m_wcxAdd->text() == SaveLabel && m_s.prompter.askYesNo("Save Changes to WCX?"))
        saveWcx();
    TWcxRec r;
    if (m_wcxNumber > 0 && m_s.wcx.GetWcx(m_wcxNumber, r))
        m_s.wcx.RunConfig(r);
}

// ---- the main window's values ----

void TSetup::e_TotalNodesChange()
{
    int32_t n = 0;
    // A box without digits leaves the setting unchanged.
    if (ParseDigits(ToCp1252(m_totalNodes->text()), n))
        m_s.settings.setMaxNodes(n);
}

bool TSetup::fits(const std::string& text, std::size_t width)
{
    // Strictly shorter than the width: with a width of 1024, a 1023-character text passes and a
    // 1024-character one is refused with a warning.
    if (text.size() < width)
        return true;
    m_s.prompter.showWarning("This name is too long to be stored: " + Cp1252ToUtf8(text));
    return false;
}

// ---- OK and closing ----

void TSetup::BitBtn1Click()
{
    // The values first, so that a refusal leaves the dialog open with nothing written.
    storeSound();
    // Both shown entries are stored first, so edits made since the last row change are saved too.
    storeApp();
    m_values.sysopName = ToCp1252(m_sysopName->text());
    m_values.bbsName = ToCp1252(m_bbsName->text());
    m_values.wcHomeDir = ToCp1252(m_wcDirectory->text());
    m_values.password = ToCp1252(m_password->text());
    m_values.highlight = m_highlight->isChecked();
    m_values.highlightChar = ToCp1252(m_highlightChar->text());
    m_values.profile = ToCp1252(m_newUserSecurity->currentText());
    m_values.normalProcedure = m_normalLogon->isChecked();
    std::string reason;
    // The password is checked before anything is written. The Password page and its box get focus
    // so the user can correct it.
    if (!SetupFile::IsStorablePassword(m_values.password, reason)) {
        m_s.prompter.showWarning("The password cannot be kept: " + Cp1252ToUtf8(reason));
        m_pages->setCurrentIndex(PasswordProtect);
        m_password->setFocus();
        return;
    }

    // 1. The main window's values, each only when its box holds a number.
    KelvaneSettings& k = m_s.settings;
    // v is reused, and each setting changes only when its box parses as digits.
    int32_t v = 0;
    if (ParseDigits(ToCp1252(m_refreshRate->text()), v))
        k.refreshRate = v;
    if (ParseDigits(ToCp1252(m_totalNodes->text()), v))
        k.setMaxNodes(v);
    if (ParseDigits(ToCp1252(m_mailTimer->text()), v))
        k.sysopMailTimer = v;
    k.sysopMailOn = m_checkMail->isChecked();

    // 3. plsetup.cfg.
    if (!m_values.save(SetupFile(m_s.dataDir), reason)) {
        m_s.prompter.showWarning(Cp1252ToUtf8(reason));
        return;
    }
    // 4. The Wildcat! home directory and kelvane.cfg.
    const std::string home = std::string(TrimBlanks(m_values.wcHomeDir));
    if (m_s.setWcHomeDir)
        m_s.setWcHomeDir(home);
    if (!home.empty() && !SetupFile::WriteKelvaneCfg(home, m_s.programDir))
        m_s.prompter.showWarning("Could not write " + Cp1252ToUtf8(WithTrailingBackslash(home)) +
                                 SetupFile::KelvaneCfgName);
    // 5. The sysop's protection switches.
    TExtraUserRec extra;
    if (m_sysopUserId > 0 && m_s.userData.FindExtraRecord(extra, m_sysopUserId)) {
        // Each switch is stored as -1 for on and 0 for off: element 0 is the protection switch,
        // and elements 1 to 4 are the feature boxes in page order.
        std::array<int32_t, 5> switches{};
        switches[0] = m_protect->isChecked() ? -1 : 0;
        for (int i = 0; i < 4; ++i)
            switches[static_cast<std::size_t>(i + 1)] =
                m_features[static_cast<std::size_t>(i)]->isChecked() ? -1 : 0;
        extra.setZTag(switches[0]);
        for (int i = 1; i <= 4; ++i)
            extra.setReserved(i, switches[static_cast<std::size_t>(i)]);
        // The record goes back under its own id, and the same five values go to the main window's
        // lock. Neither happens without an existing record.
        m_s.userData.WriteExtraRecord(extra, extra.exID());
        if (m_s.setLockSwitches)
            m_s.setLockSwitches(switches);
    }
    accept();
}

void TSetup::FormClose()
{
    // The guard makes the work run only once, however often done is called.
    if (m_closed)
        return;
    m_closed = true;
    // Only in mode "NEW" is the sysop, found by the name now in the box, given an extra record
    // when none exists yet.
    if (m_mode != "NEW")
        return;
    TUserRec sysop;
    int32_t cursor = 0;
    if (!m_s.server.GetUserByName(ToCp1252(m_sysopName->text()), sysop, cursor))
        return;
    const auto id = static_cast<int32_t>(sysop.Id());
    if (!m_s.userData.ExtraRecordExists(id) && !m_s.userData.AddExtraRecord(id))
        m_s.prompter.showWarning("Error Adding Sysop to KV's Database.");
}

void TSetup::done(int result)
{
    // Accept, reject and the close box all pass through here, so FormClose runs on every way out.
    FormClose();
    QDialog::done(result);
}

void TSetup::sb_helpClick()
{
    // One topic per page, in tab order. The Password page has 0, which shows no help. The index is
    // clamped to 0..5 so that -1 still reads the table safely.
    static const int topics[] = {225, 230, 110, 170, 275, 0};
    const int topic = topics[std::clamp(m_pages->currentIndex(), 0, 5)];
    if (topic != 0 && m_s.showHelp)
        m_s.showHelp(topic);
}
