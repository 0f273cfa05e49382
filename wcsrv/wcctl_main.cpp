// wcctl: makes and drives a board (see Wcctl.h).

#include "wcsrv/Wcctl.h"

#ifdef KV_WCCTL_PAGE
#include "kelvane/panel/WcctlPage.h"
#endif

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
#ifdef KV_WCCTL_PAGE
    // "wcctl page N REASON": a caller pages the sysop of the running Kelvane.
    // The page command needs no board: a --board option before it is passed over.
    std::size_t first = 0;
    while (first + 1 < args.size() && args[first] == "--board")
        first += 2;
    if (first < args.size() && args[first] == "page")
        return RunWcctlPage(
            std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(first) + 1, args.end()),
            std::cout, std::cerr);
#endif
    return RunWcctl(args, std::cout, std::cerr);
}
