#pragma once
// The names of the board's security and access profiles, in the board's order; an index the
// board cannot give is skipped.

#include <string>
#include <vector>

class WildcatServer;

std::vector<std::string> SecurityProfileNames(WildcatServer& server);
std::vector<std::string> AccessProfileNames(WildcatServer& server);
