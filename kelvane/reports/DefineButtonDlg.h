#pragma once
// "Define Button Name": the title (10 characters) and hint (100 characters) of a report
// button, asked when a report button is defined. QtButtonNamer shows it modally.

#include "kelvane/reports/ReportBuilder.h"

#include <QDialog>

class QLineEdit;

namespace reports {

class TGetStringDlg : public QDialog
{
    Q_OBJECT
public:
    TGetStringDlg(const QString& title, const QString& hint, QWidget* parent = nullptr);
    QString title() const;
    QString hint() const;

private:
    QLineEdit* m_title;
    QLineEdit* m_hint;
};

} // namespace reports

class QtButtonNamer : public ButtonNamer
{
public:
    explicit QtButtonNamer(QWidget* parent) : m_parent(parent) {}
    bool defineButton(std::string& title, std::string& hint) override;

private:
    QWidget* m_parent;
};
