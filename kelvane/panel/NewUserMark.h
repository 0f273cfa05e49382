#pragma once
// The new-user mark of the caller list: an entry of a user with the new-user profile is
// listed as the mark, one blank and the name.

#include <string>
#include <string_view>

// The name of a list entry. Only when highlighting is on and the entry begins with the mark
// followed by one blank is that prefix dropped; a name that merely contains the mark's
// letters keeps them.
std::string StripNewUserMark(std::string_view entry, bool highlightOn, std::string_view mark);
