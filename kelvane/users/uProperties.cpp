/*
 * Builds the six-page User Properties dialog and moves text between its controls and a
 * UserProperties object, which decides what the boxes hold and what is stored. The constructor
 * builds each page; addBox makes one control per Box from its BoxInfo and files it in m_edits or
 * m_checks at the Box's index, which FormShow and form() later walk through Boxes(). FormShow runs
 * at the first show only and fills every control with m_filling set, so the fill is not reported
 * as a change while later edits call ChangesMade. The buttons hand off to UserProperties and close
 * the dialog according to its answer.
 */
#include "kelvane/users/uProperties.h"

#include "kelvane/users/UserProperties.h"
#include "platform/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// The caption keeps its '&', so labels and check boxes show it as a mnemonic.
QString Caption(Box box)
{
    return QString::fromLatin1(Info(box).caption);
}

QString AccessibleName(Box box)
{
    // Variable boxes inside a group are named "Comment" plus their caption without '&'; every
    // other box uses PlainCaption.
    const BoxInfo& info = Info(box);
    if (info.kind == BoxKind::Variable && info.group)
        return QStringLiteral("Comment %1").arg(QString::fromLatin1(info.caption).remove('&'));
    return QString::fromStdString(PlainCaption(info.caption));
}

// A label's text shows '&' as typed, not as a mnemonic.
QString LiteralText(const QString& text)
{
    // Doubling each ampersand, "R&D" becomes "R&&D", which a label shows as "R&D" with no
    // mnemonic.
    QString out = text;
    return out.replace('&', QStringLiteral("&&"));
}

bool IsSpinBox(Box box)
{
    const BoxKind kind = Info(box).kind;
    // Only these kinds get arrow buttons from spinBox and Up/Down keys in eventFilter.
    return kind == BoxKind::Code || kind == BoxKind::LinesPerPage || kind == BoxKind::Language;
}

QFormLayout* NewForm()
{
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(4);
    return form;
}

} // namespace

TuProperties::~TuProperties()
{
    // The boxes are destroyed after this part of the dialog: a box that loses the focus on the
    // way out (a combo box then reports its choice) must not reach the dialog any more.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

TuProperties::TuProperties(UserProperties& logic, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_logic(logic)
{
    setObjectName("TuProperties");
    setWindowTitle("User Properties");
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("PageControl1");
    m_pages->addTab(buildGeneral(), PageCaptions[pgGeneral]);
    m_pages->addTab(buildLocation(), PageCaptions[pgLocation]);
    m_pages->addTab(buildPreferences(), PageCaptions[pgPreferences]);
    m_pages->addTab(buildFileStatistics(), PageCaptions[pgFileStatistics]);
    m_pages->addTab(buildAndMore(), PageCaptions[pgAndMore]);
    m_pages->addTab(buildNotes(), PageCaptions[pgNotes]);
    layout->addWidget(m_pages, 1);

    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton("OK", this);
    m_ok->setObjectName("BitBtnOK");
    m_ok->setDefault(true);
    QFont bold = m_ok->font();
    bold.setBold(true);
    m_ok->setFont(bold);
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName("BitBtnCancel");
    m_delete = new QPushButton("Delete", this);
    m_delete->setObjectName("b_UserDelete");
    m_password = new QPushButton("Password", this);
    m_password->setObjectName("b_password");
    buttons->addStretch(1);
    for (QPushButton* b : {m_ok, m_cancel, m_delete, m_password}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    m_ok->setDefault(true);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TuProperties::BitBtnOKClick);
    connect(m_cancel, &QPushButton::clicked, this, &TuProperties::BitBtnCancelClick);
    connect(m_delete, &QPushButton::clicked, this, &TuProperties::b_UserDeleteClick);
    connect(m_password, &QPushButton::clicked, this, &TuProperties::b_passwordClick);
}

// ---- building ----

QWidget* TuProperties::spinBox(Box box, QLineEdit* edit, QWidget* parent)
{
    // Puts the edit beside a stacked up and down tool button, named "sb" plus the box's spinName
    // and "Up" or "Down".
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(edit);
    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    const QString stem = QString::fromLatin1(Info(box).spinName);
    const QString name = AccessibleName(box);
    // The direction, +1 for up and -1 for down, is passed unchanged to step.
    for (int direction : {1, -1}) {
        auto* button = new QToolButton(holder);
        button->setObjectName(QStringLiteral("sb%1%2").arg(stem, direction > 0 ? "Up" : "Down"));
        button->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
        button->setFixedSize(16, 11);
        // Arrows take no focus, so Tab moves between edits only.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(name + (direction > 0 ? QStringLiteral(" up") : QStringLiteral(" down")));
        // Language arrows are disabled; its edit is disabled too, and step ignores disabled edits.
        button->setEnabled(Info(box).kind != BoxKind::Language);
        connect(button, &QToolButton::clicked, this, [this, box, direction] { step(box, direction); });
        arrows->addWidget(button);
    }
    row->addLayout(arrows);
    row->addStretch(1);
    // Lets eventFilter turn Up and Down keys in this edit into steps.
    edit->installEventFilter(this);
    return holder;
}

void TuProperties::addBox(QFormLayout* form, Box box, QWidget* parent)
{
    const BoxInfo& info = Info(box);
    const auto index = static_cast<std::size_t>(box);
    // A check box fills a whole form row; RightToLeft puts its caption first, as on the other
    // rows.
    if (info.kind == BoxKind::Check) {
        auto* check = new QCheckBox(Caption(box), parent);
        check->setObjectName(info.objectName);
        // The caption stands before the box.
        check->setLayoutDirection(Qt::RightToLeft);
        check->setAccessibleName(AccessibleName(box));
        connect(check, &QCheckBox::toggled, this, [this] { changed(); });
        m_checks[index] = check;
        form->addRow(check);
        return;
    }
    auto* label = new QLabel(Caption(box), parent);
    label->setObjectName(QStringLiteral("lb_%1").arg(QString::fromLatin1(info.objectName)));
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(info.objectName);
    edit->setAccessibleName(AccessibleName(box));
    if (info.group)
        edit->setAccessibleDescription(QString::fromLatin1(info.group));
    // The buddy makes the label's mnemonic focus the edit.
    label->setBuddy(edit);
    // Stored by the Box's index so edit(), FormShow and form() find it again.
    m_edits[index] = edit;

    const QFontMetrics metrics(edit->font());
    // The width of n '0' digits plus 14 pixels of frame; widthFor(3) fits the three-digit
    // lines-per-page box.
    const auto widthFor = [&metrics](int characters) {
        return metrics.horizontalAdvance(QString(characters, QLatin1Char('0'))) + 14;
    };
    QWidget* field = edit;
    switch (info.kind) {
    // Id boxes are read-only and painted with the window colour and placeholder text colour, so
    // they look greyed but stay selectable.
    case BoxKind::Id: {
        edit->setReadOnly(true);
        QPalette grey = edit->palette();
        grey.setColor(QPalette::Base, grey.color(QPalette::Window));
        grey.setColor(QPalette::Text, grey.color(QPalette::PlaceholderText));
        edit->setPalette(grey);
        edit->setFixedWidth(widthFor(10));
        break;
    }
    // Code boxes cannot be typed into but stay enabled, so the arrows and Up/Down still change
    // them through UserProperties::Step.
    case BoxKind::Code:
        edit->setReadOnly(true);
        edit->setFixedWidth(widthFor(11));
        field = spinBox(box, edit, parent);
        break;
    case BoxKind::Language:
        edit->setEnabled(false);
        edit->setFixedWidth(widthFor(11));
        field = spinBox(box, edit, parent);
        break;
    case BoxKind::LinesPerPage:
        edit->setFixedWidth(widthFor(3));
        field = spinBox(box, edit, parent);
        break;
    case BoxKind::Date:
        edit->setFixedWidth(widthFor(11));
        // Only the birthdate gets the age label; each text change recomputes it through
        // UpdateAgeLabel, the fill in FormShow included.
        if (box == Box::Birthdate) {
            auto* holder = new QWidget(parent);
            auto* row = new QHBoxLayout(holder);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(edit);
            m_age = new QLabel(holder);
            m_age->setObjectName("lbAge");
            row->addWidget(m_age);
            row->addStretch(1);
            field = holder;
            connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
                m_age->setText(FromCp1252(m_logic.UpdateAgeLabel(ToCp1252(text))));
            });
        }
        break;
    case BoxKind::Decimal:
        // Decimal boxes are sized for 11 digits when BoxInfo gives a positive maxLength and 12
        // otherwise.
        edit->setFixedWidth(widthFor(info.maxLength > 0 ? 11 : 12));
        break;
    case BoxKind::Money: {
        edit->setFixedWidth(widthFor(13));
        auto* holder = new QWidget(parent);
        auto* row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel("$", holder));
        row->addWidget(edit);
        row->addStretch(1);
        field = holder;
        break;
    }
    case BoxKind::Variable:
        // Variable boxes wider than 40 get a minimum of 52 digits' width, the rest 20.
        edit->setMinimumWidth(info.width > 40 ? widthFor(52) : widthFor(20));
        break;
    case BoxKind::Text:
    case BoxKind::Check:
        break;
    }
    // Every edit reports through changed(), which ignores text set while m_filling is on.
    connect(edit, &QLineEdit::textChanged, this, [this] { changed(); });
    form->addRow(label, field);
}

QWidget* TuProperties::buildGeneral()
{
    auto* page = new QWidget;
    page->setObjectName("tsGeneral");
    auto* row = new QHBoxLayout(page);
    auto* left = NewForm();
    for (Box b :
         {Box::Title, Box::UserId, Box::AccountName, Box::RealName, Box::Company, Box::Birthdate, Box::Sex})
        addBox(left, b, page);
    row->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    auto* facts = NewForm();
    for (Box b : {Box::Lockout, Box::HomePhone, Box::Fax, Box::Data})
        addBox(facts, b, page);
    right->addLayout(facts);

    auto* group = new QGroupBox("Security Profiles", page);
    group->setObjectName("gbSecurityProfiles");
    auto* pair = NewForm();
    m_accessProfile = new QComboBox(group);
    m_accessProfile->setObjectName("AccessProfile");
    // Editable with NoInsert: typed text never becomes a list item, it is only passed on as text.
    m_accessProfile->setEditable(true);
    m_accessProfile->setInsertPolicy(QComboBox::NoInsert);
    m_accessProfile->setAccessibleName("Profile:");
    m_security = new QComboBox(group);
    m_security->setObjectName("Security");
    m_security->setEditable(true);
    m_security->setInsertPolicy(QComboBox::NoInsert);
    m_security->setAccessibleName("Setting:");
    m_security->lineEdit()->setMaxLength(UserProperties::SettingMaxLength);
    auto* profileLabel = new QLabel("&Profile:", group);
    profileLabel->setBuddy(m_accessProfile);
    auto* settingLabel = new QLabel("&Setting:", group);
    settingLabel->setBuddy(m_security);
    pair->addRow(profileLabel, m_accessProfile);
    pair->addRow(settingLabel, m_security);
    group->setLayout(pair);
    right->addWidget(group);
    right->addStretch(1);
    row->addLayout(right, 2);

    // activated fires on a user's choice only; m_filling still guards it, and syncSecurity reloads
    // the setting list for the new profile.
    connect(m_accessProfile, &QComboBox::activated, this, [this](int index) {
        if (m_filling)
            return;
        m_logic.AccessProfileChange(index);
        syncSecurity();
    });
    // Typing a profile name reports index -1, meaning no list entry is chosen.
    connect(m_accessProfile->lineEdit(), &QLineEdit::textEdited, this, [this] {
        m_logic.AccessProfileChange(-1);
        syncSecurity();
    });
    // A chosen setting passes its item text and a typed one its edit text, both in CP-1252.
    connect(m_security, &QComboBox::activated, this,
            [this](int index) { m_logic.SecurityChange(ToCp1252(m_security->itemText(index))); });
    connect(m_security->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { m_logic.SecurityChange(ToCp1252(text)); });
    return page;
}

QWidget* TuProperties::buildLocation()
{
    auto* page = new QWidget;
    page->setObjectName("tsLocation");
    auto* column = new QVBoxLayout(page);
    auto* form = NewForm();
    for (Box b : {Box::From, Box::Address1, Box::Address2, Box::City, Box::State, Box::Zip, Box::Country})
        addBox(form, b, page);
    column->addLayout(form);

    auto* group = new QGroupBox("Comments", page);
    group->setObjectName("gbComments");
    auto* groupLayout = new QVBoxLayout(group);
    // The five comment lines sit in a scroll area that resizes its content, so the group can
    // shrink below the form's height.
    auto* scroll = new QScrollArea(group);
    scroll->setObjectName("sbxComments");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* lines = new QWidget;
    auto* linesForm = NewForm();
    lines->setLayout(linesForm);
    for (Box b : {Box::Comment1, Box::Comment2, Box::Comment3, Box::Comment4, Box::Comment5})
        addBox(linesForm, b, lines);
    scroll->setWidget(lines);
    groupLayout->addWidget(scroll);
    column->addWidget(group, 1);
    return page;
}

QWidget* TuProperties::buildPreferences()
{
    auto* page = new QWidget;
    page->setObjectName("tsPreferences");
    auto* row = new QHBoxLayout(page);
    auto* left = NewForm();
    for (Box b : {Box::Editor, Box::Protocol, Box::MsgDisplay, Box::FileDisplay, Box::Terminal, Box::Language,
                  Box::Packet, Box::HelpLevel, Box::LinesPerPage})
        addBox(left, b, page);
    row->addLayout(left);
    row->addSpacing(16);
    auto* right = NewForm();
    for (Box b : {Box::HotKeys, Box::SortedListings, Box::PageAvailable, Box::ErasePrompts, Box::QuoteOnReply,
                  Box::AllowMultipleLogins})
        addBox(right, b, page);
    auto* rightColumn = new QVBoxLayout;
    rightColumn->addLayout(right);
    rightColumn->addStretch(1);
    row->addLayout(rightColumn);
    row->addStretch(1);
    return page;
}

QWidget* TuProperties::buildFileStatistics()
{
    auto* page = new QWidget;
    page->setObjectName("tsFileStatistics");
    auto* column = new QVBoxLayout(page);
    // Each group pairs a count box with its kilobyte box under one caption.
    const struct
    {
        const char* name;
        const char* caption;
        Box total;
        Box kbytes;
    } groups[] = {{"gbUploads", "Uploads", Box::Uploads, Box::UploadKbytes},
                  {"gbDownloads", "Downloads", Box::Downloads, Box::DownloadKbytes},
                  {"gbDownloadsToday", "Downloads Today", Box::DownloadsToday, Box::DownloadKbytesToday}};
    for (const auto& g : groups) {
        auto* group = new QGroupBox(g.caption, page);
        group->setObjectName(g.name);
        auto* form = NewForm();
        addBox(form, g.total, group);
        addBox(form, g.kbytes, group);
        group->setLayout(form);
        column->addWidget(group);
    }
    column->addStretch(1);
    return page;
}

QWidget* TuProperties::buildAndMore()
{
    auto* page = new QWidget;
    page->setObjectName("tsAndMore");
    auto* grid = new QGridLayout(page);
    // Revenue and Dates fill column 0, Message and Session column 1; the stretch on grid row 2
    // keeps the groups at the top.
    const struct
    {
        const char* name;
        const char* caption;
        std::vector<Box> boxes;
        int row, column;
    } groups[] = {
        {"gbRevenue", "Revenue", {Box::NetMailBalance, Box::SubscriptionBalance}, 0, 0},
        {"gbDates", "Dates", {Box::ExpirationDate, Box::FirstCall, Box::LastCall}, 1, 0},
        {"gbMessage", "Message", {Box::MsgsWritten, Box::Conference}, 0, 1},
        {"gbSession",
         "Session",
         {Box::TimeLeftToday, Box::MinutesLogged, Box::TimesOn, Box::LastNewFiles},
         1,
         1},
    };
    for (const auto& g : groups) {
        auto* group = new QGroupBox(g.caption, page);
        group->setObjectName(g.name);
        auto* form = NewForm();
        for (Box b : g.boxes)
            addBox(form, b, group);
        group->setLayout(form);
        grid->addWidget(group, g.row, g.column, Qt::AlignTop);
    }
    grid->setRowStretch(2, 1);
    return page;
}

QWidget* TuProperties::buildNotes()
{
    auto* page = new QWidget;
    page->setObjectName("tsNotes");
    auto* column = new QVBoxLayout(page);
    m_notesLabel = new QLabel("Notes on", page);
    m_notesLabel->setObjectName("lbNotesOn");
    m_notes = new QPlainTextEdit(page);
    m_notes->setObjectName("e_Notes");
    m_notes->setAccessibleName("Notes");
    // Both scroll bars stay visible; Tab moves the focus until the Tabs box is checked.
    m_notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_notes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_notes->setTabChangesFocus(true);
    m_notesLabel->setBuddy(m_notes);
    column->addWidget(m_notesLabel);
    column->addWidget(m_notes, 1);
    auto* row = new QHBoxLayout;
    m_wordWrap = new QCheckBox("&Word Wrap", page);
    m_wordWrap->setObjectName("cb_WordWrap");
    // Starts checked to match QPlainTextEdit's default wrap at the widget's width.
    m_wordWrap->setChecked(true);
    m_tabs = new QCheckBox("&Tabs", page);
    m_tabs->setObjectName("cb_Tabs");
    row->addWidget(m_wordWrap);
    row->addWidget(m_tabs);
    row->addStretch(1);
    column->addLayout(row);
    connect(m_wordWrap, &QCheckBox::clicked, this, &TuProperties::cb_WordWrapClick);
    connect(m_tabs, &QCheckBox::clicked, this, &TuProperties::cb_TabsClick);
    return page;
}

// ---- showing ----

void TuProperties::showEvent(QShowEvent* event)
{
    // The fill waits for the first show and runs only once, so showing the dialog again keeps what
    // was typed.
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TuProperties::FormShow()
{
    // UserProperties prepares its values first; shown() is read after that.
    m_logic.FormShow();
    m_filling = true;
    const UserForm& shown = m_logic.shown();
    for (const BoxInfo& info : Boxes()) {
        const auto index = static_cast<std::size_t>(info.box);
        // A box is either a check box or an edit, so the first match decides how it is filled.
        if (QCheckBox* check = m_checks[index]) {
            check->setChecked(shown.check(info.box));
            continue;
        }
        QLineEdit* e = m_edits[index];
        const int limit = m_logic.MaxLength(info.box);
        // A limit of 0 or less means none, given as 32767, QLineEdit's own maximum.
        e->setMaxLength(limit > 0 ? limit : 32767);
        e->setText(FromCp1252(shown[info.box]));
        // Puts the cursor at the start so a long text shows its beginning.
        e->setCursorPosition(0);
    }
    m_age->setText(FromCp1252(m_logic.UpdateAgeLabel(shown[Box::Birthdate])));

    m_accessProfile->clear();
    for (const std::string& line : m_logic.profileLines())
        m_accessProfile->addItem(FromCp1252(line));
    // The profile list is refilled before syncSecurity selects within it.
    syncSecurity();

    QStringList lines;
    for (const std::string& line : m_logic.notesLines())
        lines << FromCp1252(line);
    m_notes->setPlainText(lines.join('\n'));
    // Cleared so that only the user's own typing counts as a notes change in BitBtnOKClick.
    m_notes->document()->setModified(false);

    // The account name as shown titles the window and the notes label; LiteralText keeps an '&' in
    // the name visible.
    const QString account = edit(Box::AccountName)->text();
    m_notesLabel->setText(LiteralText(FromCp1252(UserProperties::NotesLabel(ToCp1252(account)))));
    setWindowTitle(FromCp1252(UserProperties::Caption(ToCp1252(account))));
    m_filling = false;
    // m_filling is off again before the General page and the Title box take the focus.
    m_pages->setCurrentIndex(pgGeneral);
    edit(Box::Title)->setFocus();
}

void TuProperties::syncSecurity()
{
    // Both combos are blocked so setting their index and text here does not call back into
    // AccessProfileChange or SecurityChange.
    const QSignalBlocker profileBlock(m_accessProfile);
    const QSignalBlocker securityBlock(m_security);
    const int position = m_logic.profilePosition();
    // A position outside the list leaves the current item; the edit text is set from profileText
    // either way.
    if (position >= 0 && position < m_accessProfile->count())
        m_accessProfile->setCurrentIndex(position);
    m_accessProfile->setEditText(FromCp1252(m_logic.profileText()));
    m_security->clear();
    for (const std::string& name : m_logic.settingList())
        m_security->addItem(FromCp1252(name));
    // Index -1 leaves no setting item chosen, so the edit shows settingText even when it matches
    // no entry.
    m_security->setCurrentIndex(-1);
    m_security->setEditText(FromCp1252(m_logic.settingText()));
}

UserForm TuProperties::form() const
{
    UserForm f;
    for (const BoxInfo& info : Boxes()) {
        const auto index = static_cast<std::size_t>(info.box);
        // Check boxes are read as flags and edits as CP-1252 text; a box with neither keeps
        // UserForm's default.
        if (m_checks[index])
            f.check(info.box) = m_checks[index]->isChecked();
        else if (m_edits[index])
            f[info.box] = ToCp1252(m_edits[index]->text());
    }
    return f;
}

// ---- boxes ----

void TuProperties::changed()
{
    // Fill-in during FormShow is not a change; anything else tells UserProperties there is
    // something to save.
    if (!m_filling)
        m_logic.ChangesMade();
}

void TuProperties::step(Box box, int direction)
{
    QLineEdit* e = edit(box);
    // Missing or disabled edits do nothing, which keeps the Language box fixed.
    if (!e || !e->isEnabled())
        return;
    const QString text = FromCp1252(m_logic.Step(box, direction, ToCp1252(e->text())));
    // Setting only a different text avoids a textChanged, and so a ChangesMade, when Step leaves
    // the value as it was.
    if (text != e->text())
        e->setText(text);
}

bool TuProperties::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down in a spin edit are consumed as a step; the watched edit is found by scanning
    // Boxes(), and every other event goes to QDialog.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            for (const BoxInfo& info : Boxes())
                if (IsSpinBox(info.box) && watched == edit(info.box)) {
                    step(info.box, key == Qt::Key_Up ? 1 : -1);
                    return true;
                }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TuProperties::keyPressEvent(QKeyEvent* event)
{
    // F1 opens help only after setHelp; otherwise and for all other keys QDialog handles it,
    // Escape included.
    if (event->key() == Qt::Key_F1 && m_showHelp) {
        m_showHelp(HelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- buttons ----

void TuProperties::BitBtnOKClick()
{
    // The modified flag is read before the notes are split on '\n' into CP-1252 lines for
    // UserProperties.
    const bool notesModified = m_notes->document()->isModified();
    std::vector<std::string> notes;
    for (const QString& line : m_notes->toPlainText().split('\n'))
        notes.push_back(ToCp1252(line));
    const UserProperties::OkAction action = m_logic.BitBtnOKClick(notesModified, notes);
    // The notes stop counting as modified once UserProperties lets the dialog close; on Stay they
    // stay modified for the next OK.
    if (notesModified && action != UserProperties::OkAction::Stay)
        m_notes->document()->setModified(false);
    switch (action) {
    case UserProperties::OkAction::Close:
        done(Accepted);
        break;
    case UserProperties::OkAction::SaveAndClose: {
        // The contents are collected before done(Accepted), and SaveChanges runs after the dialog
        // is marked accepted.
        const UserForm contents = form();
        done(Accepted);
        m_logic.SaveChanges(contents);
        break;
    }
    case UserProperties::OkAction::Stay:
        break;
    }
}

void TuProperties::BitBtnCancelClick()
{
    // Calls QDialog::reject directly, not the override, so reject and this handler do not call
    // each other endlessly.
    QDialog::reject();
}

void TuProperties::reject()
{
    // Escape and the close box take the same path as the Cancel button.
    BitBtnCancelClick();
}

void TuProperties::b_UserDeleteClick()
{
    // The dialog closes only when UserProperties reports the account as deleted.
    if (m_logic.b_UserDeleteClick(ToCp1252(edit(Box::AccountName)->text())))
        done(Accepted);
}

void TuProperties::b_passwordClick()
{
    m_logic.b_passwordClick();
}

void TuProperties::cb_WordWrapClick()
{
    // Checked wraps at the widget's width; unchecked leaves long lines to the horizontal scroll
    // bar.
    m_notes->setLineWrapMode(m_wordWrap->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TuProperties::cb_TabsClick()
{
    // Checked Tabs makes the Tab key type a tab character instead of moving the focus.
    m_notes->setTabChangesFocus(!m_tabs->isChecked());
}
