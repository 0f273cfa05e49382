/*
 * Builds the Replace File? dialog. Two read-only groups show the existing file's and the new
 * file's name, date and time, above Yes and No buttons that accept and reject. Object names are
 * composed from a prefix and a field, for example gb_Old and e_NewTime.
 */
#include "setup/ui/Replace.h"

#include "setup/ui/QtTexts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QGroupBox* fileGroup(QWidget* parent, const QString& title, const QString& prefix, const std::string& name,
                     const std::string& date, const std::string& time)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName("gb_" + prefix);
    auto* form = new QFormLayout(group);
    // Each row's value refers to the caller's string; the array lives only for the loop below, so
    // no text is copied.
    const struct
    {
        const char* label;
        const char* field;
        const std::string& value;
    } rows[] = {{"FileName:", "Name", name}, {"Date:", "Date", date}, {"Time:", "Time", time}};
    for (const auto& row : rows) {
        auto* edit = new QLineEdit(qText(row.value), group);
        // With prefix Old and field Date this gives e_OldDate.
        edit->setObjectName("e_" + prefix + row.field);
        edit->setReadOnly(true);
        auto* label = new QLabel(QString::fromLatin1(row.label), group);
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
    return group;
}
} // namespace

TReplace::TReplace(const ReplaceFields& f, QWidget* parent) : QDialog(parent), m_yes(nullptr)
{
    setObjectName("TReplace");
    setWindowTitle(tr("Replace File?"));
    auto* yes = new QPushButton(tr("&Yes"), this);
    yes->setObjectName("bt_Yes");
    yes->setDefault(true);
    auto* no = new QPushButton(tr("&No"), this);
    no->setObjectName("bt_No");
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileGroup(this, tr("Replace Existing File"), "Old", f.oldName, f.oldDate, f.oldTime));
    layout->addWidget(fileGroup(this, tr("With This File"), "New", f.newName, f.newDate, f.newTime));
    layout->addLayout(buttons);
    resize(480, 300);
    // Stored last; showEvent needs it set before the dialog is shown.
    m_yes = yes;
}

void TReplace::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus goes to Yes after the base handling, each time the dialog is shown, so the keyboard
    // answers Yes unless the user moves.
    m_yes->setFocus();
}
