/*
 * Passes each MonitorStore call straight through: last-caller reads and additions and extra-record
 * checks go to TUserData, and error messages go to Logs.
 */
#pragma once
// The node monitor's store on TUserData and the logs.

#include "kelvane/db/Logs.h"
#include "kelvane/db/UserData.h"
#include "kelvane/monitor/MonitorServices.h"

class UserDataStore : public MonitorStore
{
public:
    UserDataStore(TUserData& userData, const Logs& logs) : m_data(userData), m_logs(logs) {}

    bool ReadLastCaller(int index, int node, TLastCallerRec& record) override
    {
        return m_data.ReadLastCaller(index, node, record);
    }
    bool ExtraRecordExists(int32_t userId) override { return m_data.ExtraRecordExists(userId); }
    bool AddExtraRecord(int32_t userId) override { return m_data.AddExtraRecord(userId); }
    bool AddLastCaller(int node, const NodeSlot& slot) override { return m_data.AddLastCaller(node, slot); }
    void WriteErrorLog(const std::string& message) override { m_logs.WriteErrorLog(message); }

private:
    // Only references are held, so the TUserData and Logs given to the constructor must outlive
    // this store.
    TUserData& m_data;
    const Logs& m_logs;
};
