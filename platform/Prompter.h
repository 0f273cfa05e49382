#pragma once
// Message boxes and the one-line entry box. The programs use a Qt implementation; tests
// script the answers. Texts are UTF-8; a carriage return in a text is a line break.

#include <string>

class Prompter
{
public:
    virtual ~Prompter() = default;
    virtual void showWarning(const std::string& text) = 0;
    virtual void showInfo(const std::string& text) = 0;
    // True only on Yes.
    virtual bool askYesNo(const std::string& text) = 0;
    // OK = true and value holds the entry; cancel = false. passwordChar '\0' = no mask.
    // maxLength: characters the box accepts.
    virtual bool promptForText(const std::string& caption, const std::string& prompt, std::string& value,
                               char passwordChar, int maxLength = 255) = 0;
    // The exclamation beep.
    virtual void beep() = 0;
};
