/*
 * Keeps the event scheduler's daily reset mark in two places. resetToday and resetDate answer from
 * the shared KelvaneSettings, and storeReset updates those two fields and then writes both keys
 * straight to the ini file.
 */
#include "kelvane/events/IniResetStore.h"

#include "common/Profile.h"
#include "common/Text.h"
#include "kelvane/monitor/KelvaneSettings.h"

KelvaneIniResetStore::KelvaneIniResetStore(KelvaneSettings& settings, std::string iniFile)
    : m_settings(settings), m_ini(std::move(iniFile))
{
}

bool KelvaneIniResetStore::resetToday() const
{
    return m_settings.eventsResetToday;
}

int32_t KelvaneIniResetStore::resetDate() const
{
    return m_settings.eventsResetDate;
}

void KelvaneIniResetStore::storeReset(bool today, int32_t date)
{
    m_settings.eventsResetToday = today;
    m_settings.eventsResetDate = date;
    using namespace KelvaneIni;
    // The switch is written as "1" or "0"; the date is written as its decimal text.
    WriteProfileString(m_ini, EventsResetToday.section, EventsResetToday.name, today ? "1" : "0");
    WriteProfileString(m_ini, EventsResetDate.section, EventsResetDate.name, IntText(date));
}
