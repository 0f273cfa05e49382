#pragma once
// The node monitor's record of the caller it follows on one node; handed to AddLastCaller
// when the caller leaves.

#include "common/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

struct NodeSlot
{
    static constexpr std::size_t SpeedWidth = 8;

    int32_t userId = 0;          // 0 = no caller followed on this node
    uint8_t signingOn = 0;       // 1 once following started
    uint8_t navigator = 0;       // non-zero when the caller came through the Wildcat! Navigator
    uint64_t startStamp = 0;     // FILETIME the call began
    uint64_t latestStamp = 0;    // FILETIME of the node's latest status: the end of the call
    char speed[SpeedWidth] = {}; // NUL-terminated speed text ("HTTP" for a web caller)

    void clear() { *this = NodeSlot{}; }

    std::string speedText() const { return std::string(speed, ::strnlen(speed, SpeedWidth)); }
    // "WebBrowser" for a web caller (speed "HTTP"), else "wcNav" through the Navigator, else "Ansi".
    std::string connectionType() const
    {
        if (SameText(speedText(), "HTTP"))
            return "WebBrowser";
        return navigator != 0 ? "wcNav" : "Ansi";
    }
    void setSpeedText(std::string_view text)
    {
        std::memset(speed, 0, SpeedWidth);
        std::memcpy(speed, text.data(), std::min(text.size(), SpeedWidth - 1));
    }
};
