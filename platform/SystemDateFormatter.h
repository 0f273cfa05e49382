#pragma once
// The system's short date and long time formats, taken from QLocale::system().

#include "common/DateFormatter.h"

DateFormatter SystemDateFormatter();
