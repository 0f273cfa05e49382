#pragma once
// wcctl, the tool that makes and drives a board. The commands run in-process through RunWcctl,
// so tests can call them without the binary; wcctl's main() only hands over its arguments.
//
//   wcctl [--board DIR] init DIR [--users N] [--nodes N] [--sysop NAME] [--bbs NAME]
//   wcctl [--board DIR] node N logon NAME [--speed TEXT] [--nav] [--local] [--sign-on SECONDS]
//   wcctl [--board DIR] node N activity TEXT | logoff | refuse | down | up | show
//   wcctl [--board DIR] mail TO --from NAME --subject TEXT [--conference C]
//   wcctl [--board DIR] users list | show NAME | add NAME --profile P --password W
//   wcctl [--board DIR] simulate [--nodes N] [--pace SECONDS] [--for SECONDS] [--seed N] [--quiet]
//
// The board is the one in --board DIR, else in WCSERVER, else in $HOME/wc5/. Texts on the
// command line and on the output are UTF-8; the board keeps Windows-1252.

#include <iosfwd>
#include <string>
#include <vector>

// Exit codes.
enum WcctlExit {
    WcctlOk = 0,
    WcctlBoardFailed = 1, // the board could not be read or written
    WcctlRefused = 2,     // a wrong command line, a missing board, an unknown user, a bad node ...
};

extern const char* const WcctlVersion;

// Runs one command; args without the program name. Errors are one line on err.
int RunWcctl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
