/*
 * Gives typed access to one raw wcxprgs.dat record held in a fixed byte array. Each getter and
 * setter works on its field at a fixed offset through GetInt32, SetInt32, GetText and SetText, so
 * the array can go to the record file as it is.
 */
#pragma once
// One record of wcxprgs.dat: 616 bytes, little-endian. Switches are 32-bit -1 (yes) and 0.

#include "common/RecordFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TWcxRec
{
    static constexpr std::size_t Size = 616;
    // The when-to-run type raised when a caller logs off (line 4 of wcxrtype.dat).
    static constexpr int32_t LogoffType = 4;

    // The fields lie back to back. The name runs from 16 for 100 bytes to 116, where the
    // parameters begin. The configuration parameters end at 416 + 200 = 616, the record size.
    enum : std::size_t {
        oNumber = 0,
        oWhenToRun = 4,
        oRunMinimized = 8,
        oRunLocal = 12,
        oName = 16,
        wName = 100,
        oParameters = 116,
        wParameters = 200,
        oConfigProgram = 316,
        wConfigProgram = 100,
        oConfigParameters = 416,
        wConfigParameters = 200
    };

    // Zero-filled, so a new record has number 0 and both switches off.
    std::array<uint8_t, Size> bytes{};

    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }

    int32_t number() const { return GetInt32(bytes.data(), oNumber); }
    void setNumber(int32_t v) { SetInt32(bytes.data(), oNumber, v); }
    int32_t whenToRun() const { return GetInt32(bytes.data(), oWhenToRun); }
    void setWhenToRun(int32_t v) { SetInt32(bytes.data(), oWhenToRun, v); }
    // Any nonzero value reads as yes; the setters write -1.
    bool runMinimized() const { return GetInt32(bytes.data(), oRunMinimized) != 0; }
    void setRunMinimized(bool on) { SetInt32(bytes.data(), oRunMinimized, on ? -1 : 0); }
    bool runLocal() const { return GetInt32(bytes.data(), oRunLocal) != 0; }
    void setRunLocal(bool on) { SetInt32(bytes.data(), oRunLocal, on ? -1 : 0); }

    std::string name() const { return GetText(bytes.data(), oName, wName); }
    void setName(std::string_view t) { SetText(bytes.data(), oName, wName, t); }
    std::string parameters() const { return GetText(bytes.data(), oParameters, wParameters); }
    void setParameters(std::string_view t) { SetText(bytes.data(), oParameters, wParameters, t); }
    std::string configProgram() const { return GetText(bytes.data(), oConfigProgram, wConfigProgram); }
    void setConfigProgram(std::string_view t) { SetText(bytes.data(), oConfigProgram, wConfigProgram, t); }
    std::string configParameters() const
    {
        return GetText(bytes.data(), oConfigParameters, wConfigParameters);
    }
    void setConfigParameters(std::string_view t)
    {
        SetText(bytes.data(), oConfigParameters, wConfigParameters, t);
    }
};
