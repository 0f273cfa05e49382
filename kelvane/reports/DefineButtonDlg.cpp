/*
 * Builds the modal "Define Button Name" dialog: a bold prompt, a title edit and a hint edit, and
 * OK/Cancel. Each edit is preset with the button's current text and capped at the ReportDefinition
 * lengths. QtButtonNamer runs the dialog. It converts the caller's CP1252 strings to QString and
 * back, and it writes them back only when the sysop accepts.
 */
#include "kelvane/reports/DefineButtonDlg.h"

#include "platform/QtText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

// title and hint are the button's current texts, not the window title, which stays fixed at
// "Define Button Name".
TGetStringDlg::TGetStringDlg(const QString& title, const QString& hint, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GetStringDlg"));
    setWindowTitle(QStringLiteral("Define Button Name"));
    auto* column = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Name this report button to save field set."), this);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    column->addWidget(text);
    auto* form = new QFormLayout;
    // The preset text is cut to TitleLength and typing is capped at the same length, so the title
    // read back never exceeds it.
    m_title = new QLineEdit(title.left(int(ReportDefinition::TitleLength)), this);
    m_title->setObjectName(QStringLiteral("e_Title"));
    m_title->setMaxLength(int(ReportDefinition::TitleLength));
    m_hint = new QLineEdit(hint.left(int(ReportDefinition::HintLength)), this);
    m_hint->setObjectName(QStringLiteral("e_Hint"));
    m_hint->setMaxLength(int(ReportDefinition::HintLength));
    m_hint->setMinimumWidth(320);
    // The ampersand makes T an Alt shortcut. setBuddy sends that shortcut's focus to the title
    // edit.
    auto* titleLabel = new QLabel(QStringLiteral("Button &Title:"), this);
    titleLabel->setBuddy(m_title);
    auto* hintLabel = new QLabel(QStringLiteral("Button &Hint:"), this);
    hintLabel->setBuddy(m_hint);
    form->addRow(titleLabel, m_title);
    form->addRow(hintLabel, m_hint);
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bt_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bt_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    // The whole preset title is selected, so typing replaces it rather than appending to it.
    m_title->selectAll();
}

QString TGetStringDlg::title() const
{
    return m_title->text();
}

QString TGetStringDlg::hint() const
{
    return m_hint->text();
}

} // namespace reports

bool QtButtonNamer::defineButton(std::string& title, std::string& hint)
{
    // m_parent may be null. Qt then shows the dialog as a top-level window.
    reports::TGetStringDlg dlg(FromCp1252(title), FromCp1252(hint), m_parent);
    // On Cancel or a closed window, title and hint keep their old values and false is returned.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    title = ToCp1252(dlg.title());
    hint = ToCp1252(dlg.hint());
    return true;
}
