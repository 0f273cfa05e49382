/*
 * Builds the counters dialog and runs its handlers against TCounterData. The list is filled from
 * RefreshCounters on the first show and after each delete. Each line stores its register position
 * as text under PositionRole, and selecting a line reads that record again into the boxes.
 * m_filling marks changes made in code, so only a user's edit of a box shows "&Save". Save, Add,
 * Delete and Reset write the register, and Save also writes the counter file.
 */
#include "kelvane/counters/CtrForm.h"

#include "common/Cp1252.h"
#include "common/Paths.h"
#include "common/Text.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "platform/QtText.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <unistd.h>

namespace {

// The role under which each list line keeps its record position, as decimal text.
constexpr int PositionRole = Qt::UserRole;

// Paths are stored as bytes; converting through Qt's file-name encoding lets the box text and the
// stored path round-trip.
QString PathText(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string PathBytes(const QString& text)
{
    return QFile::encodeName(text).toStdString();
}

} // namespace

TCtrForm::TCtrForm(TCounterData& data, Prompter& prompter, FileChooser& chooser, std::string wcHomeDir,
                   QWidget* parent)
    : QDialog(parent), m_data(data), m_prompter(prompter), m_chooser(chooser),
      m_wcHomeDir(std::move(wcHomeDir))
{
    setObjectName(QStringLiteral("CtrForm"));
    setWindowTitle(QStringLiteral("Web Page Counters"));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lv_Counters"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Count"), QStringLiteral("Previous")});
    m_list->setRootIsDecorated(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setStretchLastSection(false);
    m_list->setColumnWidth(0, 130);
    m_list->setColumnWidth(1, 61);
    m_list->setColumnWidth(2, 61);
    m_list->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    m_list->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    m_list->setMinimumWidth(130 + 61 + 61 + 6);

    // Every box, the count boxes included, shows Save on a user edit; m_filling suppresses that
    // while the form fills them.
    auto box = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!m_filling)
                e_CounterNameChange();
        });
        return e;
    };
    // The limits sit one below the record's field widths, matching the 36- and 260-character
    // maximums.
    m_name = box("e_CounterName", static_cast<int>(TCounterRec::NameWidth - 1));
    m_path = box("e_CounterPath", static_cast<int>(TCounterRec::PathWidth - 1));
    // 11 characters hold any 32-bit value with its sign, e.g. "-2147483648".
    m_current = box("e_CurrentCount", 11);
    m_previous = box("e_PreviousCount", 11);
    m_current->setAlignment(Qt::AlignRight);
    m_previous->setAlignment(Qt::AlignRight);

    auto* boxes = new QGridLayout;
    auto label = [this, boxes](const char* text, QLineEdit* buddy, int row) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setBuddy(buddy);
        boxes->addWidget(l, row, 0);
        boxes->addWidget(buddy, row, 1);
    };
    label("&Name:", m_name, 0);
    label("&Path:", m_path, 1);
    label("C&urrent Count:", m_current, 2);
    label("P&revious Count:", m_previous, 3);
    m_path->setMinimumWidth(240);

    // Hidden; it keeps the selected record's position, or "none", for readers of recordLabel().
    m_recNo = new QLabel(QStringLiteral("none"), this);
    m_recNo->setObjectName(QStringLiteral("lbl_RecordNo"));
    m_recNo->hide();

    auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    m_add = button("b_Add", "&Add");
    m_delete = button("b_Delete", "&Delete");
    m_close = button("b_Close", "&Close");
    m_save = button("b_Save", "&Save");
    m_reset = button("b_Reset", "R&eset All Counters to:");
    m_save->hide();
    m_resetValue = new QLineEdit(QStringLiteral("0"), this);
    m_resetValue->setObjectName(QStringLiteral("e_ResetValue"));
    m_resetValue->setMaxLength(11);
    m_resetValue->setMaximumWidth(80);
    m_resetValue->setAccessibleName(QStringLiteral("Reset value"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto* resetRow = new QHBoxLayout;
    resetRow->addWidget(m_reset);
    resetRow->addWidget(m_resetValue);
    resetRow->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addLayout(boxes);
    right->addStretch(1);
    right->addLayout(buttons);
    right->addLayout(resetRow);
    right->addWidget(m_recNo);

    auto* main = new QHBoxLayout(this);
    main->addWidget(m_list, 1);
    main->addLayout(right, 2);
    resize(680, 300);
    // From here on, the dialog's size follows the layout's size hint and the user cannot change
    // it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_list, &QTreeWidget::itemClicked, this, [this] { lv_CountersClick(); });
    // Keyboard moves change the current item without a click; they load the record too, except
    // while the list is filled or selected in code.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
        if (now && !m_filling)
            lv_CountersClick();
    });
    connect(m_add, &QPushButton::clicked, this, &TCtrForm::b_AddClick);
    connect(m_save, &QPushButton::clicked, this, &TCtrForm::b_SaveClick);
    connect(m_delete, &QPushButton::clicked, this, &TCtrForm::b_DeleteClick);
    connect(m_reset, &QPushButton::clicked, this, &TCtrForm::b_ResetClick);
    connect(m_close, &QPushButton::clicked, this, &TCtrForm::b_CloseClick);
}

void TCtrForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs only on the first show, so hiding and showing the dialog again does not
    // refresh the list.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TCtrForm::setBox(QLineEdit* box, const QString& text)
{
    // The previous flag is restored rather than cleared, so setBox stays correct when called
    // during a wider fill.
    const bool was = m_filling;
    m_filling = true;
    box->setText(text);
    m_filling = was;
}

QTreeWidgetItem* TCtrForm::addLine(const CounterLine& line)
{
    auto* item = new QTreeWidgetItem(m_list);
    item->setText(0, FromCp1252(line.name));
    item->setText(1, QString::number(line.current));
    item->setText(2, QString::number(line.previous));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // Stored as text and parsed back with ParseDigits in each handler that needs the position.
    item->setData(0, PositionRole, QString::number(line.position));
    return item;
}

void TCtrForm::selectLine(QTreeWidgetItem* item)
{
    // Setting the current item under m_filling keeps currentItemChanged from loading the record;
    // lv_CountersClick then loads it once, after focus and scrolling.
    m_filling = true;
    m_list->setCurrentItem(item);
    m_filling = false;
    m_list->setFocus();
    m_list->scrollToItem(item);
    lv_CountersClick();
}

void TCtrForm::clearBoxes()
{
    setBox(m_name, {});
    setBox(m_path, {});
    setBox(m_current, QStringLiteral("0"));
    setBox(m_previous, QStringLiteral("0"));
    m_recNo->setText(QStringLiteral("none"));
}

void TCtrForm::FormShow()
{
    // Clearing the list changes the current item; the flag keeps that from triggering a load.
    m_filling = true;
    m_list->clear();
    m_filling = false;
    // RefreshCounters also writes each record back with fresh counts, so opening the dialog
    // updates the register itself.
    for (const CounterLine& line : RefreshCounters(m_data))
        addLine(line);
    m_save->hide();
    // The first line is selected and loaded; an empty register leaves the boxes as they were.
    if (m_list->topLevelItemCount() > 0)
        selectLine(m_list->topLevelItem(0));
}

void TCtrForm::lv_CountersClick()
{
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    const std::string position = item->data(0, PositionRole).toString().toStdString();
    int32_t n = 0;
    // A position that is not all digits changes nothing. A record that cannot be read only shows
    // its position, e.g. "id=3", and leaves the boxes as they were.
    if (ParseDigits(position, n)) {
        m_recNo->setText(QString::fromStdString(position));
        TCounterRec r;
        if (m_data.GetCounter(n, r)) {
            setBox(m_name, FromCp1252(r.name()));
            setBox(m_path, PathText(r.path()));
            setBox(m_current, QString::number(r.current()));
            setBox(m_previous, QString::number(r.previous()));
        } else {
            m_prompter.showInfo("id=" + position);
        }
    }
    // Loading a record is not an edit, so Save is hidden again.
    m_save->hide();
}

void TCtrForm::e_CounterNameChange()
{
    m_save->show();
}

void TCtrForm::b_AddClick()
{
    std::string chosen;
    // The chooser starts in the home directory's "data" folder, with a backslash ensured between
    // the two.
    const std::string start = WithTrailingBackslash(m_wcHomeDir) + "data";
    if (!m_chooser.saveFile("Choose Existing Counter or Save as...", start, "Counters (*.ctr)", chosen))
        return;
    // ".ctr" is added to a name without an extension before registering, so the stored path names
    // the file that gets created.
    chosen = WithCounterExtension(chosen);
    const AddCounterResult added = AddCounterFile(m_data, chosen);
    switch (added.outcome) {
    case AddCounterResult::AlreadyRegistered:
        m_prompter.showInfo("A record currently exists for the counter " + added.existing);
        return;
    case AddCounterResult::PathTooLong:
        m_prompter.showWarning("The path is too long for a counter (at most 260 characters): " + chosen);
        return;
    case AddCounterResult::Failed:
        m_prompter.showWarning("Error Adding new record.");
        break;
    case AddCounterResult::Added: {
        const TCounterRec& r = added.record;
        m_recNo->setText(QString::number(r.number()));
        // The new line is built from the stored record, so its position equals the record's
        // number, which was the count before appending.
        selectLine(addLine({r.name(), r.current(), r.previous(), r.number()}));
        break;
    }
    }
    m_save->hide();
}

void TCtrForm::b_SaveClick()
{
    QTreeWidgetItem* item = m_list->currentItem();
    // With no selected line, Save only clears the boxes and writes nothing.
    if (!item || !item->isSelected()) {
        clearBoxes();
        return;
    }
    int32_t position = 0;
    TCounterRec r;
    // The record is read fresh from the register, so bytes the form does not show keep their
    // stored values.
    if (!ParseDigits(item->data(0, PositionRole).toString().toStdString(), position) ||
        !m_data.GetCounter(position, r)) {
        m_prompter.showWarning("Error in database, could not load record.");
        return;
    }
    const std::string path = PathBytes(m_path->text());
    // PathWidth is 261, so at most 260 bytes fit; the check counts encoded bytes, not characters.
    if (path.size() >= TCounterRec::PathWidth) {
        m_prompter.showWarning("The path is too long for a counter (at most 260 characters): " + path);
        return;
    }
    // UpdateCounter writes where the number says, so the number is set to the line's position.
    r.setNumber(position);
    r.setName(ToCp1252(m_name->text()));
    r.setPath(path);
    int32_t value = 0;
    // A count box that does not parse keeps the stored count instead of failing the save.
    if (ParseDigits(m_current->text().toStdString(), value))
        r.setCurrent(value);
    if (ParseDigits(m_previous->text().toStdString(), value))
        r.setPrevious(value);
    if (!m_data.UpdateCounter(r)) {
        m_prompter.showWarning("Error saving record.");
        return;
    }
    m_save->hide();
    // The counter file gets the current count only after the register update has succeeded.
    WriteCounterFile(r.path(), r.current());
    item->setText(0, FromCp1252(r.name()));
    item->setText(1, QString::number(r.current()));
    // Reselecting reloads the boxes from the register and hides Save.
    selectLine(item);
}

void TCtrForm::b_DeleteClick()
{
    QTreeWidgetItem* item = m_list->currentItem();
    int32_t position = 0;
    TCounterRec r;
    if (item && ParseDigits(item->data(0, PositionRole).toString().toStdString(), position) &&
        m_data.GetCounter(position, r)) {
        // DeleteCounter matches records on their number, so the number is set to the position that
        // was read.
        r.setNumber(position);
        if (m_prompter.askYesNo("Delete Counter \"" + Cp1252ToUtf8(r.name()) + "\" ?")) {
            if (!m_data.DeleteCounter(r))
                m_prompter.showWarning("Error: Could not delete record.");
            else if (m_prompter.askYesNo("Delete the counter file too?"))
                ::unlink(r.path().c_str());
        }
    }
    // Whatever happened, the boxes are cleared and the list is rebuilt, since a delete renumbers
    // every record after the removed one.
    m_save->hide();
    clearBoxes();
    FormShow();
}

void TCtrForm::b_ResetClick()
{
    const std::string text = m_resetValue->text().toStdString();
    int32_t value = 0;
    // Text that does not parse shows a notice and changes nothing; the confirmation quotes the
    // text exactly as typed.
    if (!ParseDigits(text, value)) {
        m_prompter.showInfo("The Reset value must be a valid integer.");
        return;
    }
    if (m_prompter.askYesNo("Are you sure you want to RESET ALL your counters to: " + text)) {
        // Only the register changes here; the list lines keep the counts they showed.
        ResetAllCounters(m_data, value);
        m_save->hide();
    }
}

void TCtrForm::b_CloseClick()
{
    close();
}
