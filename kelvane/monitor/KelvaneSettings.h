#pragma once
// The per-machine window and display settings of kelvane.ini. Each key is declared once with
// its section, name, default and clamp; Load reads every key, Save writes every key (the
// report builder's TextViewer is not among them: only the report builder touches it).

#include <cstdint>
#include <string>

// One integer key of kelvane.ini.
struct IniKey
{
    const char* section;
    const char* name;
    int32_t def;
    int32_t min;
    int32_t max;

    int32_t clamp(int32_t v) const { return v < min ? min : (v > max ? max : v); }
};

namespace KelvaneIni {
inline constexpr int32_t Any = INT32_MIN;
inline constexpr int32_t AnyMax = INT32_MAX;

inline constexpr IniKey Top{"Window", "Top", 122, Any, AnyMax};
inline constexpr IniKey Left{"Window", "Left", 299, Any, AnyMax};
inline constexpr IniKey Height{"Window", "Height", 397, Any, AnyMax};
inline constexpr IniKey Width{"Window", "Width", 673, Any, AnyMax};
inline constexpr IniKey NodeWidth{"NodeList", "NodeWidth", 65, Any, AnyMax};
inline constexpr IniKey CallerWidth{"NodeList", "CallerWidth", 120, Any, AnyMax};
inline constexpr IniKey SecurityWidth{"NodeList", "SecurityWidth", 100, Any, AnyMax};
inline constexpr IniKey StatusWidth{"NodeList", "StatusWidth", 172, Any, AnyMax};
inline constexpr IniKey SpeedWidth{"NodeList", "SpeedWidth", 80, Any, AnyMax};
inline constexpr IniKey TimeWidth{"NodeList", "TimeWidth", 60, Any, AnyMax};
inline constexpr IniKey CurrentNode{"Settings", "CurrentNode", 1, 1, 80};
inline constexpr IniKey MaxNodes{"Settings", "MaxNodes", 10, 1, 80};
inline constexpr IniKey RefreshRate{"Settings", "RefreshRate", 5, Any, AnyMax};
inline constexpr IniKey Hints{"Settings", "Hints", 1, Any, AnyMax};
inline constexpr IniKey EventsOn{"Settings", "EventsOn", 0, Any, AnyMax};
inline constexpr IniKey EventsResetToday{"Settings", "EventsResetToday", 0, Any, AnyMax};
// The day of the last daily event reset as yyyymmdd; 0 when unknown.
inline constexpr IniKey EventsResetDate{"Settings", "EventsResetDate", 0, 0, 99991231};
inline constexpr IniKey NodeDblClick{"Settings", "NodeDblClick", 1, Any, AnyMax};
inline constexpr IniKey NodeListOn{"Settings", "NodeListOn", 1, Any, AnyMax};
inline constexpr IniKey UserListBoxOn{"Settings", "UserListBoxOn", 1, Any, AnyMax};
inline constexpr IniKey SplitterPos{"Settings", "SplitterPos", 124, Any, AnyMax};
inline constexpr IniKey SysopMailTimer{"Settings", "SysopMailTimer", 5, Any, AnyMax};
inline constexpr IniKey SysopMailONOFF{"Settings", "SysopMailONOFF", 1, Any, AnyMax};
inline constexpr IniKey Staytop{"Settings", "Staytop", 1, Any, AnyMax};
} // namespace KelvaneIni

class KelvaneSettings
{
public:
    static constexpr int ColumnCount = 6;
    static constexpr int MaxNodeCount = 80;

    int32_t top = KelvaneIni::Top.def;
    int32_t left = KelvaneIni::Left.def;
    int32_t height = KelvaneIni::Height.def;
    int32_t width = KelvaneIni::Width.def;
    int32_t columnWidths[ColumnCount] = {65, 120, 100, 172, 80, 60};
    int32_t refreshRate = KelvaneIni::RefreshRate.def;
    bool hints = true;
    bool eventsOn = false;
    bool eventsResetToday = false;
    int32_t eventsResetDate = 0;
    bool nodeDblClick = true;
    bool nodeListOn = true;
    bool userListBoxOn = true;
    int32_t splitterPos = KelvaneIni::SplitterPos.def;
    int32_t sysopMailTimer = KelvaneIni::SysopMailTimer.def;
    bool sysopMailOn = true;
    bool stayOnTop = false;

    int maxNodes() const { return m_maxNodes; }
    int currentNode() const { return m_currentNode; }
    // The one way MaxNodes changes: clamped to 1 … 80, then CurrentNode to 1 … MaxNodes.
    void setMaxNodes(int64_t n);
    // CurrentNode clamped to 1 … MaxNodes.
    void setCurrentNode(int64_t n);

    // Node navigation: next wraps past MaxNodes to 1, previous at 1 to MaxNodes.
    void nextNode();
    void prevNode();

    // Poll period in ms: RefreshRate seconds, at least 1 s; mail-check period: SysopMailTimer
    // minutes, 0 meaning 20 s; both computed in 64 bits and capped at a day.
    int pollIntervalMs() const;
    int mailIntervalMs() const;

    // Reads every key; a missing file gives the defaults.
    void load(const std::string& iniFile);
    // Writes every key with one rewrite of the file; false (and the file as it was) when it
    // cannot be written.
    bool save(const std::string& iniFile) const;

    // The edge a window is moved to when its saved left or top edge is negative.
    static constexpr int32_t OffScreenEdge = 5;
    // A negative left or top edge becomes OffScreenEdge.
    void fixNegativeEdges()
    {
        if (left < 0)
            left = OffScreenEdge;
        if (top < 0)
            top = OffScreenEdge;
    }

private:
    int m_maxNodes = KelvaneIni::MaxNodes.def;
    int m_currentNode = KelvaneIni::CurrentNode.def;
};
