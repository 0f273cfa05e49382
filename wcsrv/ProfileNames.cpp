/*
 * Builds a name list by asking the board for a count, then fetching each index from 0 to count-1
 * through a member-function pointer. The name of each fetch that succeeds is kept.
 */
#include "wcsrv/ProfileNames.h"

#include "wcsrv/WildcatServer.h"

namespace {

std::vector<std::string> Names(int32_t count, bool (WildcatServer::*get)(int32_t, TSecurityProfile&),
                               WildcatServer& server)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) {
        TSecurityProfile profile;
        // A failed index is dropped, so a name's position in the result can differ from its board
        // index.
        if ((server.*get)(i, profile))
            names.push_back(profile.Name());
    }
    return names;
}

} // namespace

std::vector<std::string> SecurityProfileNames(WildcatServer& server)
{
    return Names(server.GetSecurityProfileCount(), &WildcatServer::GetSecurityProfileByIndex, server);
}

std::vector<std::string> AccessProfileNames(WildcatServer& server)
{
    return Names(server.GetAccessProfileCount(), &WildcatServer::GetAccessProfileName, server);
}
