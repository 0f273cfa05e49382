/*
 * Builds the Progress dialog and keeps its cancel flag: the button and reject raise it, and
 * showing the window clears it. Byte counts larger than an int are shifted down to fit the bar.
 */
#include "kelvane/activity/ProgressForm.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

TProgressForm::TProgressForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProgressForm"));
    setWindowTitle(QStringLiteral("Progress"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setMinimumWidth(360);
    m_cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("b_Cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_cancel = true; });
}

void TProgressForm::showEvent(QShowEvent* event)
{
    m_cancel = false;
    QDialog::showEvent(event);
}

void TProgressForm::reject()
{
    m_cancel = true;
}

void TProgressForm::setRange(qint64 max)
{
    m_shift = 0;
    // Halves until the range fits an int, and setPosition applies the same shift to each value.
    // For example, a max of 2^32 needs shift 2, since 2^31 is still one above INT_MAX.
    while ((max >> m_shift) > INT_MAX)
        ++m_shift;
    m_bar->setRange(0, static_cast<int>(max >> m_shift));
}

void TProgressForm::setPosition(qint64 value)
{
    m_bar->setValue(static_cast<int>(value >> m_shift));
}
