/*
 * Modal dialog that shows an information or licence file, passed through DisplayText, in a
 * read-only editor. The caption, headings, accept text and print title all come from
 * InfoWindowArgs. Accept accepts the dialog, Cancel rejects it, and Print prints the editor's
 * contents while leaving the dialog open.
 */
#include "setup/ui/InfoBox.h"

#include "common/TextFile.h"
#include "setup/RichText.h"
#include "setup/ui/QtTexts.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

TInfoBox::TInfoBox(const InfoWindowArgs& args, QWidget* parent)
    : QDialog(parent), m_text(new QTextEdit(this)), m_printTitle(qText(args.printTitle))
{
    setObjectName("TInfoBox");
    setWindowTitle(qText(args.caption));
    auto* heading = new QLabel(qText(args.heading), this);
    heading->setObjectName("lb_Heading");
    QFont big = heading->font();
    // The heading is six points larger than the default font, and bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    heading->setFont(big);
    auto* sub = new QLabel(qText(args.subHeading), this);
    sub->setObjectName("lb_SubHeading");
    QFont subFont = sub->font();
    subFont.setBold(true);
    sub->setFont(subFont);

    // The file is read whole as bytes, and DisplayText turns them into the text shown.
    std::string bytes;
    ReadWholeFile(args.file, bytes);
    m_text->setObjectName("re_Info");
    m_text->setReadOnly(true);
    m_text->setPlainText(qText(DisplayText(bytes)));
    // The sub-heading's mnemonic moves focus to the text.
    sub->setBuddy(m_text);

    auto* accept = new QPushButton(qText(args.confirmText), this);
    accept->setObjectName("bt_Accept");
    accept->setDefault(true);
    auto* print = new QPushButton(tr("&Print"), this);
    print->setObjectName("bt_Print");
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    cancel->setObjectName("bt_Cancel");
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(print, &QPushButton::clicked, this, &TInfoBox::bt_PrintClick);

    auto* buttons = new QHBoxLayout;
    // The stretch pushes the three buttons to the right edge.
    buttons->addStretch();
    buttons->addWidget(accept);
    buttons->addWidget(print);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(sub);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    resize(560, 440);
}

void TInfoBox::bt_PrintClick()
{
    // The printer is set up by the dialog, and printing happens only when the dialog is accepted;
    // cancelling prints nothing. The document name shown to the print system comes from the
    // package's print title.
    QPrinter printer;
    printer.setDocName(m_printTitle);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(tr("Print"));
    if (dialog.exec() == QDialog::Accepted)
        m_text->print(&printer);
}
