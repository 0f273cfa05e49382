/*
 * Draws a fixed-width progress bar. setProgress and clear store the counts and repaint at once;
 * paintEvent fills the background, then the blue part and a centred percentage only while the
 * total is above zero.
 */
#include "kelvane/monitor/ProgressPanel.h"

#include <QPainter>

#include <cmath>

ProgressPanel::ProgressPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProgressPanel"));
    setFixedWidth(50);
}

// Done is clamped to total, so any excess fills the whole width. For width 50, done 1 and total 3
// the bar is 50/3 = 16.67 pixels, rounded to 17.
int ProgressPanel::FilledWidth(int width, int done, int total)
{
    if (total <= 0 || done <= 0)
        return 0;
    const double w = static_cast<double>(width) * std::min(done, total) / total;
    return static_cast<int>(std::lround(w));
}

int ProgressPanel::filledWidth() const
{
    return FilledWidth(width(), m_done, m_total);
}

void ProgressPanel::setProgress(int done, int total)
{
    m_done = done;
    m_total = total;
    repaint();
}

void ProgressPanel::clear()
{
    m_done = 0;
    m_total = 0;
    repaint();
}

void ProgressPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!active())
        return;
    p.fillRect(QRect(0, 0, filledWidth(), height()), QColor(0, 0, 255));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1%").arg(m_done * 100 / m_total));
}
