#pragma once
// A Prompter for tests: answers come from queues the test fills, and every box shown is
// recorded. With an empty queue, askYesNo answers No and promptForText cancels.

#include "platform/Prompter.h"

#include <deque>
#include <string>
#include <vector>

class ScriptedPrompter : public Prompter
{
public:
    struct Shown
    {
        enum Kind { Warning, Info, Question, TextPrompt, Beep } kind;
        std::string text;    // the message, or the prompt of an entry box
        std::string caption; // entry boxes only
        char passwordChar = '\0';
        int maxLength = 0;
    };
    struct TextAnswer
    {
        bool ok;
        std::string value;
    };

    void queueYesNo(bool yes) { m_yesNo.push_back(yes); }
    void queueText(std::string value) { m_texts.push_back({true, std::move(value)}); }
    void queueCancel() { m_texts.push_back({false, {}}); }

    void showWarning(const std::string& text) override
    {
        m_shown.push_back({Shown::Warning, text, {}, '\0', 0});
    }
    void showInfo(const std::string& text) override { m_shown.push_back({Shown::Info, text, {}, '\0', 0}); }
    bool askYesNo(const std::string& text) override
    {
        m_shown.push_back({Shown::Question, text, {}, '\0', 0});
        if (m_yesNo.empty())
            return false;
        const bool yes = m_yesNo.front();
        m_yesNo.pop_front();
        return yes;
    }
    bool promptForText(const std::string& caption, const std::string& prompt, std::string& value,
                       char passwordChar, int maxLength = 255) override
    {
        m_shown.push_back({Shown::TextPrompt, prompt, caption, passwordChar, maxLength});
        if (m_texts.empty())
            return false;
        TextAnswer answer = m_texts.front();
        m_texts.pop_front();
        if (!answer.ok)
            return false;
        value = answer.value.substr(0, static_cast<std::size_t>(maxLength > 0 ? maxLength : 0));
        return true;
    }
    void beep() override { m_shown.push_back({Shown::Beep, {}, {}, '\0', 0}); }

    const std::vector<Shown>& shown() const { return m_shown; }
    // Texts of the boxes of one kind, in order.
    std::vector<std::string> texts(Shown::Kind kind) const
    {
        std::vector<std::string> out;
        for (const Shown& s : m_shown)
            if (s.kind == kind)
                out.push_back(s.text);
        return out;
    }
    std::vector<std::string> warnings() const { return texts(Shown::Warning); }
    std::vector<std::string> infos() const { return texts(Shown::Info); }
    void clear() { m_shown.clear(); }

private:
    std::deque<bool> m_yesNo;
    std::deque<TextAnswer> m_texts;
    std::vector<Shown> m_shown;
};
