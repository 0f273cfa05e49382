// Linked into every test program: gives the tests the source and program directories and the
// offscreen window system, whether they run under ctest or by hand.

#include <cstdlib>

namespace {

const bool kEnvironmentSet = [] {
    ::setenv("KV_SOURCE_DIR", KV_TEST_SOURCE_DIR, 0);
    ::setenv("KV_BIN_DIR", KV_TEST_BIN_DIR, 0);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return true;
}();

} // namespace
