/*
 * Gives named access to one 636-byte record of pl_usr.dat held as raw bytes. Each accessor reads
 * or writes its field in place at a fixed offset through the RecordFile helpers, so the buffer can
 * be moved to or from the file as one block. The numeric fields are 32-bit words at offsets 0 to
 * 44, and the text fields follow from 48. The indexed accessors turn a 1-based index into an
 * offset.
 */
#pragma once
// One record of pl_usr.dat: Kelvane's own data about a board user, 636 bytes, little-endian.
// exID is the record's 1-based position in the file, so a record can be rewritten in place.

#include "common/RecordFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TExtraUserRec
{
    static constexpr std::size_t Size = 636;
    static constexpr int CommentCount = 5;

    // Offsets and widths (widths include the terminating NUL).
    enum : std::size_t
    {
        // Reserved holds four words, 32 to 47, so ConnType starts right after at 48. Each text
        // field then starts where the previous one ends (48 + 15 = 63 for Speed, 63 + 8 = 71 for
        // LogonTime), and Comment1..Comment5 run from 181 to 580, ending where DataPhone begins at
        // 581.
        oExID = 0, oUserId = 4, oZTag = 8, oNotify = 12, oChanges = 16, oSysopPages = 20,
        oTotalDoors = 24, oMostUsedDoor = 28, oReserved = 32, oConnType = 48, wConnType = 15,
        oSpeed = 63, wSpeed = 8, oLogonTime = 71, wLogonTime = 10, oLogoffTime = 81,
        wLogoffTime = 10, oLogDate = 91, wLogDate = 10, oComment = 181, wComment = 80,
        oDataPhone = 581, wDataPhone = 27, oFaxPhone = 608, wFaxPhone = 27
    };

    // Zero-initialised, so every byte, and therefore every numeric field, starts as 0 until set.
    std::array<uint8_t, Size> bytes{};

    void clear() { bytes.fill(0); }
    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }

    // exID and userId are the two words a lookup depends on: ExtraRecordIndex finds records by
    // userId, and the position it reports is what exID is meant to hold.
    int32_t exID() const { return GetInt32(bytes.data(), oExID); }
    void setExID(int32_t v) { SetInt32(bytes.data(), oExID, v); }
    int32_t userId() const { return GetInt32(bytes.data(), oUserId); }
    void setUserId(int32_t v) { SetInt32(bytes.data(), oUserId, v); }
    int32_t zTag() const { return GetInt32(bytes.data(), oZTag); }
    void setZTag(int32_t v) { SetInt32(bytes.data(), oZTag, v); }
    int32_t notify() const { return GetInt32(bytes.data(), oNotify); }
    void setNotify(int32_t v) { SetInt32(bytes.data(), oNotify, v); }
    int32_t changes() const { return GetInt32(bytes.data(), oChanges); }
    void setChanges(int32_t v) { SetInt32(bytes.data(), oChanges, v); }
    int32_t SysopPages() const { return GetInt32(bytes.data(), oSysopPages); }
    void setSysopPages(int32_t v) { SetInt32(bytes.data(), oSysopPages, v); }
    int32_t TotalDoors() const { return GetInt32(bytes.data(), oTotalDoors); }
    void setTotalDoors(int32_t v) { SetInt32(bytes.data(), oTotalDoors, v); }
    int32_t MostUsedDoor() const { return GetInt32(bytes.data(), oMostUsedDoor); }
    void setMostUsedDoor(int32_t v) { SetInt32(bytes.data(), oMostUsedDoor, v); }
    // index 1..4: reserved1..reserved4
    int32_t reserved(int index) const { return GetInt32(bytes.data(), ReservedOffset(index)); }
    void setReserved(int index, int32_t v) { SetInt32(bytes.data(), ReservedOffset(index), v); }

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
    // index 1..5: Comment1..Comment5
    std::string Comment(int index) const { return GetText(bytes.data(), CommentOffset(index), wComment); }
    void setComment(int index, std::string_view t) { SetText(bytes.data(), CommentOffset(index), wComment, t); }
    std::string DataPhone() const { return GetText(bytes.data(), oDataPhone, wDataPhone); }
    void setDataPhone(std::string_view t) { SetText(bytes.data(), oDataPhone, wDataPhone, t); }
    std::string FaxPhone() const { return GetText(bytes.data(), oFaxPhone, wFaxPhone); }
    void setFaxPhone(std::string_view t) { SetText(bytes.data(), oFaxPhone, wFaxPhone, t); }

    // The index must be 1..4 and is not checked here: index 1 gives 32, and index 4 gives 32 + 3*4
    // = 44, the last word before ConnType at 48.
    static constexpr std::size_t ReservedOffset(int index) { return oReserved + static_cast<std::size_t>(index - 1) * 4; }
    // The index must be 1..5. Each comment is 80 bytes, so Comment3 starts at 181 + 2*80 = 341 and
    // Comment5 at 501, ending at 580.
    static constexpr std::size_t CommentOffset(int index)
    {
        return oComment + static_cast<std::size_t>(index - 1) * wComment;
    }
};
