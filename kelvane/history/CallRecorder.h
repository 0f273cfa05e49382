#pragma once
// Writes each finished call of the node monitor to the call history (data/calls.csv) and tells
// whoever listens (the statistics window, the notifications) that a call was added. The main
// window and the console both put it behind MonitorHooks::CallFinished.

#include "kelvane/history/CallHistory.h"
#include "kelvane/monitor/MonitorServices.h"

#include <functional>
#include <string>
#include <vector>

class CallRecorder
{
public:
    using ErrorLog = std::function<void(const std::string&)>;
    using Listener = std::function<void(const CallRecord&)>;

    // dataDir with a trailing separator; errors go to the log (ERROR.LOG).
    CallRecorder(std::string dataDir, ErrorLog errorLog);

    std::string path() const { return m_path; }
    // The row of a finished call: the date and times of its stamps, the name in UTF-8, the
    // connection type as the last-caller files write it.
    static CallRecord MakeRecord(const FinishedCall& call);
    // Appends the call; a failure goes to the error log. Listeners hear of every call.
    bool Record(const FinishedCall& call);
    void addListener(Listener listener) { m_listeners.push_back(std::move(listener)); }

private:
    std::string m_path;
    ErrorLog m_errorLog;
    std::vector<Listener> m_listeners;
};
