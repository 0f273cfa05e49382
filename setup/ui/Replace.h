#pragma once
// TReplace: asks before an existing file is replaced, showing both files' stamps.

#include "setup/DirectoryOps.h"

#include <QDialog>

class TReplace : public QDialog
{
    Q_OBJECT
public:
    TReplace(const ReplaceFields& fields, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    class QPushButton* m_yes;
};
