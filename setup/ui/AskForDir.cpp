/*
 * Modal dialog that asks what to do about a missing directory, using three buttons. Each button
 * stores its own AskForDirAnswer and closes the dialog. ask fills in the question, runs the dialog
 * and returns the stored answer rather than exec's result code.
 */
#include "setup/ui/AskForDir.h"

#include "setup/ui/QtTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAskForDir::TAskForDir(QWidget* parent) : QDialog(parent), m_label(new QLabel(this))
{
    setObjectName("TAskForDir");
    setWindowTitle(tr("Create Directory?"));
    m_label->setObjectName("lb_Question");
    m_label->setWordWrap(true);
    auto* create = new QPushButton(tr("&Create"), this);
    create->setObjectName("bt_Create");
    create->setDefault(true);
    auto* skip = new QPushButton(tr("&Skip"), this);
    skip->setObjectName("bt_Skip");
    auto* choose = new QPushButton(tr("Choose Another &Directory"), this);
    choose->setObjectName("bt_ChooseDir");
    // Each button gets a slot holding its own answer. The result code is the enum value plus one,
    // so no button ends with 0, which QDialog uses for Rejected when the window is closed by
    // Escape or the title bar.
    auto answerWith = [this](AskForDirAnswer a) {
        return [this, a] {
            m_answer = a;
            done(static_cast<int>(a) + 1);
        };
    };
    connect(create, &QPushButton::clicked, this, answerWith(AskForDirAnswer::Create));
    connect(skip, &QPushButton::clicked, this, answerWith(AskForDirAnswer::Skip));
    connect(choose, &QPushButton::clicked, this, answerWith(AskForDirAnswer::ChooseAnother));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(create);
    buttons->addWidget(skip);
    buttons->addWidget(choose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label, 1);
    layout->addLayout(buttons);
    resize(460, 150);
}

AskForDirAnswer TAskForDir::ask(const std::string& directory)
{
    m_label->setText(qText("Setup has components that need be installed in \r" + directory));
    // Resetting before every exec makes a window closed without a button report ChooseAnother,
    // even after an earlier ask got a different answer.
    m_answer = AskForDirAnswer::ChooseAnother;
    exec();
    return m_answer;
}
