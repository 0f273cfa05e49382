#pragma once
// One slot of the field dictionary that TUserData builds from the current user.

#include <cstdint>
#include <string>

struct TFieldEntry
{
    int32_t width = 0;  // display width of a text entry; 0 for numeric entries
    int32_t order = 0;  // the slot's own index
    int32_t number = 0; // raw value of a numeric, coded or boolean entry
    uint8_t flag = 0;   // boolean entries: 1 when number is non-zero
    std::string value;  // display value
    std::string name;   // field name
    std::string label;  // caption from usrItemList.dat
};
