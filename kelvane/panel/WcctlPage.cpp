/*
 * Runs the "wcctl page" command. It splits the words after "page" into the --kelvane-home option
 * and the positional words, and checks that there is a node and a reason. It then resolves
 * Kelvane's home and hands the page to PageSysop. Each PageOutcome becomes an exit code and a line
 * on out or err.
 */
#include "kelvane/panel/WcctlPage.h"

#include "common/Text.h"
#include "kelvane/panel/PageOnBus.h"

#include <ostream>

const char* const WcctlPageHelp =
    "usage: wcctl page N \"REASON\" [--kelvane-home DIR]\n"
    "  A caller on node N pages the sysop: the reason is written to pagemsg.N in Kelvane's\n"
    "  data directory (DIR/data/, DIR from --kelvane-home or KELVANE_HOME) and the running\n"
    "  Kelvane is told with KV_PAGE_SYSOP. When no Kelvane of this user listens, nothing is\n"
    "  written and the exit code is 2.\n";

namespace {
const char* const UsageLine = "(usage: wcctl page N \"REASON\" [--kelvane-home DIR])";
}

int RunWcctlPage(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> words;
    std::string homeOption;
    // "--help" or "-h" anywhere on the line prints the help and returns 0, even when other words
    // are wrong. Every word that is not the option or its value becomes a positional word.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << WcctlPageHelp;
            return 0;
        }
        // The directory comes either from the next word or from after "--kelvane-home=", whose 15
        // characters are cut off. For example, "--kelvane-home=/srv/kv" gives "/srv/kv".
        if (a == "--kelvane-home") {
            if (i + 1 >= args.size()) {
                err << "wcctl: --kelvane-home needs a directory " << UsageLine << "\n";
                return 2;
            }
            homeOption = args[++i];
        } else if (a.rfind("--kelvane-home=", 0) == 0)
            homeOption = a.substr(15);
        else
            words.push_back(a);
    }
    int32_t node = 0;
    // Exactly two positional words are needed, so a reason with blanks must arrive as one quoted
    // word. For example, page 3 hello world gives three words and exits with 2.
    if (words.size() != 2 || !ParseDigits(words[0], node) || node < 1 || node > 80) {
        err << "wcctl: page needs a node from 1 to 80 and a reason " << UsageLine << "\n";
        return 2;
    }
    // An empty result means that neither the option nor the environment gave a home.
    const std::string home = KelvaneHomeFor(homeOption);
    if (home.empty()) {
        err << "wcctl: no Kelvane home: give --kelvane-home DIR or set KELVANE_HOME\n";
        return 2;
    }
    std::string error;
    // Paged falls through to the confirmation line. A reason file that could not be written exits
    // with 1, and a refused or unheard page exits with 2.
    switch (PageSysop(home, node, words[1], &error)) {
    case PageOutcome::Paged:
        break;
    case PageOutcome::NotWritten:
        err << "wcctl: " << error << "\n";
        return 1;
    case PageOutcome::Refused:
    case PageOutcome::NotListening:
        err << "wcctl: not paged: " << error << "\n";
        return 2;
    }
    out << "paged the sysop from node " << node << ": " << words[1] << "\n";
    return 0;
}
