/*
 * Asks whether changes to a user's data are saved, with a modal box of three buttons, and turns
 * the result into a SaveChangesPrompt answer. Tupchg ends with Yes, No or Cancel; AnswerOf maps
 * these to Save, NoSave and GoBack. QtSaveChangesPrompt::Ask builds a Tupchg over the active modal
 * window, or over its parent when none is open, and runs it.
 */
#include "kelvane/users/upchg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

Tupchg::Tupchg(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("Tupchg");
    setWindowTitle("NOTE!");
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(14);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QLabel("Changes were made on this User's data!", this);
    text->setObjectName("lbNote");
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    row->addWidget(text, 1);
    layout->addLayout(row);

    auto* buttons = new QHBoxLayout;
    m_save = new QPushButton("Save Changes", this);
    m_save->setObjectName("b_SaveChanges");
    m_noSave = new QPushButton("Continue (No Save)", this);
    m_noSave->setObjectName("b_NoSave");
    m_goBack = new QPushButton("Go Back", this);
    m_goBack->setObjectName("b_GoBack");
    // Save Changes is the default, so Enter saves.
    m_save->setDefault(true);
    buttons->addStretch(1);
    for (QPushButton* b : {m_save, m_noSave, m_goBack})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, [this] { done(Yes); });
    connect(m_noSave, &QPushButton::clicked, this, [this] { done(No); });
    connect(m_goBack, &QPushButton::clicked, this, [this] { done(Cancel); });
    // Fixed to the size hint once every widget is in the layout.
    setFixedSize(sizeHint());
}

void Tupchg::reject()
{
    // Escape and the window's close box: "Go Back".
    done(Cancel);
}

// Any result other than Yes or No, Cancel included, reads as GoBack, so an unexpected close never
// saves or discards.
SaveChangesPrompt::Answer Tupchg::AnswerOf(int result)
{
    switch (result) {
    case Yes:
        return SaveChangesPrompt::Answer::Save;
    case No:
        return SaveChangesPrompt::Answer::NoSave;
    default:
        return SaveChangesPrompt::Answer::GoBack;
    }
}

SaveChangesPrompt::Answer QtSaveChangesPrompt::Ask()
{
    // Over the dialog that asks (the User Properties dialog), else over the parent.
    QWidget* modal = QApplication::activeModalWidget();
    Tupchg prompt(modal ? modal : m_parent);
    return Tupchg::AnswerOf(prompt.exec());
}
