#include "kelvane/panel/PageOnBus.h"

#include "kelvane/panel/RaisePage.h"
#include "platform/InstanceBus.h"

#include <cstdlib>

std::string KelvaneHomeFor(const std::string& option)
{
    if (!option.empty())
        return option;
    const char* env = std::getenv("KELVANE_HOME");
    return env ? std::string(env) : std::string();
}

bool PageSysopOnBus(const std::string& kelvaneHome, int node, const std::string& reason, std::string* error)
{
    const auto fail = [error](std::string text) {
        if (error)
            *error = std::move(text);
        return false;
    };
    if (kelvaneHome.empty())
        return fail("no Kelvane home: give --kelvane-home DIR or set KELVANE_HOME");
    if (node <= 0)
        return fail("the node must be a number above 0");
    if (!WritePageReason(kelvaneHome, node, reason))
        return fail("cannot write the page reason into " + kelvaneHome + "/data/");
    QString busError;
    if (!InstanceBus::Send(InstanceBus::DefaultDirectory(), QString::fromLatin1(InstanceBus::PageSysop), node,
                           0, &busError))
        return fail("no Kelvane is listening: " + busError.toStdString());
    return true;
}
