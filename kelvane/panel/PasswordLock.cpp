#include "kelvane/panel/PasswordLock.h"

#include "common/Text.h"
#include "platform/Prompter.h"

#include <utility>

PasswordLock::PasswordLock(Prompter& prompter, std::function<std::string()> password)
    : m_prompter(prompter), m_password(std::move(password))
{
}

void PasswordLock::SetSwitches(const std::array<int32_t, 5>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        m_switches[i] = values[i] != 0;
}

void PasswordLock::ClearSwitches()
{
    m_switches.fill(false);
}

bool PasswordLock::Switch(int n) const
{
    return n >= 1 && n <= 5 && m_switches[static_cast<std::size_t>(n - 1)];
}

bool PasswordLock::Guards(LockedCommand command) const
{
    if (!Switch(1))
        return false;
    switch (command) {
    case LockedCommand::KelvaneSetup:
    case LockedCommand::AppProperties:
        return true;
    case LockedCommand::AddUser:
        return Switch(2);
    case LockedCommand::ViewAllUsers:
        return Switch(3);
    case LockedCommand::UserProperties:
        return Switch(4);
    case LockedCommand::Reports:
        return Switch(5);
    }
    return false;
}

bool PasswordLock::Allow(LockedCommand command)
{
    return !Guards(command) || AskPassword();
}

bool PasswordLock::AskPassword()
{
    std::string entered;
    if (!m_prompter.promptForText("Password Protected", "Enter Password", entered, '*', 255))
        return false;
    if (SameText(entered, m_password ? m_password() : std::string()))
        return true;
    m_prompter.showInfo("Incorrect password!");
    return false;
}
