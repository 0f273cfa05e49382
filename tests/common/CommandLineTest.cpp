/*
 * Checks TakeOption on an option given with a separate value, with "=value", with an empty "=",
 * with no value, and under near-miss names. The argc/argv overload must agree with the vector
 * overload on the result, value, missing flag and index in every case.
 */
#include "common/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CommandLine, TakesAnOptionWithItsValueInEitherForm)
{
    struct Case
    {
        std::vector<std::string> args;
        bool taken;
        bool missing;
        const char* value;
        // After a match, the index points at the last argument consumed: "--home /srv/kv" ends at
        // 1, "--home=/srv/kv" at 0.
        std::size_t last; // the index of the option's last argument
    } cases[] = {
        {{"--home", "/srv/kv"}, true, false, "/srv/kv", 1},
        {{"--home=/srv/kv"}, true, false, "/srv/kv", 0},
        {{"--home="}, true, false, "", 0},
        {{"--home"}, true, true, "", 0},
        {{"--homes", "x"}, false, false, "", 0},
        {{"--hom", "x"}, false, false, "", 0},
        {{"-home", "x"}, false, false, "", 0},
    };
    for (const Case& c : cases) {
        std::size_t i = 0;
        std::string value;
        bool missing = false;
        // The first argument is streamed so that a failure names its case.
        EXPECT_EQ(TakeOption(c.args, i, "--home", value, missing), c.taken) << c.args[0];
        EXPECT_EQ(missing, c.missing) << c.args[0];
        EXPECT_EQ(value, c.value) << c.args[0];
        EXPECT_EQ(i, c.last) << c.args[0];

        // The same through argc / argv.
        std::vector<char*> argv;
        // The pointers point into c.args, which outlives this pass; the const_cast only fits the
        // char* array the argv form takes.
        for (const std::string& a : c.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        int j = 0;
        std::string value2;
        bool missing2 = false;
        EXPECT_EQ(TakeOption(static_cast<int>(argv.size()), argv.data(), j, "--home", value2, missing2), c.taken);
        EXPECT_EQ(value2, value);
        EXPECT_EQ(missing2, missing);
        EXPECT_EQ(static_cast<std::size_t>(j), i);
    }
}
