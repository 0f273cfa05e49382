#pragma once
// TAskForDir: offers to create a missing directory, to skip it or to choose another one.

#include "setup/SetupUi.h"

#include <QDialog>

class TAskForDir : public QDialog
{
    Q_OBJECT
public:
    explicit TAskForDir(QWidget* parent = nullptr);
    // Shows the window for a directory and returns the button's answer; closing the window
    // another way counts as "Choose Another &Directory".
    AskForDirAnswer ask(const std::string& directory);

private:
    class QLabel* m_label;
    AskForDirAnswer m_answer = AskForDirAnswer::ChooseAnother;
};
