/*
 * Holds one record as a zero-filled byte array and reads or writes each field in place at its
 * offset, so a record read from the file can be changed and written back byte for byte. Numbers go
 * through GetInt32 and SetInt32, texts through GetText and SetText with their field width, and
 * each switch is a single byte.
 */
#pragma once
// One record of events.dat: 1244 bytes, little-endian. Switches are bytes 1 and 0; texts are
// NUL-terminated in fixed fields whose width includes the terminator.

#include "common/RecordFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TEventRec
{
    static constexpr std::size_t Size = 1244;

    // Offsets and widths in bytes. Each text field ends where the next begins: the name's 42 + 60
    // = 102 is the description's offset, and 102 + 260 = 362 is the program's. The working
    // directory ends at 882 + 260 = 1142, so no accessor touches bytes 1142 to 1243, and they keep
    // whatever was read.
    enum : std::size_t {
        oNumber = 0,
        oHasRun = 8,
        oEventOn = 9,
        oDays = 10,
        oHour = 20,
        oMinute = 24,
        oRunMinimized = 28,
        oName = 42,
        wName = 60,
        oDescription = 102,
        oProgram = 362,
        oParameters = 622,
        oWorkDir = 882,
        wText = 260
    };

    // Value-initialised to zeros, so a new record has number 0, every switch off, a time of 00:00
    // (which hasTimeOfDay accepts) and an empty first byte in every text.
    std::array<uint8_t, Size> bytes{};

    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }

    int32_t number() const { return GetInt32(bytes.data(), oNumber); }
    void setNumber(int32_t v) { SetInt32(bytes.data(), oNumber, v); }
    // Any nonzero byte reads as on, while the setters only ever write 1 or 0.
    bool hasRun() const { return bytes[oHasRun] != 0; }
    void setHasRun(bool on) { bytes[oHasRun] = on ? 1 : 0; }
    bool eventOn() const { return bytes[oEventOn] != 0; }
    void setEventOn(bool on) { bytes[oEventOn] = on ? 1 : 0; }
    // day 0 = Sunday … 6 = Saturday
    bool day(int d) const { return d >= 0 && d < 7 && bytes[oDays + static_cast<std::size_t>(d)] != 0; }
    // A day outside 0 to 6 is ignored here, and day() reads it as off.
    void setDay(int d, bool on)
    {
        if (d >= 0 && d < 7)
            bytes[oDays + static_cast<std::size_t>(d)] = on ? 1 : 0;
    }
    int32_t hour() const { return GetInt32(bytes.data(), oHour); }
    void setHour(int32_t v) { SetInt32(bytes.data(), oHour, v); }
    int32_t minute() const { return GetInt32(bytes.data(), oMinute); }
    void setMinute(int32_t v) { SetInt32(bytes.data(), oMinute, v); }
    bool runMinimized() const { return bytes[oRunMinimized] != 0; }
    void setRunMinimized(bool on) { bytes[oRunMinimized] = on ? 1 : 0; }

    std::string name() const { return GetText(bytes.data(), oName, wName); }
    void setName(std::string_view t) { SetText(bytes.data(), oName, wName, t); }
    std::string description() const { return GetText(bytes.data(), oDescription, wText); }
    void setDescription(std::string_view t) { SetText(bytes.data(), oDescription, wText, t); }
    std::string program() const { return GetText(bytes.data(), oProgram, wText); }
    void setProgram(std::string_view t) { SetText(bytes.data(), oProgram, wText, t); }
    std::string parameters() const { return GetText(bytes.data(), oParameters, wText); }
    void setParameters(std::string_view t) { SetText(bytes.data(), oParameters, wText, t); }
    std::string workDir() const { return GetText(bytes.data(), oWorkDir, wText); }
    void setWorkDir(std::string_view t) { SetText(bytes.data(), oWorkDir, wText, t); }

    // An hour of 0 to 23 and a minute of 0 to 59; any other stored time never runs.
    bool hasTimeOfDay() const { return hour() >= 0 && hour() <= 23 && minute() >= 0 && minute() <= 59; }
};
