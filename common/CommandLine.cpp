/*
 * Recognises one named option at argument i, given either as a vector of strings or as argc/argv.
 * The value comes from the same argument after '=' or from the next argument, and i is advanced
 * onto that argument.
 */
#include "common/CommandLine.h"

namespace {
// 0 when text is not the option, 1 for "--name" (the value follows), 2 for "--name=VALUE".
int Form(std::string_view text, std::string_view name)
{
    if (text == name)
        return 1;
    if (text.size() > name.size() && text.substr(0, name.size()) == name && text[name.size()] == '=')
        return 2;
    return 0;
}
} // namespace

bool TakeOption(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
                std::string& value, bool& missing)
{
    // With "--out" followed by "a.txt", i moves onto "a.txt" and value becomes "a.txt".
    // "--out=a.txt" leaves i alone and gives the same value. A trailing "--out" returns true with
    // missing set and value unchanged, so callers must check missing.
    switch (Form(args[i], name)) {
    case 1:
        if (i + 1 >= args.size()) {
            missing = true;
            return true;
        }
        value = args[++i];
        return true;
    case 2:
        value = args[i].substr(name.size() + 1);
        return true;
    default:
        return false;
    }
}

bool TakeOption(int argc, char** argv, int& i, std::string_view name, std::string& value, bool& missing)
{
    switch (Form(argv[i], name)) {
    case 1:
        if (i + 1 >= argc) {
            missing = true;
            return true;
        }
        value = argv[++i];
        return true;
    case 2:
        value = std::string(argv[i] + name.size() + 1);
        return true;
    default:
        return false;
    }
}
