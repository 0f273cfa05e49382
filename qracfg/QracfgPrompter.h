/*
 * Declares the Prompter for Qt: warnings, notices, yes/no questions, text input and a beep, all
 * shown over a parent widget that setParent can replace after construction.
 */
#pragma once
// Message boxes of QRACFG on Qt, titled with the program's title.

#include "platform/Prompter.h"

class QWidget;

class QracfgPrompter : public Prompter
{
public:
    explicit QracfgPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void showWarning(const std::string& text) override;
    void showInfo(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    bool promptForText(const std::string& caption, const std::string& prompt, std::string& value,
                       char passwordChar, int maxLength = 255) override;
    void beep() override;

private:
    QWidget* m_parent;
};
