#pragma once
// TProgressForm: the "Progress" window of a search, with its bar and "&Cancel". The cancel
// flag is raised by the button and cleared when the window is shown.

#include <QDialog>

class QProgressBar;
class QPushButton;

class TProgressForm : public QDialog
{
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* parent = nullptr);

    bool cancelled() const { return m_cancel; }
    // The bar runs from 0 to max; values are scaled when max does not fit the bar.
    void setRange(qint64 max);
    void setPosition(qint64 value);
    QProgressBar* bar() const { return m_bar; }
    QPushButton* cancelButton() const { return m_cancelButton; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override; // Escape and the window's close button cancel too

private:
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_cancel = false;
    int m_shift = 0;
};
