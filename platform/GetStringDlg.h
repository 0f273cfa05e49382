#pragma once
// TGetStringDlg: the modal one-line entry box, measured in dialog units (one horizontal unit =
// the average width of the letters A-Z and a-z over 4, one vertical unit = an eighth of the
// character height). Client area 180 x 63 units, fixed border, centred on the screen.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TGetStringDlg : public QDialog
{
    Q_OBJECT
public:
    // passwordChar '\0' = no mask.
    TGetStringDlg(const QString& caption, const QString& prompt, const QString& value, QChar passwordChar,
                  int maxLength, QWidget* parent = nullptr);

    QString text() const;

private:
    QLabel* m_prompt;
    QLineEdit* m_edit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
