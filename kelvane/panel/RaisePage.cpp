#include "kelvane/panel/RaisePage.h"

#include "common/Paths.h"
#include "common/Text.h"
#include "common/TextFile.h"

bool WritePageReason(const std::string& kelvaneHome, int node, const std::string& reason)
{
    if (node <= 0)
        return false;
    const std::string dataDir = WithTrailingBackslash(kelvaneHome) + "data/";
    if (!ForcePath(dataDir))
        return false;
    return WriteTextLines(dataDir + "pagemsg." + IntText(node), {reason});
}

bool RaisePage(const std::string& kelvaneHome, int node, const std::string& reason, const BusSender& send)
{
    if (!WritePageReason(kelvaneHome, node, reason))
        return false;
    return send && send("KV_PAGE_SYSOP", node, 0);
}
