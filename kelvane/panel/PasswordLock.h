#pragma once
// The password lock: five switches from the sysop's extra record choose which commands ask
// for the lock password (the setup value wcInfo, descrambled) before they run.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class Prompter;

// The commands the lock guards.
enum class LockedCommand {
    KelvaneSetup,   // "&Kelvane Setup" (switch 1 alone)
    AppProperties,  // application-button "&Properties" (switch 1 alone)
    AddUser,        // "&Add User" (switches 1 and 2)
    ViewAllUsers,   // "&View All Users" to all users (switches 1 and 3)
    UserProperties, // user properties, but not from the node list (switches 1 and 4)
    Reports,        // "&Reports" (switches 1 and 5)
};

class PasswordLock
{
public:
    // password: reads the plain lock password when it is needed.
    PasswordLock(Prompter& prompter, std::function<std::string()> password);

    // The five switches in order: zTag, reserved1 .. reserved4 of the sysop's extra record;
    // any non-zero value is on.
    void SetSwitches(const std::array<int32_t, 5>& values);
    void ClearSwitches();
    bool Switch(int n) const;

    // True when the command needs the password under the current switches.
    bool Guards(LockedCommand command) const;
    // True when the command may run: not guarded, or the right password was entered.
    bool Allow(LockedCommand command);
    // The prompt itself: "Password Protected", "Enter Password", echo "*". Cancel refuses in
    // silence; a wrong password shows "Incorrect password!".
    bool AskPassword();

private:
    Prompter& m_prompter;
    std::function<std::string()> m_password;
    std::array<bool, 5> m_switches{};
};
