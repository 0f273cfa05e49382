/*
 * Gives named access to one 132-byte last-caller record held as raw bytes. Each accessor reads or
 * writes its 32-bit word or text field at a fixed offset through the RecordFile helpers, so the
 * whole buffer can be moved to or from the file as one block. MaxCallers bounds how many such
 * records one file holds.
 */
#pragma once
// One record of pl_last.<node> and pl_last.all: a caller who logged off, 132 bytes,
// little-endian. A file holds at most ten, newest first.

#include "common/RecordFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TLastCallerRec
{
    static constexpr std::size_t Size = 132;
    static constexpr int MaxCallers = 10;

    enum : std::size_t
    {
        // The numbers are 32-bit words from 0 to 48. The word at 32 and the words from 52 to 67
        // have no accessor, so they keep whatever bytes holds. Text fields lie end to end:
        // ConnType runs 68 + 16 = 84, where Speed starts, then LogonTime starts at 92, LogoffTime
        // at 102 and LogDate at 112. ConnType is 16 wide here, against 15 in pl_usr.dat.
        oPosition = 0, oExID = 4, oUserId = 8, oZero = 12, oNode = 16, oSysopPages = 20,
        oTotalDoors = 24, oMostUsedDoor = 28, oMsgsWritten = 36, oUploads = 40, oDownloads = 44,
        oDownloadCountToday = 48, oConnType = 68, wConnType = 16, oSpeed = 84, wSpeed = 8,
        oLogonTime = 92, wLogonTime = 10, oLogoffTime = 102, wLogoffTime = 10, oLogDate = 112,
        wLogDate = 10
    };

    // Zero-initialised, and clear() returns it to that state, so every number reads 0.
    std::array<uint8_t, Size> bytes{};

    void clear() { bytes.fill(0); }
    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }

    // position comes first, ahead of exID and userId, so this layout differs from pl_usr.dat's:
    // userId sits at offset 8 here but at 4 there.
    int32_t position() const { return GetInt32(bytes.data(), oPosition); }
    void setPosition(int32_t v) { SetInt32(bytes.data(), oPosition, v); }
    int32_t exID() const { return GetInt32(bytes.data(), oExID); }
    void setExID(int32_t v) { SetInt32(bytes.data(), oExID, v); }
    int32_t userId() const { return GetInt32(bytes.data(), oUserId); }
    void setUserId(int32_t v) { SetInt32(bytes.data(), oUserId, v); }
    int32_t zero() const { return GetInt32(bytes.data(), oZero); }
    void setZero(int32_t v) { SetInt32(bytes.data(), oZero, v); }
    int32_t node() const { return GetInt32(bytes.data(), oNode); }
    void setNode(int32_t v) { SetInt32(bytes.data(), oNode, v); }
    int32_t SysopPages() const { return GetInt32(bytes.data(), oSysopPages); }
    void setSysopPages(int32_t v) { SetInt32(bytes.data(), oSysopPages, v); }
    int32_t TotalDoors() const { return GetInt32(bytes.data(), oTotalDoors); }
    void setTotalDoors(int32_t v) { SetInt32(bytes.data(), oTotalDoors, v); }
    int32_t MostUsedDoor() const { return GetInt32(bytes.data(), oMostUsedDoor); }
    void setMostUsedDoor(int32_t v) { SetInt32(bytes.data(), oMostUsedDoor, v); }
    int32_t MsgsWritten() const { return GetInt32(bytes.data(), oMsgsWritten); }
    void setMsgsWritten(int32_t v) { SetInt32(bytes.data(), oMsgsWritten, v); }
    int32_t Uploads() const { return GetInt32(bytes.data(), oUploads); }
    void setUploads(int32_t v) { SetInt32(bytes.data(), oUploads, v); }
    int32_t Downloads() const { return GetInt32(bytes.data(), oDownloads); }
    void setDownloads(int32_t v) { SetInt32(bytes.data(), oDownloads, v); }
    int32_t DownloadCountToday() const { return GetInt32(bytes.data(), oDownloadCountToday); }
    void setDownloadCountToday(int32_t v) { SetInt32(bytes.data(), oDownloadCountToday, v); }

    std::string ConnType() const { return GetText(bytes.data(), oConnType, wConnType); }
    void setConnType(std::string_view t) { SetText(bytes.data(), oConnType, wConnType, t); }
    std::string Speed() const { return GetText(bytes.data(), oSpeed, wSpeed); }
    void setSpeed(std::string_view t) { SetText(bytes.data(), oSpeed, wSpeed, t); }
    std::string LogonTime() const { return GetText(bytes.data(), oLogonTime, wLogonTime); }
    void setLogonTime(std::string_view t) { SetText(bytes.data(), oLogonTime, wLogonTime, t); }
    std::string LogoffTime() const { return GetText(bytes.data(), oLogoffTime, wLogoffTime); }
    void setLogoffTime(std::string_view t) { SetText(bytes.data(), oLogoffTime, wLogoffTime, t); }
    std::string LogDate() const { return GetText(bytes.data(), oLogDate, wLogDate); }
    void setLogDate(std::string_view t) { SetText(bytes.data(), oLogDate, wLogDate, t); }
};
