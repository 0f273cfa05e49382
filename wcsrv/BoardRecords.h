/*
 * Fixed-size byte records for a node's state, a message header, the system settings and a security
 * profile. Each keeps its bytes in one zero-filled std::array, and every accessor reads or writes
 * one field at its offset through the RecordFile helpers, so a record can be stored as one blob of
 * exactly Size bytes and read back unchanged. clear zeroes the whole record, including bytes that
 * no accessor reaches.
 */
#pragma once
// The other records the board server hands out: node information, message header, system
// record and security profile. Byte-backed like the user record; fields at fixed offsets.

#include "common/RecordFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Node status values.
enum NodeStatus : int32_t
{
    nsIdle = 0,
    nsWaitingForCall = 1,
    nsSigningOn = 2,
    nsUserOn = 3,
};

struct TWildcatNodeInfo
{
    // Fields lie back to back: the user name runs from 64 to 188, activity to 220, speed to 228,
    // and the two 64-bit times end at 244; bytes 8 to 60 and 244 to 256 have no accessor.
    static constexpr std::size_t Size = 256;
    // Offsets (o...) and text widths (w...) are byte counts into bytes, passed to GetText and
    // SetText.
    enum : std::size_t
    {
        oStatus = 0, oRefusalMode = 4, oUserId = 60, oUserName = 64, wUserName = 124,
        oActivity = 188, wActivity = 32, oSpeed = 220, wSpeed = 8, oStartTime = 228,
        oLastStatusTime = 236
    };
    std::array<uint8_t, Size> bytes{};

    void clear() { bytes.fill(0); }
    int32_t Status() const { return GetInt32(bytes.data(), oStatus); }
    void setStatus(int32_t v) { SetInt32(bytes.data(), oStatus, v); }
    // The board code treats 0 as taking calls, 1 as refusing and 2 as down.
    int32_t RefusalMode() const { return GetInt32(bytes.data(), oRefusalMode); }
    void setRefusalMode(int32_t v) { SetInt32(bytes.data(), oRefusalMode, v); }
    uint32_t UserId() const { return GetUInt32(bytes.data(), oUserId); }
    void setUserId(uint32_t v) { SetUInt32(bytes.data(), oUserId, v); }
    std::string UserName() const { return GetText(bytes.data(), oUserName, wUserName); }
    void setUserName(std::string_view t) { SetText(bytes.data(), oUserName, wUserName, t); }
    std::string Activity() const { return GetText(bytes.data(), oActivity, wActivity); }
    void setActivity(std::string_view t) { SetText(bytes.data(), oActivity, wActivity, t); }
    std::string Speed() const { return GetText(bytes.data(), oSpeed, wSpeed); }
    void setSpeed(std::string_view t) { SetText(bytes.data(), oSpeed, wSpeed, t); }
    uint64_t StartTime() const { return GetUInt64(bytes.data(), oStartTime); }
    void setStartTime(uint64_t v) { SetUInt64(bytes.data(), oStartTime, v); }
    uint64_t LastStatusTime() const { return GetUInt64(bytes.data(), oLastStatusTime); }
    void setLastStatusTime(uint64_t v) { SetUInt64(bytes.data(), oLastStatusTime, v); }
};

struct TMsgHeader
{
    // The text fields are 72 bytes each: sender 16 to 88, recipient 92 to 164, subject 164 to 236,
    // then the posting time; each id sits just before its name.
    static constexpr std::size_t Size = 400;
    enum : std::size_t
    {
        oConference = 0, oNumber = 8, oFromId = 12, oFrom = 16, wFrom = 72, oToId = 88, oTo = 92,
        wTo = 72, oSubject = 164, wSubject = 72, oPosted = 236, oRead = 292, oNextMsg = 344
    };
    std::array<uint8_t, Size> bytes{};

    void clear() { bytes.fill(0); }
    int32_t Conference() const { return GetInt32(bytes.data(), oConference); }
    void setConference(int32_t v) { SetInt32(bytes.data(), oConference, v); }
    int32_t Number() const { return GetInt32(bytes.data(), oNumber); }
    void setNumber(int32_t v) { SetInt32(bytes.data(), oNumber, v); }
    uint32_t FromId() const { return GetUInt32(bytes.data(), oFromId); }
    void setFromId(uint32_t v) { SetUInt32(bytes.data(), oFromId, v); }
    std::string From() const { return GetText(bytes.data(), oFrom, wFrom); }
    void setFrom(std::string_view t) { SetText(bytes.data(), oFrom, wFrom, t); }
    uint32_t ToId() const { return GetUInt32(bytes.data(), oToId); }
    void setToId(uint32_t v) { SetUInt32(bytes.data(), oToId, v); }
    std::string To() const { return GetText(bytes.data(), oTo, wTo); }
    void setTo(std::string_view t) { SetText(bytes.data(), oTo, wTo, t); }
    std::string Subject() const { return GetText(bytes.data(), oSubject, wSubject); }
    void setSubject(std::string_view t) { SetText(bytes.data(), oSubject, wSubject, t); }
    uint64_t Posted() const { return GetUInt64(bytes.data(), oPosted); }
    void setPosted(uint64_t v) { SetUInt64(bytes.data(), oPosted, v); }
    // Zero while the message is unread.
    int32_t ReadMarker() const { return GetInt32(bytes.data(), oRead); }
    void setReadMarker(int32_t v) { SetInt32(bytes.data(), oRead, v); }
    int32_t NextMsg() const { return GetInt32(bytes.data(), oNextMsg); }
    void setNextMsg(int32_t v) { SetInt32(bytes.data(), oNextMsg, v); }
};

struct TMakewild
{
    // Only the board and sysop names have accessors, 52 bytes each from offsets 4 and 56; the rest
    // of the 512 bytes stays as stored.
    static constexpr std::size_t Size = 512;
    enum : std::size_t { oBBSName = 4, wBBSName = 52, oSysopName = 56, wSysopName = 52 };
    std::array<uint8_t, Size> bytes{};

    void clear() { bytes.fill(0); }
    std::string BBSName() const { return GetText(bytes.data(), oBBSName, wBBSName); }
    void setBBSName(std::string_view t) { SetText(bytes.data(), oBBSName, wBBSName, t); }
    std::string SysopName() const { return GetText(bytes.data(), oSysopName, wSysopName); }
    void setSysopName(std::string_view t) { SetText(bytes.data(), oSysopName, wSysopName, t); }
};

struct TSecurityProfile
{
    // The name takes the first 24 of the 64 bytes.
    static constexpr std::size_t Size = 64;
    enum : std::size_t { oName = 0, wName = 24 };
    std::array<uint8_t, Size> bytes{};

    void clear() { bytes.fill(0); }
    std::string Name() const { return GetText(bytes.data(), oName, wName); }
    void setName(std::string_view t) { SetText(bytes.data(), oName, wName, t); }
};
