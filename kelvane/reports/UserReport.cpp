/*
 * Builds the User Reports dialog and acts as the view of a ReportBuilder it owns: the constructor
 * passes the dialog in as services.view, so the builder writes status text and progress back
 * through setStatusText, setProgress and clearProgress. Each handler copies widget state into the
 * builder first (takeMatch, takeLayout), calls the builder, then redraws from the builder's state
 * (showLists, showButtons, showMatch). The builder's FormShow runs once, on the first show. The
 * event filter puts hover and focus hints in the status panel, and turns Return in the lists and
 * right-button presses on the report and View buttons into commands.
 */
#include "kelvane/reports/UserReport.h"

#include "kelvane/monitor/ProgressPanel.h"
#include "platform/QtText.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Converts each string with FromCp1252, keeping the order, so list rows line up with the builder's
// vector indexes.
QStringList ToList(const std::vector<std::string>& items)
{
    QStringList out;
    for (const std::string& s : items)
        out << FromCp1252(s);
    return out;
}

// Focus that comes back with the window (after a file dialog, say) is no entering: it must not
// take "Save Completed" away.
bool IsEntering(Qt::FocusReason reason)
{
    // Tab, mouse, shortcut and other reasons count as entering; only refocus from window
    // activation or a closing popup does not.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

TUserReport::TUserReport(ReportBuilderServices services, std::function<void(int)> showHelp, QWidget* parent)
    : QDialog(parent), m_showHelp(std::move(showHelp))
{
    setObjectName(QStringLiteral("UserReport"));
    setWindowTitle(QStringLiteral("User Reports"));
    // Set before the services move into the builder, so the builder is built with this dialog as
    // its view.
    services.view = this;
    m_builder = std::make_unique<ReportBuilder>(std::move(services));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 0);

    // The six report buttons.
    auto* buttons = new QHBoxLayout;
    // Button n sits at index n-1 and calls ReportClick(n, false) on a left click; right presses
    // reach ReportClick through eventFilter.
    for (int n = 1; n <= ReportBuilder::ButtonCount; ++n) {
        auto* b = new QPushButton(QStringLiteral("Empty"), this);
        b->setObjectName(QStringLiteral("Report%1").arg(n));
        // Without this, a focused push button in a QDialog would take Return as the default
        // button; Return in the lists is handled by eventFilter instead.
        b->setAutoDefault(false);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, n] { ReportClick(n, false); });
        m_reportButtons[static_cast<std::size_t>(n - 1)] = b;
        buttons->addWidget(b);
    }
    column->addLayout(buttons);

    // The two lists with the buttons that move labels between them.
    auto* lists = new QGridLayout;
    auto* fieldsLabel = new QLabel(QStringLiteral("User &Fields:"), this);
    auto* reportLabel = new QLabel(QStringLiteral("Report Fiel&ds:"), this);
    m_fieldList = new QListWidget(this);
    m_fieldList->setObjectName(QStringLiteral("ListBox1"));
    m_reportList = new QListWidget(this);
    m_reportList->setObjectName(QStringLiteral("ListBox2"));
    fieldsLabel->setBuddy(m_fieldList);
    reportLabel->setBuddy(m_reportList);
    // The filter lets Return in either list move the current label across, as a double click does.
    for (QListWidget* l : {m_fieldList, m_reportList}) {
        l->setMinimumSize(190, 200);
        l->installEventFilter(this);
    }
    connect(m_fieldList, &QListWidget::itemDoubleClicked, this, [this] { ListBox1DblClick(); });
    connect(m_reportList, &QListWidget::itemDoubleClicked, this, [this] { ListBox2DblClick(); });
    auto* moves = new QVBoxLayout;
    auto makeButton = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    m_add = makeButton("Add", "Add");
    m_remove = makeButton("Remove", "Remove");
    m_addAll = makeButton("AddAll", "Add All");
    m_removeAll = makeButton("RemoveAll", "Remove All");
    moves->addStretch();
    for (QPushButton* b : {m_add, m_remove, m_addAll, m_removeAll})
        moves->addWidget(b);
    moves->addStretch();
    connect(m_add, &QPushButton::clicked, this, &TUserReport::AddClick);
    connect(m_remove, &QPushButton::clicked, this, &TUserReport::RemoveClick);
    connect(m_addAll, &QPushButton::clicked, this, &TUserReport::AddAllClick);
    connect(m_removeAll, &QPushButton::clicked, this, &TUserReport::RemoveAllClick);
    lists->addWidget(fieldsLabel, 0, 0);
    lists->addWidget(reportLabel, 0, 2);
    lists->addWidget(m_fieldList, 1, 0);
    lists->addLayout(moves, 1, 1);
    lists->addWidget(m_reportList, 1, 2);
    column->addLayout(lists, 1);

    // The match condition.
    auto* match = new QGridLayout;
    // Editable with NoInsert: typed text stays in currentText, which takeMatch reads, but is never
    // added to the item list.
    auto makeCombo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->installEventFilter(this);
        return c;
    };
    m_matchField = makeCombo("Match_Field");
    m_matchOperator = makeCombo("Match_Operator");
    m_matchValue = makeCombo("Match_Value");
    m_matchField->setMinimumWidth(170);
    m_matchValue->setMinimumWidth(170);
    for (const char* op : MatchOperators)
        m_matchOperator->addItem(QString::fromLatin1(op));
    auto* fieldLabel = new QLabel(QStringLiteral("Match Fi&eld:"), this);
    auto* opLabel = new QLabel(QStringLiteral("O&perator:"), this);
    auto* valueLabel = new QLabel(QStringLiteral("Va&lue:"), this);
    fieldLabel->setBuddy(m_matchField);
    opLabel->setBuddy(m_matchOperator);
    valueLabel->setBuddy(m_matchValue);
    match->addWidget(fieldLabel, 0, 0);
    match->addWidget(opLabel, 0, 1);
    match->addWidget(valueLabel, 0, 2);
    match->addWidget(m_matchField, 1, 0);
    match->addWidget(m_matchOperator, 1, 1);
    match->addWidget(m_matchValue, 1, 2);
    m_matchAll = makeButton("Button1", "&Match All");
    match->addWidget(m_matchAll, 1, 3);
    connect(m_matchAll, &QPushButton::clicked, this, &TUserReport::Button1Click);
    // Fires on typing as well as on picking an item, so every edit of the field text reloads the
    // value list.
    connect(m_matchField, &QComboBox::currentTextChanged, this, [this] { Match_FieldChange(); });
    column->addLayout(match);

    // Output and the commands.
    auto* bottom = new QHBoxLayout;
    m_output = new QGroupBox(QStringLiteral("Output"), this);
    m_output->setObjectName(QStringLiteral("rg_Output"));
    m_output->installEventFilter(this);
    auto* outputRow = new QHBoxLayout(m_output);
    // Index 0, 1, 2 map to ReportLayout List, Comma and Fixed in takeLayout.
    const char* const layoutNames[3] = {"rb_List", "rb_Comma", "rb_Fixed"};
    const char* const layoutTexts[3] = {"List", "Comma Delimted", "Fixed Length"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(layoutTexts[i]), m_output);
        r->setObjectName(QString::fromLatin1(layoutNames[i]));
        r->installEventFilter(this);
        outputRow->addWidget(r);
        m_layouts[static_cast<std::size_t>(i)] = r;
    }
    bottom->addWidget(m_output);
    bottom->addStretch();
    m_save = makeButton("SaveReport", "&Save Report");
    m_view = makeButton("ViewReport", "&View Report");
    m_close = makeButton("btnClose", "&Close");
    // Filtered so a right press on View opens the viewer chooser instead of viewing.
    m_view->installEventFilter(this);
    m_help = new QToolButton(this);
    m_help->setObjectName(QStringLiteral("SpeedButton1"));
    m_help->setText(QStringLiteral("?"));
    m_help->setToolTip(QStringLiteral("Help"));
    m_help->setAccessibleName(QStringLiteral("Help"));
    for (QWidget* w : {static_cast<QWidget*>(m_save), static_cast<QWidget*>(m_view),
                       static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_help)})
        bottom->addWidget(w);
    connect(m_save, &QPushButton::clicked, this, &TUserReport::SaveReportClick);
    connect(m_view, &QPushButton::clicked, this, &TUserReport::ViewReportClick);
    connect(m_close, &QPushButton::clicked, this, &TUserReport::btnCloseClick);
    connect(m_help, &QToolButton::clicked, this, &TUserReport::SpeedButton1Click);
    column->addLayout(bottom);

    // The status bar: the status text, the progress bar, and a last panel.
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->installEventFilter(this);
    m_status = new QLabel(m_statusBar);
    m_status->setObjectName(QStringLiteral("StatusPanel1"));
    m_status->setFixedWidth(289);
    m_progress = new ProgressPanel(m_statusBar);
    m_progress->setObjectName(QStringLiteral("StatusPanel2"));
    m_progress->setFixedWidth(150);
    m_thirdPanel = new QLabel(m_statusBar);
    m_thirdPanel->setObjectName(QStringLiteral("StatusPanel3"));
    m_thirdPanel->setFixedWidth(50);
    for (QLabel* l : {m_status, m_thirdPanel}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
    }
    m_statusBar->addWidget(m_status);
    m_statusBar->addWidget(m_progress);
    // Stretch 1 lets the last panel take the width left over after the two fixed-width panels.
    m_statusBar->addWidget(m_thirdPanel, 1);
    column->addWidget(m_statusBar);

    // Mouse moves over a list land on its viewport, so the hint is attached there; hint puts the
    // tooltip on the list itself.
    hint(m_fieldList->viewport(), "Double Click Field Name to Add to Report List");
    hint(m_reportList->viewport(), "Double Click Field Name to Remove from Report List");
    hint(m_save, "Save Report to file");
    hint(m_view, "View's Report Just Saved");
    hint(m_matchAll, "Resets Match Requirements");
    m_save->installEventFilter(this);
    m_matchAll->installEventFilter(this);
    // Watching the dialog itself lets moves over empty areas clear the status text; mouse tracking
    // makes moves arrive without a button held.
    installEventFilter(this);
    setMouseTracking(true);
    for (QWidget* w : {static_cast<QWidget*>(m_statusBar), static_cast<QWidget*>(m_status),
                       static_cast<QWidget*>(m_progress), static_cast<QWidget*>(m_thirdPanel)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    for (QPushButton* b : m_reportButtons)
        b->setMouseTracking(true);
}

TUserReport::~TUserReport() = default;

void TUserReport::hint(QWidget* widget, const char* text)
{
    // Kept for the MouseMove lookup in eventFilter; report buttons are not listed here since their
    // hint comes from the builder each time.
    m_hints.emplace_back(widget, text);
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    if (QWidget* list = widget->parentWidget(); list && (list == m_fieldList || list == m_reportList))
        list->setToolTip(QString::fromLatin1(text));
    else
        widget->setToolTip(QString::fromLatin1(text));
}

QString TUserReport::statusText() const
{
    return m_status->text();
}

void TUserReport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Later shows of the same dialog keep the current state instead of resetting it.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TUserReport::FormShow()
{
    // The builder is prepared first so fieldList and the button captions below read its state.
    m_builder->FormShow();
    m_layouts[0]->setChecked(true);
    // Blocked so filling the combo does not call Match_FieldChange, which would overwrite the
    // builder's match texts.
    const QSignalBlocker block(m_matchField);
    m_matchField->clear();
    m_matchField->addItems(ToList(m_builder->fieldList()));
    showMatch();
    showLists();
    showButtons();
}

// ---- the lists ----

void TUserReport::showLists()
{
    // Each list is rebuilt from the builder and loses its selection; AddClick and RemoveClick set
    // the row again afterwards.
    auto fill = [](QListWidget* list, const std::vector<std::string>& items) {
        const QString current = list->currentItem() ? list->currentItem()->text() : QString();
        list->clear();
        list->addItems(ToList(items));
        Q_UNUSED(current);
    };
    fill(m_fieldList, m_builder->fieldList());
    fill(m_reportList, m_builder->reportList());
}

void TUserReport::ListBox1DblClick()
{
    AddClick();
}

void TUserReport::ListBox2DblClick()
{
    RemoveClick();
}

void TUserReport::AddClick()
{
    QListWidgetItem* item = m_fieldList->currentItem();
    // A current item can exist without being selected; nothing is moved then.
    if (!item || !item->isSelected())
        return;
    // The row is kept so the next label is chosen afterwards, clamped to the new count: taking row
    // 4 of 5 leaves 4 rows and selects row 3.
    const int row = m_fieldList->currentRow();
    // The lists are redrawn only when Add returns true.
    if (m_builder->Add(ToCp1252(item->text()))) {
        showLists();
        if (m_fieldList->count() > 0)
            m_fieldList->setCurrentRow(std::min(row, m_fieldList->count() - 1));
    }
}

void TUserReport::RemoveClick()
{
    QListWidgetItem* item = m_reportList->currentItem();
    if (!item || !item->isSelected())
        return;
    const int row = m_reportList->currentRow();
    if (m_builder->Remove(ToCp1252(item->text()))) {
        showLists();
        if (m_reportList->count() > 0)
            m_reportList->setCurrentRow(std::min(row, m_reportList->count() - 1));
    }
}

void TUserReport::AddAllClick()
{
    m_builder->AddAll();
    showLists();
}

void TUserReport::RemoveAllClick()
{
    m_builder->RemoveAll();
    showLists();
}

// ---- report buttons ----

void TUserReport::showButtons()
{
    for (int n = 1; n <= ReportBuilder::ButtonCount; ++n) {
        QPushButton* b = m_reportButtons[static_cast<std::size_t>(n - 1)];
        b->setText(FromCp1252(m_builder->buttonCaption(n)));
        b->setToolTip(FromCp1252(m_builder->buttonHint(n)));
    }
}

void TUserReport::ReportClick(int n, bool rightButton)
{
    // The typed match texts are stored first so the builder acts on what is on screen; all three
    // views are then redrawn from the builder.
    takeMatch();
    m_builder->ReportClick(n, rightButton);
    showButtons();
    showLists();
    showMatch();
}

// ---- the match condition ----

void TUserReport::showMatch()
{
    // Setting the texts does not rebuild the value list.
    const QSignalBlocker a(m_matchField), b(m_matchOperator), c(m_matchValue);
    // Only the edit texts change; the items of each combo stay as they were.
    m_matchField->setEditText(FromCp1252(m_builder->match().field));
    m_matchOperator->setEditText(FromCp1252(m_builder->match().op));
    m_matchValue->setEditText(FromCp1252(m_builder->match().value));
}

void TUserReport::takeMatch()
{
    // On these editable combos currentText is the typed text, even when it matches no item.
    MatchTexts& m = m_builder->match();
    m.field = ToCp1252(m_matchField->currentText());
    m.op = ToCp1252(m_matchOperator->currentText());
    m.value = ToCp1252(m_matchValue->currentText());
}

void TUserReport::Match_FieldChange()
{
    takeMatch();
    // values.selected is -1 when no item is to be chosen.
    const MatchValues values = m_builder->MatchFieldChange();
    const QSignalBlocker block(m_matchValue);
    m_matchValue->clear();
    m_matchValue->addItems(ToList(values.items));
    if (values.selected >= 0)
        m_matchValue->setCurrentIndex(values.selected);
    // Set again after the reload so the value text from the builder stays in the box instead of
    // the first item.
    m_matchValue->setEditText(FromCp1252(m_builder->match().value));
}

void TUserReport::Button1Click()
{
    m_builder->MatchAll();
    showMatch();
}

// ---- saving and viewing ----

void TUserReport::takeLayout()
{
    // List is also the result when no radio button is checked.
    ReportLayout layout = ReportLayout::List;
    if (m_layouts[1]->isChecked())
        layout = ReportLayout::Comma;
    else if (m_layouts[2]->isChecked())
        layout = ReportLayout::Fixed;
    m_builder->setLayout(layout);
}

void TUserReport::SaveReportClick()
{
    // The builder only sees the on-screen match and layout when told, so both are stored before
    // saving.
    takeMatch();
    takeLayout();
    m_builder->SaveReport();
}

void TUserReport::ViewReportClick()
{
    // The dialog closes with accept only when ViewReport returns true.
    if (m_builder->ViewReport())
        accept();
}

void TUserReport::ViewReportMouseDown()
{
    m_builder->ChooseViewer();
}

void TUserReport::btnCloseClick()
{
    reject();
}

void TUserReport::SpeedButton1Click()
{
    // Nothing happens without a callback; the topic is always HelpTopic.
    if (m_showHelp)
        m_showHelp(HelpTopic);
}

// ---- ReportBuilderView ----

void TUserReport::setStatusText(const std::string& text)
{
    m_status->setText(FromCp1252(text));
    // repaint rather than update so the text shows while a report runs without returning to the
    // event loop.
    m_status->repaint();
}

void TUserReport::setProgress(int done, int total)
{
    m_progress->setProgress(done, total);
    // The report does not yield to the event loop: paint the bar whenever it grows a pixel.
    const int pixels = m_progress->filledWidth();
    // m_progressPixels starts at -1, so the first call always paints; later calls paint only when
    // the filled width changes, not for every row.
    if (pixels != m_progressPixels) {
        m_progressPixels = pixels;
        m_progress->repaint();
    }
}

void TUserReport::clearProgress()
{
    m_progress->clear();
    // Reset so the next setProgress paints even if its width equals the last one before clearing.
    m_progressPixels = -1;
    m_progress->repaint();
}

// ---- hovering and entering ----

bool TUserReport::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove) {
        // Hovering: a control shows its hint; the form itself or the status bar clears it. Mouse
        // moves, not enter events, so that the pointer resting where it was when a modal box
        // closes takes no text away.
        if (watched == this) {
            // The position is in the dialog's coordinates, as childAt expects; moves over the
            // Output frame, outside any radio button, clear the text too.
            const QWidget* under = childAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (!under || under == m_statusBar || m_statusBar->isAncestorOf(under) || under == m_output)
                m_status->clear();
        } else if (watched == m_statusBar || m_statusBar->isAncestorOf(qobject_cast<QWidget*>(watched))) {
            m_status->clear();
        } else {
            // The last matching entry wins; report buttons show the builder's current hint for
            // their number.
            for (const auto& [widget, text] : m_hints)
                if (widget == watched)
                    m_status->setText(QString::fromLatin1(text.c_str()));
            for (int n = 1; n <= ReportBuilder::ButtonCount; ++n)
                if (watched == m_reportButtons[static_cast<std::size_t>(n - 1)])
                    m_status->setText(FromCp1252(m_builder->buttonHint(n)));
        }
    } else if (type == QEvent::FocusIn && IsEntering(static_cast<QFocusEvent*>(event)->reason())) {
        if (watched == m_matchField)
            m_status->setText(QStringLiteral("Select a User Field for Matching"));
        else if (watched == m_matchOperator)
            m_status->setText(QStringLiteral("Select a Match operator"));
        else if (watched == m_matchValue)
            m_status->setText(QStringLiteral("Select or enter a Value to Match"));
        else if (watched == m_output || watched == m_layouts[0] || watched == m_layouts[1] ||
                 watched == m_layouts[2])
            m_status->setText(QStringLiteral("Set the File Output Type"));
    } else if (type == QEvent::KeyPress && (watched == m_fieldList || watched == m_reportList)) {
        // Return moves the chosen label across, as a double click does.
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Consumed with true so the key does not reach the list or the dialog's default handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_fieldList)
                ListBox1DblClick();
            else
                ListBox2DblClick();
            return true;
        }
    } else if (type == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The press is consumed, so the button never sees it and emits no clicked signal.
        if (mouse->button() == Qt::RightButton) {
            if (watched == m_view) {
                ViewReportMouseDown();
                return true;
            }
            for (int n = 1; n <= ReportBuilder::ButtonCount; ++n)
                if (watched == m_reportButtons[static_cast<std::size_t>(n - 1)]) {
                    ReportClick(n, true);
                    return true;
                }
        }
    }
    // Not consumed: the status text is set on the press and the click still reaches
    // SaveReportClick.
    if (watched == m_save && type == QEvent::MouseButtonPress)
        m_status->setText(QStringLiteral("Saving Report File"));
    return QDialog::eventFilter(watched, event);
}
