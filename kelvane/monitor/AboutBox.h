#pragma once
// TAboutBox: the version, the line "Offline Management Tools for Wildcat! 5" and the title
// "Kelvane" in two labels laid one over the other, ProductNameY and ProductNameB. As the
// mouse moves over the box, one turns black and the other yellow by the parity of the mouse's
// horizontal position.

#include <QDialog>

class QLabel;

class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(bool hints, QWidget* parent = nullptr);

    // ProductNameY is black at odd horizontal positions and yellow at even ones; B the reverse.
    static bool YellowLabelIsBlack(int x) { return x % 2 != 0; }
    void mouseMovedTo(int x);

    QLabel* productNameY() const { return m_y; }
    QLabel* productNameB() const { return m_b; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QLabel* m_y;
    QLabel* m_b;
};
