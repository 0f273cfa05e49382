/*
 * Builds the modal Event Setup dialog, which lists the records of events.dat and edits one at a
 * time. The list is filled by record number from TEventData, and a delegate draws each event's
 * next-run text at the right edge when a clock service is given. Selecting a line loads that
 * record into the editor; Save appends when the editor's number is -1 and otherwise updates that
 * record. m_loading keeps programmatic field changes from counting as edits, m_filling keeps list
 * refills from acting as selections, and m_changed marks unsaved edits that are offered for saving
 * on a new selection or on closing. Browse, Config WCX, Test and Run Now fill or run the program
 * fields through the injected services.
 */
#include "kelvane/events/EventForm.h"

#include "common/Paths.h"
#include "common/Text.h"
#include "kelvane/events/EventData.h"
#include "kelvane/events/NextRun.h"
#include "platform/FileChooser.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/QtText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int NameMax = TEventRec::wName - 1;
constexpr int TextMax = 258;

// The maximum length is in characters; the path checks in fits compare byte lengths of the
// converted text.
QLineEdit* Edit(const char* name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}

QToolButton* SpinButton(const char* name, Qt::ArrowType arrow, const char* text, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(arrow);
    b->setFixedSize(18, 11);
    b->setAccessibleName(text);
    b->setToolTip(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Pads 0 to 9 to two digits; other values are left as they are: 7 gives "07", 23 gives "23", -1
// gives "-1".
QString TwoDigits(int v)
{
    return QString::fromStdString((v >= 0 && v < 10 ? "0" : "") + IntText(v));
}

// The role of an event line's "Next run" text.
constexpr int NextRunRole = Qt::UserRole + 1;

// Draws an event line as two columns: the name, and its next run at the right edge.
class NextRunDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base paint draws the name and the selection. The next-run text is drawn over it,
    // right-aligned with 4 pixels of inset, in the highlighted-text colour on a selected line so
    // it stays readable.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const QString next = index.data(NextRunRole).toString();
        if (next.isEmpty())
            return;
        painter->save();
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, next);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The width grows by the next-run text plus 16 pixels so the name and the next-run text
        // fit side by side.
        size.rwidth() += option.fontMetrics.horizontalAdvance(index.data(NextRunRole).toString()) + 16;
        return size;
    }
};

} // namespace

TEventForm::TEventForm(Services services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_s(std::move(services))
{
    setObjectName("TEventForm");
    setWindowTitle("Event Setup");
    setModal(true);

    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(8, 8, 8, 8);

    auto* left = new QVBoxLayout;
    auto* listLabel = new QLabel("E&vents:", this);
    m_list = new QListWidget(this);
    m_list->setObjectName("EventList");
    m_list->setMinimumWidth(320);
    listLabel->setBuddy(m_list);
    // The delegate is parented to the list, so it is deleted with the list.
    m_list->setItemDelegate(new NextRunDelegate(m_list));
    auto* listHeader = new QHBoxLayout;
    listHeader->addWidget(listLabel);
    listHeader->addStretch(1);
    listHeader->addWidget(new QLabel("Next run", this));
    left->addLayout(listHeader);
    left->addWidget(m_list, 1);
    top->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* form = new QGridLayout;
    form->setVerticalSpacing(4);
    m_name = Edit("e_EventName", NameMax, this);
    m_desc = Edit("e_Desc", TextMax, this);
    m_program = Edit("e_Program", TextMax, this);
    m_params = Edit("e_Params", TextMax, this);
    m_workDir = Edit("e_WorkDir", TextMax, this);
    const struct
    {
        const char* caption;
        QLineEdit* edit;
    } rows[] = {{"Event &Name:", m_name},
                {"Descr&iption:", m_desc},
                {"Prograrm To R&un:", m_program},
                {"&Parameters:", m_params},
                {"Wor&king Directory:", m_workDir}};
    int row = 0;
    for (const auto& r : rows) {
        auto* label = new QLabel(r.caption, this);
        label->setBuddy(r.edit);
        form->addWidget(label, row, 0);
        form->addWidget(r.edit, row, 1);
        ++row;
    }
    auto* browse = new QPushButton("&Browse", this);
    browse->setObjectName("b_Browse");
    auto* configWcx = new QPushButton("Config &WCX", this);
    configWcx->setObjectName("b_ConfigWCX");
    auto* test = new QPushButton("&Test", this);
    test->setObjectName("b_Test");
    auto* toolRow = new QHBoxLayout;
    toolRow->addStretch(1);
    toolRow->addWidget(browse);
    toolRow->addWidget(configWcx);
    toolRow->addWidget(test);
    form->addLayout(toolRow, row, 1);
    form->setColumnStretch(1, 1);
    m_program->setMinimumWidth(300);
    right->addLayout(form);

    auto* middle = new QHBoxLayout;
    auto* days = new QGroupBox("Days To Run", this);
    days->setObjectName("gb_Days");
    auto* daysRow = new QHBoxLayout(days);
    // Each pair is an object name and a caption. Index d matches TEventRec::day(d), with Sunday at
    // 0.
    const char* const dayNames[7][2] = {{"cb_Sun", "Sun"}, {"cb_mon", "Mon"}, {"cb_Tue", "Tue"},
                                        {"cb_Wed", "Wed"}, {"cb_Thr", "Thu"}, {"cb_Fri", "Fri"},
                                        {"cb_Sat", "Sat"}};
    for (int d = 0; d < 7; ++d) {
        m_days[d] = new QCheckBox(dayNames[d][1], days);
        m_days[d]->setObjectName(dayNames[d][0]);
        daysRow->addWidget(m_days[d]);
    }
    middle->addWidget(days, 1);

    auto* time = new QGroupBox("Time To Run", this);
    time->setObjectName("gb_Time");
    auto* timeGrid = new QGridLayout(time);
    m_hour = Edit("e_hour", 2, time);
    m_mins = Edit("e_Mins", 2, time);
    for (QLineEdit* e : {m_hour, m_mins}) {
        // The mask takes two digits, so values from 24 to 99 can still be typed; updateTimeNote
        // flags them.
        e->setInputMask("99;_");
        e->setFixedWidth(34);
        e->setAlignment(Qt::AlignRight);
    }
    auto* hourLabel = new QLabel("&Hour:", time);
    hourLabel->setBuddy(m_hour);
    auto* minsLabel = new QLabel("&Minute:", time);
    minsLabel->setBuddy(m_mins);
    auto spinPair = [time](QToolButton* up, QToolButton* down) {
        // Stacks the up and down buttons with no spacing into one column beside the edit.
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        column->addWidget(up);
        column->addWidget(down);
        return column;
    };
    QToolButton* hourUp = SpinButton("sb_hourUp", Qt::UpArrow, "Hour up", time);
    QToolButton* hourDown = SpinButton("sb_HourDown", Qt::DownArrow, "Hour down", time);
    QToolButton* minsUp = SpinButton("sb_MinsUp", Qt::UpArrow, "Minute up", time);
    QToolButton* minsDown = SpinButton("sb_MinsDown", Qt::DownArrow, "Minute down", time);
    timeGrid->addWidget(hourLabel, 0, 0);
    timeGrid->addWidget(m_hour, 0, 1);
    timeGrid->addLayout(spinPair(hourUp, hourDown), 0, 2);
    timeGrid->addWidget(minsLabel, 0, 3);
    timeGrid->addWidget(m_mins, 0, 4);
    timeGrid->addLayout(spinPair(minsUp, minsDown), 0, 5);
    auto* note = new QLabel("Use 24 hour format", time);
    note->setObjectName("lb_24Hour");
    timeGrid->addWidget(note, 1, 0, 1, 6);
    middle->addWidget(time);
    right->addLayout(middle);

    m_timeNote = new QLabel(this);
    m_timeNote->setObjectName("lb_TimeNote");
    // Hidden until the hour or minute is not a time of day.
    m_timeNote->setStyleSheet("color: #a00000;");
    m_timeNote->hide();
    right->addWidget(m_timeNote);

    auto* switches = new QHBoxLayout;
    m_eventOn = new QCheckBox("Event &ON", this);
    m_eventOn->setObjectName("cb_EventOn");
    m_hasRun = new QCheckBox("Has Run Toda&y", this);
    m_hasRun->setObjectName("cb_HasRun");
    m_runMini = new QCheckBox("Run Minimi&zed", this);
    m_runMini->setObjectName("cb_RunMini");
    switches->addWidget(m_eventOn);
    switches->addWidget(m_hasRun);
    switches->addWidget(m_runMini);
    switches->addStretch(1);
    auto* help = new QToolButton(this);
    help->setObjectName("sb_Help");
    help->setText("?");
    help->setToolTip("Help");
    help->setAccessibleName("Help");
    switches->addWidget(help);
    right->addLayout(switches);
    right->addStretch(1);

    auto* buttons = new QHBoxLayout;
    m_add = new QPushButton("&Add New Event", this);
    m_add->setObjectName("b_Add");
    m_delete = new QPushButton("&Delete Event", this);
    m_delete->setObjectName("b_Delete");
    m_save = new QPushButton("&Save Changes", this);
    m_save->setObjectName("b_Save");
    m_cancel = new QPushButton("Cance&l", this);
    m_cancel->setObjectName("b_Cancel");
    m_close = new QPushButton("&Close", this);
    m_close->setObjectName("b_Close");
    m_runNow = new QPushButton("&Run Now", this);
    m_runNow->setObjectName("b_RunNow");
    m_runNow->setToolTip("Opens the selected event's program now, as saved, and writes it to Events.LOG");
    for (QPushButton* b : {m_add, m_delete, m_save, m_cancel, m_runNow, m_close}) {
        // With auto-default off, Enter in an edit field does not press one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // Cancel is shown only after an edit, by OnEventChange, and hidden again on save, reload or
    // cancel.
    m_cancel->hide();
    right->addLayout(buttons);
    top->addLayout(right, 1);

    // Every field edit goes through OnEventChange, which ignores it while m_loading is set.
    for (QLineEdit* e : {m_name, m_desc, m_program, m_params, m_workDir, m_hour, m_mins})
        connect(e, &QLineEdit::textChanged, this, [this] { OnEventChange(); });
    for (QCheckBox* c : m_days)
        connect(c, &QCheckBox::toggled, this, [this] { OnEventChange(); });
    for (QCheckBox* c : {m_eventOn, m_hasRun, m_runMini})
        connect(c, &QCheckBox::toggled, this, [this] { OnEventChange(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        // fillList sets m_filling, so its clear and its setCurrentRow do not run EventListClick.
        if (!m_filling)
            EventListClick();
    });
    connect(m_add, &QPushButton::clicked, this, &TEventForm::b_AddClick);
    connect(m_save, &QPushButton::clicked, this, &TEventForm::b_SaveClick);
    connect(m_delete, &QPushButton::clicked, this, &TEventForm::b_DeleteClick);
    connect(m_cancel, &QPushButton::clicked, this, &TEventForm::b_CancelClick);
    connect(m_close, &QPushButton::clicked, this, &TEventForm::b_CloseClick);
    connect(browse, &QPushButton::clicked, this, &TEventForm::b_BrowseClick);
    connect(configWcx, &QPushButton::clicked, this, &TEventForm::b_ConfigWCXClick);
    connect(test, &QPushButton::clicked, this, &TEventForm::b_TestClick);
    connect(m_runNow, &QPushButton::clicked, this, &TEventForm::b_RunNowClick);
    connect(hourUp, &QToolButton::clicked, this, &TEventForm::sb_hourUpClick);
    connect(hourDown, &QToolButton::clicked, this, &TEventForm::sb_HourDownClick);
    connect(minsUp, &QToolButton::clicked, this, &TEventForm::sb_MinsUpClick);
    connect(minsDown, &QToolButton::clicked, this, &TEventForm::sb_MinsDownClick);
    connect(help, &QToolButton::clicked, this, &TEventForm::sb_HelpClick);

    // The first event, when there is one, is selected and shown.
    FormShow();
}

void TEventForm::clearEditor()
{
    // m_loading covers these programmatic edits. A number of -1 marks a record not yet saved, so
    // Save appends it. The time note is refreshed at the end because OnEventChange was suppressed.
    m_loading = true;
    m_number = -1;
    for (QLineEdit* e : {m_name, m_desc, m_program, m_params, m_workDir})
        e->clear();
    for (QCheckBox* c : m_days)
        c->setChecked(false);
    for (QCheckBox* c : {m_eventOn, m_hasRun, m_runMini})
        c->setChecked(false);
    m_hour->setText("00");
    m_mins->setText("00");
    m_loading = false;
    updateTimeNote();
}

void TEventForm::fillList(int select)
{
    m_filling = true;
    m_list->clear();
    // A count of -1 after an error leaves the list empty, because the loop does not run.
    const int n = m_s.events.EventCount();
    for (int i = 1; i <= n; ++i) {
        TEventRec event;
        // A record GetEvent cannot read adds no line.
        if (m_s.events.GetEvent(i, event)) {
            m_list->addItem(FromCp1252(event.name()));
            if (m_s.now)
                m_list->item(m_list->count() - 1)
                    ->setData(NextRunRole, QString::fromStdString(NextEventRun(event, m_s.now()).text()));
        }
    }
    // Run Now needs a runner service and at least one line.
    m_runNow->setEnabled(m_s.runNow && m_list->count() > 0);
    if (m_list->count() == 0) {
        m_cancel->hide();
        m_delete->setEnabled(false);
    } else if (select > 0 && m_list->count() >= select) {
        m_list->setCurrentRow(select - 1);
        TEventRec event;
        if (m_s.events.GetEvent(select, event))
            showEvent(event);
    } else {
        m_list->setCurrentRow(-1);
    }
    m_filling = false;
}

void TEventForm::showEvent(const TEventRec& event)
{
    m_loading = true;
    // The record's number is kept so that Save updates this record instead of appending.
    m_number = event.number();
    m_name->setText(FromCp1252(event.name()));
    m_desc->setText(FromCp1252(event.description()));
    m_program->setText(FromCp1252(event.program()));
    m_params->setText(FromCp1252(event.parameters()));
    m_workDir->setText(FromCp1252(event.workDir()));
    for (int d = 0; d < 7; ++d)
        m_days[d]->setChecked(event.day(d));
    m_hour->setText(TwoDigits(event.hour()));
    m_mins->setText(TwoDigits(event.minute()));
    m_eventOn->setChecked(event.eventOn());
    m_hasRun->setChecked(event.hasRun());
    m_runMini->setChecked(event.runMinimized());
    m_loading = false;
    updateTimeNote();
    // Loading a record resets the change state that the field edits above did not set.
    m_changed = false;
    m_save->setEnabled(false);
    m_cancel->hide();
}

TEventRec TEventForm::buildRecord() const
{
    TEventRec r;
    r.setNumber(m_number);
    r.setName(ToCp1252(m_name->text()));
    r.setDescription(ToCp1252(m_desc->text()));
    r.setProgram(ToCp1252(m_program->text()));
    r.setParameters(ToCp1252(m_params->text()));
    r.setWorkDir(ToCp1252(m_workDir->text()));
    for (int d = 0; d < 7; ++d)
        r.setDay(d, m_days[d]->isChecked());
    int32_t hour = 0;
    int32_t minute = 0;
    ParseDigits(ToCp1252(m_hour->text()), hour);
    ParseDigits(ToCp1252(m_mins->text()), minute);
    r.setHour(hour);
    r.setMinute(minute);
    r.setEventOn(m_eventOn->isChecked());
    r.setHasRun(m_hasRun->isChecked());
    r.setRunMinimized(m_runMini->isChecked());
    return r;
}

void TEventForm::updateTimeNote()
{
    int32_t hour = 0;
    int32_t minute = 0;
    ParseDigits(ToCp1252(m_hour->text()), hour);
    ParseDigits(ToCp1252(m_mins->text()), minute);
    // An impossible time only shows the note; the record can still be saved.
    const bool impossible = hour > 23 || minute > 59;
    m_timeNote->setText(impossible ? "This time is not a time of day: the event never runs." : QString());
    m_timeNote->setVisible(impossible);
}

void TEventForm::FormShow()
{
    clearEditor();
    fillList(1);
    m_changed = false;
    m_save->setEnabled(false);
}

void TEventForm::OnEventChange()
{
    // Changes made while the editor is being filled are not edits.
    if (m_loading)
        return;
    updateTimeNote();
    m_save->setEnabled(true);
    m_changed = true;
    m_cancel->show();
}

void TEventForm::b_AddClick()
{
    // Nothing is written until Save. Setting the placeholder name after clearEditor is a
    // user-level edit, so OnEventChange marks the editor changed and shows Cancel.
    m_save->setEnabled(true);
    m_delete->setEnabled(false);
    m_add->setEnabled(false);
    clearEditor();
    m_name->setText("NewEventName");
    m_name->setFocus();
    m_name->selectAll();
}

void TEventForm::b_SaveClick()
{
    TEventRec record = buildRecord();
    // AddEvent gives the record the number count + 1, so the fillList below selects the new event.
    if (record.number() < 0) {
        if (m_s.events.AddEvent(record))
            m_save->setEnabled(false);
        else
            m_s.prompter.showWarning("Error Adding New Event!");
    } else {
        if (m_s.events.UpdateEvent(record))
            m_save->setEnabled(false);
        else
            m_s.prompter.showWarning("Error Updating Event!");
    }
    // The list is refilled and the change state cleared even when saving failed, so unsaved edits
    // are no longer tracked.
    fillList(record.number());
    m_changed = false;
    m_cancel->hide();
    m_save->setEnabled(false);
    m_delete->setEnabled(true);
    m_add->setEnabled(true);
}

void TEventForm::EventListClick()
{
    // Answering no discards the edits before the selected line is loaded.
    if (m_changed && m_s.prompter.askYesNo("Save Changes to Event?"))
        b_SaveClick();
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    TEventRec event;
    // List rows count from 0 and record numbers from 1.
    if (m_s.events.GetEvent(row + 1, event))
        showEvent(event);
    else
        m_s.prompter.showWarning("Error Reading Event Data!");
    m_changed = false;
    m_save->setEnabled(false);
    m_delete->setEnabled(true);
    m_add->setEnabled(true);
}

void TEventForm::b_DeleteClick()
{
    // The number comes from the editor, not from the list selection. A new, unsaved record with
    // number -1 deletes nothing.
    const TEventRec record = buildRecord();
    if (record.number() <= 0)
        return;
    if (!m_s.events.DeleteEvent(record.number())) {
        m_s.prompter.showWarning("Error Deleting Event!");
        return;
    }
    m_save->setEnabled(false);
    // The previous record is selected: deleting record 3 selects record 2, and deleting record 1
    // selects nothing, so the editor is cleared.
    fillList(record.number() - 1);
    // With no line selected the editor no longer shows a record that is gone.
    if (m_list->currentRow() < 0) {
        clearEditor();
        m_changed = false;
        m_cancel->hide();
    }
}

void TEventForm::b_CancelClick()
{
    // Cancel reloads record 1, not the record that was being edited, and the edits are dropped.
    fillList(1);
    m_cancel->hide();
    if (m_list->currentRow() < 0)
        clearEditor();
    m_changed = false;
    m_save->setEnabled(false);
    m_add->setEnabled(true);
    m_delete->setEnabled(m_list->count() > 0);
}

void TEventForm::b_CloseClick()
{
    close();
}

void TEventForm::done(int result)
{
    // m_changed is cleared before asking, so the save path does not ask again. Closing through
    // Close, the title bar or Escape all pass through done.
    if (m_changed) {
        m_changed = false;
        if (m_s.prompter.askYesNo("Save Changes to Event?"))
            b_SaveClick();
    }
    QDialog::done(result);
}

bool TEventForm::fits(const std::string& path, int max)
{
    // max is compared with the byte length of the converted path.
    if (static_cast<int>(path.size()) <= max)
        return true;
    m_s.prompter.showWarning("This path is too long to be stored: " + path);
    return false;
}

void TEventForm::b_BrowseClick()
{
    std::string path;
    // The chooser starts in the current program's directory. Cancelling leaves every field as it
    // was.
    if (!m_s.chooser.openFile("Select Application to Run...", DirName(ToCp1252(m_program->text())),
                              "EXEs, COMs, BATs, LNKs (*.exe *.com *.bat *.lnk *.EXE *.COM *.BAT *.LNK)"
                              ";;Programs (*);;All Files (*)",
                              path))
        return;
    // The working directory becomes the program's directory with a trailing backslash. Both must
    // fit, or neither field changes.
    const std::string dir = WithTrailingBackslash(DirName(path));
    if (!fits(path, TextMax) || !fits(dir, TextMax))
        return;
    m_program->setText(FromCp1252(path));
    m_workDir->setText(FromCp1252(dir));
}

void TEventForm::b_ConfigWCXClick()
{
    std::string path;
    if (!m_s.chooser.openFile("Select wcCODE Program to Run...", m_s.wcHomeDir,
                              "wcCode Programs (*.wcx *.WCX *.Wcx)", path))
        return;
    const std::string home = WithTrailingBackslash(m_s.wcHomeDir);
    const std::string runner = FindFileNoCase(home, "wcrun.exe");
    const std::string file = BaseName(path);
    // The parameter is the file name up to its first dot, quoted after -R: "Daily.wcx" gives -R
    // "Daily". A name without a dot is used whole.
    const std::string params = "-R \"" + file.substr(0, file.find('.')) + "\"";
    if (!fits(runner, TextMax) || !fits(home, TextMax) || !fits(params, TextMax))
        return;
    m_program->setText(FromCp1252(runner));
    m_workDir->setText(FromCp1252(home));
    m_params->setText(FromCp1252(params));
}

void TEventForm::b_TestClick()
{
    const std::string program = ToCp1252(m_program->text());
    // The editor's unsaved values are used, unlike Run Now. A result below 32 is shown as a
    // failure, and so is a missing launcher service, which gives 0.
    if (!program.empty() && PathExists(program)) {
        const int result = m_s.execEventApp
                               ? m_s.execEventApp(program, ToCp1252(m_params->text()),
                                                  m_runMini->isChecked() ? lsmMinimizedNoActivate : lsmShow,
                                                  ToCp1252(m_workDir->text()))
                               : 0;
        if (result < 32)
            m_s.prompter.showWarning("Error occurred trying to run Event!");
        return;
    }
    m_s.prompter.showWarning("Error:  Program " + program + " Not Found!");
}

void TEventForm::b_RunNowClick()
{
    const int row = m_list->currentRow();
    TEventRec event;
    // Runs the saved record of the selected line, not what the editor shows.
    if (!m_s.runNow || row < 0 || !m_s.events.GetEvent(row + 1, event))
        return;
    if (!PathExists(event.program())) {
        m_s.prompter.showWarning("Error:  Program " + event.program() + " Not Found!");
        return;
    }
    if (!m_s.runNow(event))
        m_s.prompter.showWarning("Error occurred trying to run Event!");
}

void TEventForm::spin(QLineEdit* edit, int step, int max)
{
    int32_t value = 0;
    // Text that does not parse as digits leaves the field unchanged. At the limit the value stays:
    // 23 with a maximum of 23 stays "23".
    if (!ParseDigits(ToCp1252(edit->text()), value))
        return;
    // No wrap-around: up stops at max, down at 0.
    if (step > 0 && value < max)
        ++value;
    else if (step < 0 && value > 0)
        --value;
    edit->setText(TwoDigits(value));
}

void TEventForm::sb_HelpClick()
{
    // The help topic number is passed through to the help service when one is set.
    if (m_s.showHelp)
        m_s.showHelp(130);
}
