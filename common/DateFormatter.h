#pragma once
// The "system" short date and long time formats. Programs build one from the system locale
// (platform/), tests from fixed pictures. Pictures use d dd M MM yy yyyy h hh H HH m mm s ss
// AP ap t; anything in single quotes, and any other character, is copied.

#include "FileTime.h"

#include <string>

class DateFormatter
{
public:
    DateFormatter(std::string shortDatePicture, std::string longTimePicture);

    std::string shortDate(const CalendarTime& t) const;
    std::string longTime(const CalendarTime& t) const;

    const std::string& shortDatePicture() const { return m_date; }
    const std::string& longTimePicture() const { return m_time; }
    void setShortDatePicture(std::string picture) { m_date = std::move(picture); }

    static std::string format(const std::string& picture, const CalendarTime& t);

private:
    std::string m_date;
    std::string m_time;
};
