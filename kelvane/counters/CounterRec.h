#pragma once
// One record of ctrDB.dat, the register of web page counters: 320 bytes, little-endian. The
// record number is the record's position in the file, counted from 0.

#include "common/RecordFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TCounterRec
{
    static constexpr std::size_t Size = 320;
    static constexpr std::size_t NameWidth = 37;  // at most 36 characters
    static constexpr std::size_t PathWidth = 261; // at most 260 characters

    enum : std::size_t {
        oNumber = 0,
        oCurrent = 4,
        oPrevious = 8,
        oReserved = 12,
        oName = 20,
        oPath = 57,
        oTail = 318
    };

    std::array<uint8_t, Size> bytes{};

    void clear() { bytes.fill(0); }
    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }

    int32_t number() const { return GetInt32(bytes.data(), oNumber); }
    void setNumber(int32_t v) { SetInt32(bytes.data(), oNumber, v); }
    // -1 when the counter file was missing or unreadable at the last look.
    int32_t current() const { return GetInt32(bytes.data(), oCurrent); }
    void setCurrent(int32_t v) { SetInt32(bytes.data(), oCurrent, v); }
    int32_t previous() const { return GetInt32(bytes.data(), oPrevious); }
    void setPrevious(int32_t v) { SetInt32(bytes.data(), oPrevious, v); }
    // Windows-1252 text.
    std::string name() const { return GetText(bytes.data(), oName, NameWidth); }
    void setName(std::string_view t) { SetText(bytes.data(), oName, NameWidth, t); }
    // The counter file's full path, as the file system spells it.
    std::string path() const { return GetText(bytes.data(), oPath, PathWidth); }
    void setPath(std::string_view t) { SetText(bytes.data(), oPath, PathWidth, t); }
};
