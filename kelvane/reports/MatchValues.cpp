/*
 * Builds the list that the value box offers for a match field. The field label is looked up in the
 * field table, and its slot picks the source of the items. Sources are fixed lists, today's date,
 * user ids walked from the server, definition texts, conference numbers and profile names. The
 * list is then sorted and a default entry is selected by position. Slots 0 to 10 get no list, only
 * the value "0".
 */
#include "kelvane/reports/MatchValues.h"

#include "common/Text.h"
#include "kelvane/db/UserData.h"
#include "kelvane/reports/ReportFields.h"
#include "wcsrv/ProfileNames.h"
#include "wcsrv/WildcatServer.h"

namespace {

// Codes run from 0 to last inclusive, so last + 1 texts are added. For example, Protocol with last
// 9 gives ten texts.
void DefinitionTexts(const TUserData& data, const char* key, int last, std::vector<std::string>& items)
{
    for (int code = 0; code <= last; ++code)
        items.push_back(data.DefinitionText(key, code));
}

} // namespace

MatchValues BuildMatchValues(const TUserData& data, WildcatServer& server, const std::string& field,
                             const CalendarTime& today)
{
    MatchValues v;
    const TFieldEntry* entry = data.fieldByLabel(std::string(TrimBlanks(field)));
    if (!entry)
        return v;
    v.found = true;
    const int slot = entry->order;
    int select = 0;
    auto& items = v.items;
    // Here found is true but items stay empty and selected stays -1.
    if (slot <= 10) {
        v.valueText = "0";
        return v;
    }
    if (slot == 11) {
        items = {"Ansi", "wcNav"};
    } else if (slot == 12) {
        items = {"2400", "9600", "14400", "19200", "26400", "28800", "36600", "57600"};
        // select counts positions after SortLabels has sorted the list, not in the order written
        // here.
        select = 3;
    } else if (slot >= 13 && slot <= 15) {
        // The year is cut to two digits and padded on the left, so 4 July 2005 gives "7/4/05".
        items.push_back(IntText(today.month) + "/" + IntText(today.day) + "/" +
                        PadText(IntText(today.year % 100), '0', 2, "L"));
        v.dateList = true;
    } else if (slot == 23) {
        // The first call opens the cursor with GetFirstUser, and later calls use GetNextUser. The
        // walk stops after GetTotalUsers entries or at the first failed read.
        TUserRec user;
        int32_t cursor = -1;
        const int32_t total = server.GetTotalUsers();
        for (int32_t i = 0; i < total; ++i) {
            const bool ok =
                cursor == -1 ? server.GetFirstUser(0, user, cursor) : server.GetNextUser(0, user, cursor);
            if (!ok)
                break;
            items.push_back(IntText(user.Id()));
        }
    } else if (slot >= 24 && slot <= 31) {
        static const char* const keys[8] = {"Sex",      "Editor",      "HelpLevel",  "Protocol",
                                            "Terminal", "FileDisplay", "MsgDisplay", "PacketType"};
        static const int last[8] = {2, 2, 2, 9, 2, 3, 2, 1};
        DefinitionTexts(data, keys[slot - 24], last[slot - 24], items);
    } else if (slot == 32) {
        items = {"20", "21", "22", "23", "24", "25"};
        select = 3;
    } else if (slot >= 33 && slot <= 39) {
        items = {"Yes", "No"};
    } else if (slot == 40) {
        // The list offers conference numbers 0 to count − 1. A count of 0 leaves the list empty.
        const int32_t count = server.GetConferenceCount();
        for (int32_t c = 0; c < count; ++c)
            items.push_back(IntText(c));
    } else if (slot >= 41 && slot <= 52) {
        items = {"0", "999"};
    } else if (slot == 67 || (slot >= 68 && slot <= 76)) {
        // Slot 67 lists the security profile names, and slots 68 to 76 list the access profile
        // names.
        items = slot == 67 ? SecurityProfileNames(server) : AccessProfileNames(server);
    } else {
        // Every other slot gets a single blank entry.
        items = {" "};
    }
    SortLabels(items);
    if (!items.empty()) {
        // select falls back to 0 when the list is shorter. An empty list, for example with no
        // users, leaves selected at -1 and valueText empty.
        v.selected = select < static_cast<int>(items.size()) ? select : 0;
        v.valueText = items[static_cast<std::size_t>(v.selected)];
    }
    return v;
}
