#pragma once
// The daily event reset kept in the settings of kelvane.ini (EventsResetToday, EventsResetDate):
// in the program's KelvaneSettings, which write them with every other key, and at once in the
// file itself, so that a restart never resets the events a second time on one day.

#include "kelvane/events/EventScheduler.h"

#include <string>

class KelvaneSettings;

class KelvaneIniResetStore : public EventResetStore
{
public:
    KelvaneIniResetStore(KelvaneSettings& settings, std::string iniFile);

    bool resetToday() const override;
    int32_t resetDate() const override;
    void storeReset(bool today, int32_t date) override;

private:
    KelvaneSettings& m_settings;
    std::string m_ini;
};
