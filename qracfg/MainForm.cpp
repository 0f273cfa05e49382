/*
 * The configuration window for the files in one directory. The constructor builds four tabs whose
 * widgets fill m_lists, m_counts and m_pathEdits. It then calls loadFiles, which reads everything
 * through m_config and fills the controls; showEvent repeats this on the first show. Any edit
 * enables bt_Save. Save collects the values and lists, writes them through m_config.save and
 * closes the window. The keywords script has its own save button, whose enabled state marks
 * unsaved keywords. closeEvent checks that state on every close through settleKeywords. A failed
 * load starts m_quitTimer, which closes the window after QuitDelayMs.
 */
#include "qracfg/MainForm.h"

#include "qracfg/HelpDialog.h"
#include "qracfg/RadioGroup.h"

#include "common/Cp1252.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// File texts are Windows-1252; the controls hold Unicode.
QString Shown(const std::string& text)
{
    return QString::fromStdString(Cp1252ToUtf8(text));
}

std::string Stored(const QString& text)
{
    return Utf8ToCp1252(text.toStdString());
}

const QString kAnsiFilter = QStringLiteral("ANSI Files (*.BBS *.bbs);;All Files (*)");
const QString kHtmlFilter = QStringLiteral("HTML Files (*.HTM *.htm);;All Files (*)");

// Listed in QuorraPath order and indexed with Index(QuorraPath). The display groups depend on the
// Single, Combined and Drop entries standing consecutively from BBS_Single and from HTM_Single.
const char* const kPathNames[QuorraPathCount] = {"e_headerPath",   "e_FooterPath", "e_BBS_Single",
                                                 "e_BBS_Combined", "e_BBS_Drop",   "e_HTM_Single",
                                                 "e_HTM_Combined", "e_HTM_Drop"};

constexpr std::size_t Index(QuorraPath p)
{
    return static_cast<std::size_t>(p);
}

constexpr std::size_t Index(QuorraList l)
{
    return static_cast<std::size_t>(l);
}

QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// The order of steps matters: the pages must exist before loadFiles fills their controls, and the
// size must be fixed after all pages are built.
TMainForm::TMainForm(const std::string& dir, Prompter& prompter, FileChooser& chooser, QWidget* parent)
    : QWidget(parent), m_config(dir), m_prompter(prompter), m_chooser(chooser)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Quorra Deluxe Configuration"));

    m_quitTimer.setObjectName(QStringLiteral("QuitTimer"));
    m_quitTimer.setSingleShot(true);
    m_quitTimer.setInterval(QuitDelayMs);
    // A failed load starts this timer, so the window closes by itself after QuitDelayMs unless a
    // later load stops it.
    connect(&m_quitTimer, &QTimer::timeout, this, &QWidget::close);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    const struct
    {
        const char* name;
        const char* caption;
        void (TMainForm::*build)(QWidget*);
    } pages[] = {
        {"ts_General", "General", &TMainForm::buildGeneralPage},
        {"ts_DisplayFiles", "Display Files", &TMainForm::buildDisplayFilesPage},
        {"ts_OtherPaths", "Other Paths", &TMainForm::buildOtherPathsPage},
        {"ts_Keywords", "Keywords Script", &TMainForm::buildKeywordsPage},
    };
    // Each page is filled by the member function named in the table. The table order is the tab
    // order, and loadFiles selects tab 0, General.
    for (const auto& p : pages) {
        auto* page = new QWidget(m_pages);
        page->setObjectName(QString::fromLatin1(p.name));
        (this->*p.build)(page);
        m_pages->addTab(page, QString::fromLatin1(p.caption));
    }

    bt_About = new QPushButton(QStringLiteral("&About"), this);
    bt_About->setObjectName(QStringLiteral("bt_About"));
    bt_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    bt_Cancel->setObjectName(QStringLiteral("bt_Cancel"));
    bt_Cancel->setToolTip(QStringLiteral("Exit this application"));
    bt_Help = new QPushButton(QStringLiteral("Help"), this);
    bt_Help->setObjectName(QStringLiteral("bt_Help"));
    bt_Save = new QPushButton(QStringLiteral("&Save"), this);
    bt_Save->setObjectName(QStringLiteral("bt_Save"));
    bt_Save->setToolTip(QStringLiteral("Save the configuration and the lists, then exit"));
    connect(bt_About, &QPushButton::clicked, this, &TMainForm::bt_AboutClick);
    connect(bt_Cancel, &QPushButton::clicked, this, &TMainForm::bt_CancelClick);
    connect(bt_Help, &QPushButton::clicked, this, &TMainForm::bt_HelpClick);
    connect(bt_Save, &QPushButton::clicked, this, &TMainForm::bt_SaveClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bt_About);
    buttons->addStretch(1);
    buttons->addWidget(bt_Cancel);
    buttons->addWidget(bt_Help);
    buttons->addWidget(bt_Save);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    // The window cannot be resized; its size is the layout's preferred size once every page is
    // present.
    setFixedSize(sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centers the window in the primary screen's available area.
        move(area.center() - rect().center());
    }

    // Loads once here, and showEvent loads again on the first show. Each load stops the quit timer
    // before trying, so a later successful load cancels a pending close.
    loadFiles();
}

TMainForm::~TMainForm() = default;

QLineEdit* TMainForm::makeEdit(const char* name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    // Setting an edit's text from code also triggers this, so loadFiles disables Save again after
    // filling the edits.
    connect(edit, &QLineEdit::textChanged, this, &TMainForm::setModified);
    return edit;
}

void TMainForm::buildGeneralPage(QWidget* page)
{
    e_Title = makeEdit("e_Title");
    e_Title->setToolTip(QStringLiteral("Title text placed at the top of the display files"));
    e_Path = makeEdit("e_Path");
    e_Path->setMinimumWidth(380);
    e_ConfNum = makeEdit("e_ConfNum");
    e_NumDrops = makeEdit("e_NumDrops");

    auto* fields = new QGridLayout;
    fields->addWidget(BuddyLabel(QStringLiteral("Title for the Display:"), e_Title, page), 0, 0);
    fields->addWidget(e_Title, 0, 1);
    fields->addWidget(BuddyLabel(QStringLiteral("Path to DOZERA's work directory:"), e_Path, page), 1, 0);
    fields->addWidget(e_Path, 1, 1);
    fields->addWidget(BuddyLabel(QStringLiteral("Conference # to place local message in:"), e_ConfNum, page),
                      2, 0);
    fields->addWidget(e_ConfNum, 2, 1, Qt::AlignLeft);
    auto* dropsLabel = BuddyLabel(
        QStringLiteral(
            "Number of times a caller can drop carrier before appearing on the Drop Carrier List:"),
        e_NumDrops, page);
    // The long drops label spans both columns of row 3, and its edit sits below it in column 1.
    fields->addWidget(dropsLabel, 3, 0, 1, 2);
    fields->addWidget(e_NumDrops, 4, 1, Qt::AlignLeft);
    e_ConfNum->setMaximumWidth(90);
    e_NumDrops->setMaximumWidth(90);

    // Item 0 of each radio group stands for true, realName or timeOn, in both showValues and
    // takeValues.
    rg_DisplayName = new TRadioGroup(QStringLiteral("Name to Show in Display"),
                                     {QStringLiteral("Real Name"), QStringLiteral("Account Name")}, page);
    rg_DisplayName->setObjectName(QStringLiteral("rg_DisplayName"));
    rg_DisplayName->setToolTip(QStringLiteral("Create display with user's Real name or Alias?"));
    rg_DisplayTime = new TRadioGroup(QStringLiteral("Time to show in Display"),
                                     {QStringLiteral("Logon"), QStringLiteral("Logoff")}, page);
    rg_DisplayTime->setObjectName(QStringLiteral("rg_DisplayTime"));
    rg_DisplayTime->setToolTip(QStringLiteral("Use Caller's Time On or Log Off time?"));
    connect(rg_DisplayName, &TRadioGroup::itemChanged, this, &TMainForm::setModified);
    connect(rg_DisplayTime, &TRadioGroup::itemChanged, this, &TMainForm::setModified);
    auto* radios = new QHBoxLayout;
    radios->addWidget(rg_DisplayName);
    radios->addWidget(rg_DisplayTime);

    auto* skip = new QGroupBox(QStringLiteral("Skip call based on:"), page);
    skip->setObjectName(QStringLiteral("gb_Skip"));
    auto* skipGrid = new QGridLayout(skip);
    // Each addList call stores its combo box and count label at the list's Index, and places them
    // in the given column of the group's grid.
    addList(QuorraList::SecLev, "cb_SecLev", "L_SecLev", QStringLiteral("Security Level"), skipGrid, 0);
    addList(QuorraList::FullName, "cb_FullName", "L_FullName", QStringLiteral("Full Name"), skipGrid, 1);
    addList(QuorraList::BadInName, "cb_BadInName", "L_BadInName", QStringLiteral("Bad words in \"Name\""),
            skipGrid, 2);
    addList(QuorraList::BadInFrom, "cb_badInFrom", "L_BadInFrom", QStringLiteral("Bad words in \"From\""),
            skipGrid, 3);
    auto* showcase = new QGroupBox(QStringLiteral("Showcase Caller by"), page);
    showcase->setObjectName(QStringLiteral("gb_Showcase"));
    auto* showcaseGrid = new QGridLayout(showcase);
    addList(QuorraList::SC_SecLev, "cb_SC_SecLev", "L_SC_secLev", QStringLiteral("Security Level"),
            showcaseGrid, 0);
    auto* lists = new QHBoxLayout;
    lists->addWidget(skip, 4);
    lists->addWidget(showcase, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addLayout(radios);
    layout->addLayout(lists);
    layout->addStretch(1);
}

void TMainForm::addList(QuorraList list, const char* comboName, const char* labelName, const QString& caption,
                        QGridLayout* grid, int column)
{
    // The grid was created on its group box, so the combo box and labels become children of that
    // group.
    QWidget* parent = grid->parentWidget();
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(comboName));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert); // Enter adds the text as it stands, see below
    // The same entry may be added more than once, and typed text is never completed to an existing
    // entry.
    combo->setDuplicatesEnabled(true);
    combo->setCompleter(nullptr);
    combo->setMinimumWidth(130);
    combo->setToolTip(
        QStringLiteral("Type an entry and press Enter to add it; choose an entry to delete it"));
    auto* count = new QLabel(QStringLiteral("0 items"), parent);
    count->setObjectName(QString::fromLatin1(labelName));
    grid->addWidget(BuddyLabel(caption, combo, parent), 0, column);
    grid->addWidget(combo, 1, column);
    grid->addWidget(count, 2, column);
    m_lists[Index(list)] = combo;
    m_counts[Index(list)] = count;

    // Typing in a list box marks the form modified even before the entry is added.
    connect(combo, &QComboBox::editTextChanged, this, &TMainForm::setModified);
    // Enter (Return or keypad Enter) adds the entry, whether the box or its line edit has the
    // focus: the box hands its keys to the line edit directly, past the line edit's filters,
    // and the line edit passes an Enter it has seen on to the box. Both are watched, and the
    // first to see the key takes it.
    combo->installEventFilter(this);
    combo->lineEdit()->installEventFilter(this);
    // activated fires only when the user chooses an entry, which listSelect treats as a request to
    // delete it.
    connect(combo, &QComboBox::activated, this, [this, list](int index) { listSelect(list, index); });
}

QGroupBox* TMainForm::buildDisplayGroup(const QString& title, QuorraPath first, const QString& dialogKind,
                                        const QString& filter)
{
    auto* group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(group);
    const struct
    {
        const char* caption;
        const char* dialogWord;
    } rows[] = {
        {"Single Call:", "Single"}, {"Combined Call:", "Combined"}, {"Dropped Carrier Call:", "Drop"}};
    for (int row = 0; row < 3; ++row) {
        // The row number is added to first. For example, HTM_Single + 2 is the HTM Drop path, the
        // eighth name in kPathNames.
        const auto field = static_cast<QuorraPath>(Index(first) + static_cast<std::size_t>(row));
        QLineEdit* edit = makeEdit(kPathNames[Index(field)]);
        edit->setMinimumWidth(420);
        m_pathEdits[Index(field)] = edit;
        auto* browse = new QPushButton(QStringLiteral("..."), group);
        browse->setObjectName(
            QString::fromLatin1(kPathNames[Index(field)]).replace(0, 2, QStringLiteral("sb_")));
        browse->setMaximumWidth(32);
        // For example, row 1 with the kind "ANSI" gives "Select Combined Caller ANSI Display
        // File:".
        const QString dialogTitle = QStringLiteral("Select %1 Caller %2 Display File:")
                                        .arg(QString::fromLatin1(rows[row].dialogWord), dialogKind);
        browse->setToolTip(dialogTitle);
        browse->setAccessibleName(dialogTitle);
        connect(browse, &QPushButton::clicked, this,
                [this, field, dialogTitle, filter] { browseClick(field, dialogTitle, filter); });
        grid->addWidget(BuddyLabel(QString::fromLatin1(rows[row].caption), edit, group), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(browse, row, 2);
    }
    return group;
}

void TMainForm::buildDisplayFilesPage(QWidget* page)
{
    auto* ansi = buildDisplayGroup(QStringLiteral("ANSI (.BBS) output Display File Paths"),
                                   QuorraPath::BBS_Single, QStringLiteral("ANSI"), kAnsiFilter);
    ansi->setObjectName(QStringLiteral("gb_ANSI"));
    auto* html = buildDisplayGroup(QStringLiteral("HTML (.HTM) output Display File Paths"),
                                   QuorraPath::HTM_Single, QStringLiteral("HTML"), kHtmlFilter);
    html->setObjectName(QStringLiteral("gb_HTML"));
    // The groups were created on the form, so they are moved onto the page they belong to.
    ansi->setParent(page);
    html->setParent(page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(ansi);
    layout->addWidget(html);
    layout->addStretch(1);
}

void TMainForm::buildOtherPathsPage(QWidget* page)
{
    QLineEdit* header = makeEdit(kPathNames[Index(QuorraPath::Header)]);
    QLineEdit* footer = makeEdit(kPathNames[Index(QuorraPath::Footer)]);
    // These two fill the last free slots of m_pathEdits. showValues, takeValues and bt_SaveClick
    // use every slot.
    m_pathEdits[Index(QuorraPath::Header)] = header;
    m_pathEdits[Index(QuorraPath::Footer)] = footer;
    header->setToolTip(QStringLiteral("File placed before the display, or none"));
    footer->setToolTip(QStringLiteral("File placed after the display, or none"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(BuddyLabel(QStringLiteral("Header File Path"), header, page));
    layout->addWidget(header);
    layout->addWidget(BuddyLabel(QStringLiteral("Footer File Path"), footer, page));
    layout->addWidget(footer);
    layout->addStretch(1);
}

void TMainForm::buildKeywordsPage(QWidget* page)
{
    m_keywords = new QPlainTextEdit(page);
    m_keywords->setObjectName(QStringLiteral("m_Keywords"));
    m_keywords->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_keywords->setAccessibleName(QStringLiteral("Keywords Script"));
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    m_keywords->setFont(fixed);
    bt_SaveKeywords = new QPushButton(QStringLiteral("S&ave"), page);
    bt_SaveKeywords->setObjectName(QStringLiteral("bt_SaveKeywords"));
    bt_SaveKeywords->setToolTip(QStringLiteral("Flush changes to KEYWORDS.LST"));
    // Whether this button is enabled is the only record of unsaved keywords, and settleKeywords
    // reads it.
    bt_SaveKeywords->setEnabled(false); // until the keywords are changed
    // setPlainText in loadFiles also fires textChanged, which is why loadFiles disables the button
    // afterwards.
    connect(m_keywords, &QPlainTextEdit::textChanged, this, [this] { bt_SaveKeywords->setEnabled(true); });
    connect(bt_SaveKeywords, &QPushButton::clicked, this, &TMainForm::bt_SaveKeywordsClick);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_keywords);
    layout->addWidget(bt_SaveKeywords, 0, Qt::AlignRight);
}

bool TMainForm::loadFiles()
{
    m_quitTimer.stop();
    QuorraFiles files;
    // On failure the controls keep whatever they showed before, and the timer closes the window.
    if (!m_config.load(files)) {
        m_quitTimer.start(); // the program says why once, when it ends
        return false;
    }
    // Without a keywords file, the text already in the editor stays.
    if (files.hasKeywords)
        m_keywords->setPlainText(Shown(files.keywords));
    // The loaded lines are kept and handed back to m_config.save together with the edited values.
    m_loaded = std::move(files.config);
    showValues(QuorraConfig::ValuesFromLines(m_loaded));
    for (std::size_t i = 0; i < QuorraListCount; ++i) {
        QComboBox* combo = m_lists[i];
        combo->clear();
        for (const std::string& entry : files.lists[i])
            combo->addItem(Shown(entry));
        // Without an index and edit text, the first entry would sit in the edit as if typed, and
        // Enter would add it again.
        combo->setCurrentIndex(-1);
        combo->clearEditText();
        updateCount(static_cast<QuorraList>(i));
    }
    m_pages->setCurrentIndex(0);
    // Filling the controls fired their change signals, so both save buttons are reset to reflect
    // an unchanged form.
    bt_Save->setEnabled(false);
    bt_SaveKeywords->setEnabled(false);
    return true;
}

void TMainForm::showValues(const QuorraValues& values)
{
    e_Title->setText(Shown(values.title));
    e_Path->setText(Shown(values.path));
    e_ConfNum->setText(Shown(values.confNum));
    rg_DisplayName->setItemIndex(values.realName ? 0 : 1);
    rg_DisplayTime->setItemIndex(values.timeOn ? 0 : 1);
    for (std::size_t i = 0; i < QuorraPathCount; ++i)
        m_pathEdits[i]->setText(Shown(values.paths[i]));
    e_NumDrops->setText(Shown(values.numDrops));
}

QuorraValues TMainForm::takeValues() const
{
    QuorraValues values;
    values.title = Stored(e_Title->text());
    values.path = Stored(e_Path->text());
    values.confNum = Stored(e_ConfNum->text());
    values.realName = rg_DisplayName->itemIndex() == 0;
    values.timeOn = rg_DisplayTime->itemIndex() == 0;
    for (std::size_t i = 0; i < QuorraPathCount; ++i)
        values.paths[i] = Stored(m_pathEdits[i]->text());
    values.numDrops = Stored(e_NumDrops->text());
    return values;
}

void TMainForm::updateCount(QuorraList list)
{
    // For example, a box holding three entries shows "3 items".
    m_counts[Index(list)]->setText(QStringLiteral("%1 items").arg(m_lists[Index(list)]->count()));
}

void TMainForm::setModified()
{
    if (bt_Save) // the pages are built before the buttons below them
        bt_Save->setEnabled(true);
}

// Enter is handled on whichever of the combo box or its line edit sees it first. Returning true
// consumes the key, so the line edit does not pass it on and the entry is added only once.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (std::size_t i = 0; i < QuorraListCount; ++i) {
                if (watched == m_lists[i] || watched == m_lists[i]->lineEdit()) {
                    listReturnPressed(static_cast<QuorraList>(i));
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show reloads; later shows keep the edits the user has made.
    if (!m_shownOnce) {
        m_shownOnce = true;
        loadFiles();
    }
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Every way of closing (Cancel, the title bar, the window manager) asks about unsaved
    // keywords; a keyword save that fails keeps the window open.
    if (!settleKeywords()) {
        event->ignore();
        return;
    }
    // A close that goes ahead cancels any pending timed close and closes the help window, before
    // closed is emitted.
    m_quitTimer.stop();
    if (m_help)
        m_help->close();
    QWidget::closeEvent(event);
    emit closed();
}

void TMainForm::bt_SaveClick()
{
    // Empty path edits are filled with "none" in the form itself, so the saved file never holds an
    // empty path.
    for (QLineEdit* edit : m_pathEdits)
        if (edit->text().isEmpty())
            edit->setText(QStringLiteral("none"));
    // The lists are collected in row order, which is the order the entries were loaded or added
    // in.
    QuorraLists lists;
    for (std::size_t i = 0; i < QuorraListCount; ++i)
        for (int row = 0; row < m_lists[i]->count(); ++row)
            lists[i].push_back(Stored(m_lists[i]->itemText(row)));
    // On failure the warning shows m_config's error converted from Windows-1252 to the UTF-8 the
    // prompter takes, and the window stays open.
    if (!m_config.save(m_loaded, takeValues(), lists)) {
        m_prompter.showWarning(Cp1252ToUtf8(m_config.error()));
        return;
    }
    // close() goes through closeEvent, so unsaved keywords are still asked about after a
    // successful save.
    close();
}

void TMainForm::bt_SaveKeywordsClick()
{
    if (!m_config.saveKeywords(Stored(m_keywords->toPlainText()))) {
        m_prompter.showWarning(Cp1252ToUtf8(m_config.error()));
        return;
    }
    bt_SaveKeywords->setEnabled(false);
}

bool TMainForm::settleKeywords()
{
    // Nothing is pending when the button is disabled, or before the keywords page exists.
    if (!bt_SaveKeywords || !bt_SaveKeywords->isEnabled())
        return true;
    if (!m_prompter.askYesNo("You have not saved the changes you made to the Keywords.  Do you want to save them "
                             "before exiting?")) {
        bt_SaveKeywords->setEnabled(false); // the answer holds for this close
        return true;
    }
    if (!m_config.saveKeywords(Stored(m_keywords->toPlainText()))) {
        // The keywords are still only on screen: stay open so that they are not lost.
        m_prompter.showWarning(Cp1252ToUtf8(m_config.error()));
        return false;
    }
    bt_SaveKeywords->setEnabled(false);
    return true;
}

void TMainForm::bt_CancelClick()
{
    close();
}

void TMainForm::bt_AboutClick()
{
    // The "\r" separators become line breaks in the message box.
    m_prompter.showInfo("QRACFG " + QCoreApplication::applicationVersion().toStdString() +
                        "\rQuorra Deluxe Configuration\r\rEdits dozera.cfg, the skip and showcase lists and "
                        "Keywords.lst of the DOZERA display add-on.\r\rFiles in: " +
                        Cp1252ToUtf8(m_config.dir()));
}

void TMainForm::bt_HelpClick()
{
    // The help window is created once as a child of the form and reused by later clicks.
    if (!m_help)
        m_help = new TQracfgHelp(this);
    m_help->showTopic(HelpContext);
}

void TMainForm::browseClick(QuorraPath field, const QString& title, const QString& filter)
{
    QLineEdit* edit = m_pathEdits[Index(field)];
    std::string dir = m_config.dir();
    const QFileInfo current(edit->text());
    // The dialog starts in the configuration directory unless the edit holds an absolute path
    // whose folder exists. For example, "/bbs/disp/today.bbs" starts in /bbs/disp, while "none"
    // starts in the configuration directory.
    if (!edit->text().isEmpty() && current.absoluteDir().exists() && current.isAbsolute())
        dir = current.absolutePath().toStdString();
    std::string chosen;
    if (m_chooser.openFile(title.toStdString(), dir, filter.toStdString(), chosen))
        edit->setText(QString::fromStdString(chosen));
}

// Adds the typed text as a new last entry exactly as it stands, then clears the edit so the next
// entry can be typed.
void TMainForm::listReturnPressed(QuorraList list)
{
    QComboBox* combo = m_lists[Index(list)];
    const QString text = combo->currentText();
    combo->addItem(text);
    combo->setCurrentIndex(-1);
    combo->clearEditText();
    updateCount(list);
}

void TMainForm::listSelect(QuorraList list, int index)
{
    QComboBox* combo = m_lists[Index(list)];
    // An out-of-range index is ignored, and the user must answer Yes before anything is removed.
    if (index < 0 || index >= combo->count())
        return;
    if (!m_prompter.askYesNo("Delete Entry?"))
        return;
    combo->removeItem(index);
    combo->setCurrentIndex(-1);
    combo->clearEditText();
    updateCount(list);
}
