#include "setup/ui/MainForm.h"

#include "common/Paths.h"
#include "setup/ui/QtTexts.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

TForm1::TForm1(TSetupRun& run, QWidget* parent)
    : QWidget(parent), m_run(run), m_title(new QLabel(this)), m_version(new QLabel(this)),
      m_copyRight(new QLabel(this)), m_picture(new QLabel(this)), m_runTimer(new QTimer(this)),
      m_closeTimer(new QTimer(this))
{
    setObjectName("TForm1");
    setWindowTitle(tr("Install Trundle"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    // Navy background with white text for the whole window.
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    m_title->setObjectName("lb_Title");
    QFont titleFont = m_title->font();
    titleFont.setPointSize(28);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    m_title->setFont(titleFont);
    m_version->setObjectName("lb_Version");
    QFont small = m_version->font();
    small.setPointSize(small.pointSize() + 3);
    m_version->setFont(small);
    m_copyRight->setObjectName("lb_CopyRight");
    m_copyRight->setFont(small);
    m_picture->setObjectName("img_Picture");

    auto* text = new QVBoxLayout;
    text->addWidget(m_title);
    text->addWidget(m_version);
    text->addWidget(m_copyRight);
    text->addStretch();
    auto* layout = new QHBoxLayout(this);
    // The picture sits at the bottom right, and the text column takes the remaining width.
    layout->setContentsMargins(32, 24, 32, 24);
    layout->addLayout(text, 1);
    layout->addWidget(m_picture, 0, Qt::AlignBottom | Qt::AlignRight);

    m_runTimer->setObjectName("RunTimer");
    m_runTimer->setSingleShot(true);
    m_closeTimer->setObjectName("CloseTimer");
    m_closeTimer->setSingleShot(true);
    connect(m_runTimer, &QTimer::timeout, this, &TForm1::RunTimerTimer);
    connect(m_closeTimer, &QTimer::timeout, this, &TForm1::CloseTimerTimer);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event can arrive more than once, for example after the window is restored; m_shown
    // makes the run start only once.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TForm1::FormShow()
{
    // A start failure skips the texts and closes the window after a second, with its outcome
    // already recorded.
    if (!m_run.Start()) {
        m_outcome = m_run.StartFailure();
        m_closeTimer->start(1000);
        return;
    }
    m_title->setText(qText(m_run.TitleText()));
    m_version->setText(qText(m_run.VersionText()));
    m_copyRight->setText(qText(m_run.ini().CopyRight));
    // The picture's name is matched regardless of case inside the setup directory. A missing or
    // unreadable file leaves the picture label empty.
    const QPixmap picture(qText(FindFileNoCase(m_run.names().setupDir, "lins.bmp")));
    if (!picture.isNull())
        m_picture->setPixmap(picture);
    // The delay lets the window be drawn with its texts before the run's own dialogs appear.
    m_runTimer->start(1500);
}

void TForm1::RunTimerTimer()
{
    m_runTimer->stop();
    m_outcome = m_run.Run();
    // Closing the last window ends app.exec, after which main maps m_outcome to the exit status.
    close();
}

void TForm1::CloseTimerTimer()
{
    m_closeTimer->stop();
    close();
}
