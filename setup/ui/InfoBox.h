#pragma once
// TInfoBox: the application's information or licence text, to accept before installing.

#include "setup/SetupUi.h"

#include <QDialog>

class QPushButton;
class QTextEdit;

class TInfoBox : public QDialog
{
    Q_OBJECT
public:
    TInfoBox(const InfoWindowArgs& args, QWidget* parent = nullptr);

    QTextEdit* text() const { return m_text; }

private slots:
    void bt_PrintClick();

private:
    QTextEdit* m_text;
    QString m_printTitle;
};
