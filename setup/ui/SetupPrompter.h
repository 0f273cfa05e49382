#pragma once
// setup's message boxes: warning, information and Yes/No question, each with the program's
// title "Setup".

#include "platform/Prompter.h"

class QWidget;

class SetupPrompter : public Prompter
{
public:
    explicit SetupPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void showWarning(const std::string& text) override;
    void showInfo(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    bool promptForText(const std::string& caption, const std::string& prompt, std::string& value,
                       char passwordChar, int maxLength = 255) override;
    void beep() override;

private:
    QWidget* m_parent;
};
