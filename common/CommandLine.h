#pragma once
// Options of the programs' command lines: "--name VALUE" or "--name=VALUE".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// True when argument i is the option name; value is then its value and i its last argument.
// missing is set when the option is the last argument and has no value.
bool TakeOption(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
                std::string& value, bool& missing);
bool TakeOption(int argc, char** argv, int& i, std::string_view name, std::string& value, bool& missing);
