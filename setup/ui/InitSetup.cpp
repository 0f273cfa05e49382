/*
 * Dialog for one directory page. It shows an optional notes file and the directory that will be
 * used. Change Directory opens TPick_Dir from the current m_directory and replaces it only when
 * that chooser is accepted. After exec, the caller reads directory() for the final choice.
 */
#include "setup/ui/InitSetup.h"

#include "common/TextFile.h"
#include "setup/RichText.h"
#include "setup/ui/PickDir.h"
#include "setup/ui/QtTexts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TInitSetup::TInitSetup(const DirectoryPageArgs& args, const std::string& directory, const TDebugLog* debug,
                       QWidget* parent)
    : QDialog(parent), m_directory(directory), m_panel(new QLabel(this)), m_debug(debug)
{
    setObjectName("TInitSetup");
    setWindowTitle(tr("Directory Setup"));
    auto* notesLabel = new QLabel(tr("Installation Notes for this directory:"), this);
    notesLabel->setObjectName("lb_Notes");
    auto* notes = new QTextEdit(this);
    notes->setObjectName("re_Notes");
    notes->setReadOnly(true);
    std::string bytes;
    // An empty notesFile skips reading, so the notes editor stays empty.
    if (!args.notesFile.empty())
        ReadWholeFile(args.notesFile, bytes);
    notes->setPlainText(qText(DisplayText(bytes)));
    notesLabel->setBuddy(notes);

    auto* dirLabel = new QLabel(tr("Setup will install components in the following directory:"), this);
    dirLabel->setObjectName("lb_Directory");
    m_panel->setObjectName("pn_Directory");
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The path can be selected and copied but not edited; it changes only through the chooser.
    m_panel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_panel->setText(qText(m_directory));
    m_panel->setMinimumHeight(28);
    dirLabel->setBuddy(m_panel);

    auto* cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName("bt_Cancel");
    auto* change = new QPushButton(tr("Change &Directory"), this);
    change->setObjectName("bt_ChangeDir");
    // The confirm button's text comes from the page arguments, and it is the default button, so
    // Enter confirms.
    auto* confirm = new QPushButton(qText(args.confirmText), this);
    confirm->setObjectName("bt_Next");
    confirm->setDefault(true);
    // Rejecting keeps any directory picked before; directory() alone does not tell an accepted
    // page from a rejected one.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(change, &QPushButton::clicked, this, &TInitSetup::bt_ChangeDirClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(change);
    buttons->addWidget(confirm);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notesLabel);
    layout->addWidget(notes, 1);
    layout->addWidget(dirLabel);
    layout->addWidget(m_panel);
    layout->addLayout(buttons);
    resize(520, 360);
}

void TInitSetup::bt_ChangeDirClick()
{
    // The chooser starts from the last accepted choice, so repeated changes build on each other.
    // The debug log is passed on to it.
    TPick_Dir chooser(m_directory, m_debug, this);
    if (chooser.exec() == QDialog::Accepted) {
        // The panel is updated together with m_directory so that the two always match.
        m_directory = chooser.directory();
        m_panel->setText(qText(m_directory));
    }
}
