/*
 * Forwards each event operation to one WarnedRecords over events.dat, built with the data
 * directory, temp name, record size, prompter and four warning texts; record contents pass through
 * as raw bytes.
 */
#include "kelvane/events/EventData.h"

TEventData::TEventData(const std::string& dataDir, Prompter& prompter)
    : m_file(dataDir, FileName, TempName, TEventRec::Size, prompter,
             {"Error Adding Event Record!", "Error Deleting Event Record!", "Error Getting Event Record!",
              "Error Updating Event Record!", true})
{
}

int TEventData::EventCount()
{
    return m_file.count();
}

bool TEventData::AddEvent(TEventRec& record)
{
    return m_file.add(record.data());
}

bool TEventData::DeleteEvent(int number)
{
    return m_file.remove(number);
}

bool TEventData::GetEvent(int number, TEventRec& record)
{
    return m_file.get(number, record.data());
}

bool TEventData::UpdateEvent(const TEventRec& record)
{
    return m_file.update(record.data());
}
