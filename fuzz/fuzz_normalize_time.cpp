// Logon time texts ("14:05", "2:05 PM", "12:30AM", anything a record may hold): NormalizeTime
// and the three search times made from it.

#include "fuzz/FuzzSupport.h"
#include "kelvane/activity/ActivitySearch.h"

using namespace kvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view text = AsText(data, size);
    const NormalizedTime t = NormalizeTime(text);
    Check(t.hour >= 0 && t.minute >= 0, "a negative hour or minute");
    const auto times = SearchTimes(t.hour, t.minute);
    Check(times.size() == 3 && times.front() == t.text, "the first search time is not the time");
    ActivityQuery::For("Some User", text);
    return 0;
}
