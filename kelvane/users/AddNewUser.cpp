/*
 * Builds the fixed-size Add New User window and passes its three texts to NewUserAdder, which
 * decides the outcome. The security list is filled on the first show, not in the constructor. Add
 * converts the texts to Windows-1252, and the adder's Result either closes the dialog with a
 * matching code or leaves it open. F1 opens help only after setHelp has been called.
 */
#include "kelvane/users/AddNewUser.h"

#include "kelvane/users/NewUserAdder.h"
#include "platform/QtText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// The window flags give only a title and a close button; the size is fixed once the layout is
// filled.
TAddNewUser::TAddNewUser(NewUserAdder& adder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_adder(adder)
{
    setObjectName("TAddNewUser");
    setWindowTitle("Add New User");
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->setVerticalSpacing(4);

    m_name = new QLineEdit(this);
    m_name->setObjectName("e_NewUserName");
    // The length limits come from NewUserAdder, so a typed text always fits its field in the user
    // record.
    m_name->setMaxLength(NewUserAdder::NameMaxLength);
    m_name->setAccessibleName("Enter New User's Name:");
    // About 36 average characters wide, so a name near the maximum stays readable.
    m_name->setMinimumWidth(m_name->fontMetrics().averageCharWidth() * 36);
    m_security = new QComboBox(this);
    m_security->setObjectName("cb_PrimarySec");
    // Editable, so a profile can be typed as well as picked; NoInsert keeps typed text out of the
    // list.
    m_security->setEditable(true);
    m_security->setInsertPolicy(QComboBox::NoInsert);
    m_security->lineEdit()->setMaxLength(NewUserAdder::SecurityMaxLength);
    m_security->setAccessibleName("Primary Security:");
    m_password = new QLineEdit(this);
    m_password->setObjectName("e_Password");
    m_password->setMaxLength(NewUserAdder::PasswordMaxLength);
    m_password->setAccessibleName("Password:");

    // Each caption's & marks its mnemonic, for example Alt+P for the password.
    const struct
    {
        const char* caption;
        QWidget* box;
    } rows[] = {
        {"Enter New User's &Name:", m_name}, {"Primary &Security:", m_security}, {"&Password:", m_password}};
    for (const auto& r : rows) {
        auto* label = new QLabel(r.caption, this);
        // The buddy makes the label's mnemonic move focus to its box.
        label->setBuddy(r.box);
        form->addRow(label, r.box);
    }
    layout->addLayout(form);
    layout->addSpacing(8);

    auto* buttons = new QHBoxLayout;
    m_add = new QPushButton("&Add", this);
    m_add->setObjectName("nb_Add");
    m_cancel = new QPushButton("&Cancel", this);
    m_cancel->setObjectName("nb_Cancel");
    // With autoDefault off on both buttons and Add as the default, Enter triggers Add even while
    // Cancel has focus.
    m_add->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    m_add->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(m_add);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, &TAddNewUser::nb_AddClick);
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(Cancel); });

    // The size is fixed from the filled layout; the window is then centred in the primary screen's
    // free area, when there is a screen.
    setFixedSize(sizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TAddNewUser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so showing the dialog again keeps the list and the
    // typed texts.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TAddNewUser::keyPressEvent(QKeyEvent* event)
{
    // Without a help callback, F1 goes to QDialog like every other key, which also leaves Escape
    // to cancel.
    if (event->key() == Qt::Key_F1 && m_showHelp) {
        m_showHelp(HelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAddNewUser::FormShow()
{
    m_security->clear();
    for (const std::string& name : m_adder.SecurityProfileNames())
        m_security->addItem(FromCp1252(name));
    // Index -1 and empty edit text leave no profile preselected, so the sysop has to choose or
    // type one.
    m_security->setCurrentIndex(-1);
    m_security->setEditText(QString());
    m_name->setFocus();
}

void TAddNewUser::nb_AddClick()
{
    // Stay leaves the dialog open with all three texts kept, so the sysop can correct them and
    // press Add again.
    switch (m_adder.nb_AddClick(ToCp1252(m_name->text()), ToCp1252(m_security->currentText()),
                                ToCp1252(m_password->text()))) {
    case NewUserAdder::Result::Ok:
        done(Ok);
        break;
    case NewUserAdder::Result::Abort:
        done(Abort);
        break;
    case NewUserAdder::Result::Cancel:
        done(Cancel);
        break;
    case NewUserAdder::Result::Stay:
        break;
    }
}
