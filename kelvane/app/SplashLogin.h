#pragma once
// TSplashLogin: the borderless login window shown while Kelvane logs in to the board.

#include <QFrame>

class QLabel;

class TSplashLogin : public QFrame
{
    Q_OBJECT
public:
    explicit TSplashLogin(QWidget* parent = nullptr);

    QLabel* label1() const { return m_label1; }
    QLabel* label2() const { return m_label2; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QLabel* m_version;
    QLabel* m_label1;
    QLabel* m_label2;
};
