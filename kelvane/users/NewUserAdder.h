#pragma once
// What the Add New User dialog does, without the window: the list of security profiles, the
// default record of a new account, and adding it to the board and to pl_usr.dat. After a
// successful addition the new account is TUserData's current user, ready for the User
// Properties dialog.

#include "wcsrv/UserRec.h"

#include <string>
#include <vector>

class Prompter;
class TUserData;
class WildcatServer;

class NewUserAdder
{
public:
    // The dialog's result: OK = added and made current; Abort = not added, a message was
    // shown; Cancel = the sysop cancelled. Stay = a message was shown, the dialog stays open.
    enum class Result { Stay, Ok, Abort, Cancel };

    static constexpr int NameMaxLength = static_cast<int>(TUserRec::wName) - 1;
    static constexpr int PasswordMaxLength = static_cast<int>(TUserRec::wPassword) - 1;
    static constexpr int SecurityMaxLength = static_cast<int>(TUserRec::wSecurityProfile) - 1;

    NewUserAdder(TUserData& data, WildcatServer& server, Prompter& prompter);

    // The names of the board's security profiles, in the board's order.
    std::vector<std::string> SecurityProfileNames() const;
    // A new account's record before the three entries are applied.
    TUserRec DefaultRecord() const;
    // "&Add" with the three entries (Windows-1252 texts).
    Result nb_AddClick(const std::string& name, const std::string& security, const std::string& password);

private:
    TUserData& m_data;
    WildcatServer& m_server;
    Prompter& m_prompter;
};
