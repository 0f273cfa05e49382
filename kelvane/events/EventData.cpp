#include "kelvane/events/EventData.h"

#include "common/Paths.h"
#include "platform/Prompter.h"

TEventData::TEventData(const std::string& dataDir, Prompter& prompter)
    : m_file(WithTrailingBackslash(dataDir) + FileName, WithTrailingBackslash(dataDir) + TempName,
             TEventRec::Size),
      m_prompter(prompter)
{
}

int TEventData::EventCount()
{
    std::string error;
    const int n = m_file.count(error);
    if (n < 0)
        m_prompter.showWarning(std::string(FileName) + ": " + error);
    return n;
}

bool TEventData::AddEvent(TEventRec& record)
{
    if (EventCount() < 0)
        return false;
    if (m_file.add(record.data()))
        return true;
    m_prompter.showWarning("Error Adding Event Record!");
    return false;
}

bool TEventData::DeleteEvent(int number)
{
    const int n = EventCount();
    if (n < 0)
        return false;
    if (n == 0)
        return true;
    if (m_file.remove(number))
        return true;
    m_prompter.showWarning("Error Deleting Event Record!");
    return false;
}

bool TEventData::GetEvent(int number, TEventRec& record)
{
    const int n = EventCount();
    if (n <= 0 || number < 1 || number > n)
        return false;
    if (m_file.read(number, record.data()))
        return true;
    m_prompter.showWarning("Error Getting Event Record!");
    return false;
}

bool TEventData::UpdateEvent(const TEventRec& record)
{
    const int n = EventCount();
    if (n <= 0)
        return false;
    if (m_file.update(record.data()))
        return true;
    m_prompter.showWarning("Error Updating Event Record!");
    return false;
}
