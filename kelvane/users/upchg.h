#pragma once
// Tupchg, "NOTE!": the unsaved-changes question of the User Properties dialog. Its result is
// QDialogButtonBox's Yes ("Save Changes"), No ("Continue (No Save)") or Cancel ("Go Back",
// also when the window is closed or Escape is pressed).

#include "kelvane/users/SaveChangesPrompt.h"

#include <QDialog>

class QPushButton;

class Tupchg : public QDialog
{
    Q_OBJECT
public:
    enum Result { Yes = 6, No = 7, Cancel = 2 };

    explicit Tupchg(QWidget* parent = nullptr);

    QPushButton* saveButton() const { return m_save; }
    QPushButton* noSaveButton() const { return m_noSave; }
    QPushButton* goBackButton() const { return m_goBack; }

    // The answer of a finished dialog.
    static SaveChangesPrompt::Answer AnswerOf(int result);

    void reject() override;

private:
    QPushButton* m_save;
    QPushButton* m_noSave;
    QPushButton* m_goBack;
};

// The question as the program asks it: Tupchg, modal over the parent.
class QtSaveChangesPrompt : public SaveChangesPrompt
{
public:
    explicit QtSaveChangesPrompt(QWidget* parent) : m_parent(parent) {}
    Answer Ask() override;

private:
    QWidget* m_parent;
};
