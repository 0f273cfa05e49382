// wcctl: makes and drives a board (see Wcctl.h).

#include "wcsrv/Wcctl.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunWcctl(args, std::cout, std::cerr);
}
