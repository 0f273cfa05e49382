#pragma once
// The Alt+letter keys of the controls a window shows: each letter must lead to one control,
// or Qt only moves the focus between the controls that share it.

#include <QAbstractButton>
#include <QLabel>
#include <QTabBar>
#include <QWidget>

#include <map>
#include <string>

namespace kvtest {

inline QChar MnemonicOf(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

// Letters used by more than one visible control, with the texts that share them ("" when none).
inline std::string SharedMnemonics(QWidget& window)
{
    std::map<QChar, QStringList> users;
    const auto add = [&users](const QString& text) {
        const QChar c = MnemonicOf(text);
        if (!c.isNull())
            users[c].append(text);
    };
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && label->buddy())
            add(label->text());
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->isVisible())
            add(button->text());
    for (QTabBar* tabs : window.findChildren<QTabBar*>())
        for (int i = 0; i < tabs->count(); ++i)
            add(tabs->tabText(i));
    std::string shared;
    for (const auto& [c, texts] : users)
        if (texts.size() > 1)
            shared += texts.join(" / ").toStdString() + "; ";
    return shared;
}

} // namespace kvtest
