/*
 * Removes the new-user mark and its blank from a caller-list entry.
 */
#include "kelvane/panel/NewUserMark.h"

std::string StripNewUserMark(std::string_view entry, bool highlightOn, std::string_view mark)
{
    if (!highlightOn || mark.empty())
        return std::string(entry);
    // With mark "*", the entry "* Ann" gives "Ann", but "*Ann" stays as it is.
    if (entry.size() > mark.size() && entry.substr(0, mark.size()) == mark && entry[mark.size()] == ' ')
        return std::string(entry.substr(mark.size() + 1));
    return std::string(entry);
}
