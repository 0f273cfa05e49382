/*
 * Resolves Kelvane's home and sends a sysop page. It checks the arguments, connects to the running
 * instance, writes the reason file, then posts the page message.
 */
#include "kelvane/panel/PageOnBus.h"

#include "kelvane/panel/RaisePage.h"
#include "platform/InstanceBus.h"

#include <cstdlib>

std::string KelvaneHomeFor(const std::string& option)
{
    // A given option takes priority over KELVANE_HOME.
    if (!option.empty())
        return option;
    const char* env = std::getenv("KELVANE_HOME");
    return env ? std::string(env) : std::string();
}

PageOutcome PageSysop(const std::string& kelvaneHome, int node, const std::string& reason, std::string* error)
{
    // The message is stored only when the caller passed an error pointer.
    const auto fail = [error](PageOutcome outcome, std::string text) {
        if (error)
            *error = std::move(text);
        return outcome;
    };
    if (kelvaneHome.empty())
        return fail(PageOutcome::Refused, "no Kelvane home: give --kelvane-home DIR or set KELVANE_HOME");
    if (node <= 0)
        return fail(PageOutcome::Refused, "the node must be a number above 0");
    // Connecting before writing means no reason file is left behind when nothing listens. Writing
    // before posting means the file is already in place when Kelvane receives the page.
    InstanceBusClient client;
    QString busError;
    if (!client.connectToRunning(&busError))
        return fail(PageOutcome::NotListening, busError.toStdString());
    if (!WritePageReason(kelvaneHome, node, reason))
        return fail(PageOutcome::NotWritten, "cannot write the page reason into " + kelvaneHome + "/data/");
    // The node travels as the message's word, which NotifyWiring::busMessage reads back as the
    // node.
    if (!client.post(QString::fromLatin1(InstanceBus::PageSysop), node, 0, &busError))
        return fail(PageOutcome::NotListening, busError.toStdString());
    return PageOutcome::Paged;
}

bool PageSysopOnBus(const std::string& kelvaneHome, int node, const std::string& reason, std::string* error)
{
    return PageSysop(kelvaneHome, node, reason, error) == PageOutcome::Paged;
}
