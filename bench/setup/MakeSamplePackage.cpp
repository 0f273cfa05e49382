// make_setup_package DIR [INSTALL_DIR]: writes the 200-file sample package for setup.
#include "SamplePackage.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "Usage: make_setup_package DIR [INSTALL_DIR]\n";
        return 2;
    }
    const bool ok = argc > 2 ? WriteSamplePackage(argv[1], argv[2]) : WriteSamplePackage(argv[1]);
    if (!ok)
        std::cerr << "make_setup_package: cannot write the package in " << argv[1] << '\n';
    return ok ? 0 : 1;
}
