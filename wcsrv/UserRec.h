/*
 * TUserRec holds one user record as a fixed byte array. Each named field is read or written in
 * place at its offset through the RecordFile helpers. A record read from the file and written back
 * therefore keeps every byte that no accessor touched. Text fields pair an offset with a width,
 * 32-bit fields take four bytes, and time fields take eight.
 */
#pragma once
// The 896-byte board user record. Fields sit at fixed offsets; bytes without a name are
// carried unchanged when a record is written back.

#include "common/RecordFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TUserRec
{
    // Length of bytes. The highest named field, oAccountLockedOut at 848, ends at 852, so bytes
    // 852 to 895 have no accessor and are only carried along.
    static constexpr std::size_t Size = 896;
    // The ten slots lie back to back from oSecurityProfile: 156 + 10 * 24 = 396, just short of
    // oAllowMultipleLogins at 400.
    static constexpr int SecurityProfileCount = 10;

    // Offsets and widths (widths include the terminating NUL).
    enum : std::size_t
    {
        // Each oX is a byte offset from the start of bytes and each wX the width of the text field
        // at oX. Fields without a width are 4-byte integers or 8-byte times, for example oLastCall
        // 756 to oLastNewFiles 764. Gaps such as 740 to 744 are unnamed bytes.
        oId = 4, oName = 8, wName = 72, oTitle = 80, wTitle = 12, oFrom = 92, wFrom = 32,
        oPassword = 124, wPassword = 32, oSecurityProfile = 156, wSecurityProfile = 24,
        oAllowMultipleLogins = 400, oRealName = 408, wRealName = 72, oPhone = 480, wPhone = 16,
        oCompany = 496, wCompany = 32, oAddress1 = 528, wAddress1 = 32, oAddress2 = 560,
        wAddress2 = 32, oCity = 592, wCity = 32, oState = 624, wState = 16, oZip = 640, wZip = 12,
        oCountry = 652, wCountry = 32, oSex = 684, oEditor = 688, oHelpLevel = 692,
        oProtocol = 696, oTermType = 700, oFileDisplay = 704, oMsgDisplay = 708,
        oPacketType = 712, oLinesPerPage = 716, oHotKeys = 720, oQuoteOnReply = 724,
        oSortedListings = 728, oPageAvailable = 732, oEraseMorePrompt = 736, oLanguage = 744,
        wLanguage = 12, oLastCall = 756, oLastNewFiles = 764, oExpirationDate = 772,
        oFirstCall = 780, oBirthdate = 788, oConference = 796, oMsgsWritten = 800,
        oUploads = 804, oTotalUploadKbytes = 808, oDownloads = 812, oTotalDownloadKbytes = 816,
        oDownloadCountToday = 820, oDownloadKbytesToday = 824, oTimesOn = 828,
        oTimeLeftToday = 832, oMinutesLogged = 836, oSubscriptionBalance = 840,
        oNetMailBalance = 844, oAccountLockedOut = 848
    };

    // Zero-initialized, so a fresh record reads as zero counters, zero times and false flags until
    // it is filled.
    std::array<uint8_t, Size> bytes{};

    // Also zeroes the unnamed bytes that would otherwise carry over from a record read earlier.
    void clear() { bytes.fill(0); }
    // Gives raw access for reading or writing the whole record at once; exactly Size bytes belong
    // to it.
    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }

    // Raw field access by offset.
    int32_t int32At(std::size_t off) const { return GetInt32(bytes.data(), off); }
    void setInt32At(std::size_t off, int32_t v) { SetInt32(bytes.data(), off, v); }
    // Time fields are unsigned 64-bit values; wcctl prints a zero time as --/--/--.
    uint64_t fileTimeAt(std::size_t off) const { return GetUInt64(bytes.data(), off); }
    void setFileTimeAt(std::size_t off, uint64_t v) { SetUInt64(bytes.data(), off, v); }
    std::string textAt(std::size_t off, std::size_t width) const { return GetText(bytes.data(), off, width); }
    void setTextAt(std::size_t off, std::size_t width, std::string_view t) { SetText(bytes.data(), off, width, t); }
    // Flags are stored as 32-bit integers: any nonzero value reads as true, and setBoolAt writes
    // exactly 1 or 0.
    bool boolAt(std::size_t off) const { return int32At(off) != 0; }
    void setBoolAt(std::size_t off, bool v) { setInt32At(off, v ? 1 : 0); }

    // Read as unsigned, unlike the int32 counters, so an id above 2147483647 stays positive.
    uint32_t Id() const { return GetUInt32(bytes.data(), oId); }
    void setId(uint32_t v) { SetUInt32(bytes.data(), oId, v); }

    std::string name() const { return textAt(oName, wName); }
    void setName(std::string_view t) { setTextAt(oName, wName, t); }
    std::string Title() const { return textAt(oTitle, wTitle); }
    void setTitle(std::string_view t) { setTextAt(oTitle, wTitle, t); }
    std::string From() const { return textAt(oFrom, wFrom); }
    void setFrom(std::string_view t) { setTextAt(oFrom, wFrom, t); }
    std::string Password() const { return textAt(oPassword, wPassword); }
    void setPassword(std::string_view t) { setTextAt(oPassword, wPassword, t); }
    // index 0..9: SecurityProfile1..SecurityProfile10
    std::string SecurityProfile(int index) const
    {
        // The slot offset steps by wSecurityProfile, so index 2 reads 24 bytes at 156 + 2 * 24 =
        // 204. index is used as given, so it must stay within 0 to SecurityProfileCount - 1 to
        // remain inside bytes.
        return textAt(oSecurityProfile + static_cast<std::size_t>(index) * wSecurityProfile, wSecurityProfile);
    }
    void setSecurityProfile(int index, std::string_view t)
    {
        // Uses the same offset arithmetic as SecurityProfile. wcctl shows slot 0 as the user's
        // security profile and slots 1 to 9 as access.
        setTextAt(oSecurityProfile + static_cast<std::size_t>(index) * wSecurityProfile, wSecurityProfile, t);
    }
    // This field and most that follow have only a getter. Changing one goes through setInt32At,
    // setTextAt or setFileTimeAt with its offset.
    bool AllowMultipleLogins() const { return boolAt(oAllowMultipleLogins); }
    std::string RealName() const { return textAt(oRealName, wRealName); }
    void setRealName(std::string_view t) { setTextAt(oRealName, wRealName, t); }
    std::string Phone() const { return textAt(oPhone, wPhone); }
    void setPhone(std::string_view t) { setTextAt(oPhone, wPhone, t); }
    std::string Company() const { return textAt(oCompany, wCompany); }
    std::string Address1() const { return textAt(oAddress1, wAddress1); }
    std::string Address2() const { return textAt(oAddress2, wAddress2); }
    std::string City() const { return textAt(oCity, wCity); }
    void setCity(std::string_view t) { setTextAt(oCity, wCity, t); }
    std::string State() const { return textAt(oState, wState); }
    void setState(std::string_view t) { setTextAt(oState, wState, t); }
    std::string Zip() const { return textAt(oZip, wZip); }
    std::string Country() const { return textAt(oCountry, wCountry); }
    int32_t Sex() const { return int32At(oSex); }
    int32_t Editor() const { return int32At(oEditor); }
    int32_t HelpLevel() const { return int32At(oHelpLevel); }
    int32_t Protocol() const { return int32At(oProtocol); }
    int32_t TermType() const { return int32At(oTermType); }
    int32_t FileDisplay() const { return int32At(oFileDisplay); }
    int32_t MsgDisplay() const { return int32At(oMsgDisplay); }
    int32_t PacketType() const { return int32At(oPacketType); }
    int32_t LinesPerPage() const { return int32At(oLinesPerPage); }
    bool HotKeys() const { return boolAt(oHotKeys); }
    bool QuoteOnReply() const { return boolAt(oQuoteOnReply); }
    bool SortedListings() const { return boolAt(oSortedListings); }
    bool PageAvailable() const { return boolAt(oPageAvailable); }
    bool EraseMorePrompt() const { return boolAt(oEraseMorePrompt); }
    std::string Language() const { return textAt(oLanguage, wLanguage); }
    // LastCall and the other times occupy eight bytes each, so oLastCall covers 756 to 763.
    uint64_t LastCall() const { return fileTimeAt(oLastCall); }
    void setLastCall(uint64_t v) { setFileTimeAt(oLastCall, v); }
    uint64_t LastNewFiles() const { return fileTimeAt(oLastNewFiles); }
    uint64_t ExpirationDate() const { return fileTimeAt(oExpirationDate); }
    uint64_t FirstCall() const { return fileTimeAt(oFirstCall); }
    void setFirstCall(uint64_t v) { setFileTimeAt(oFirstCall, v); }
    uint64_t Birthdate() const { return fileTimeAt(oBirthdate); }
    int32_t Conference() const { return int32At(oConference); }
    int32_t MsgsWritten() const { return int32At(oMsgsWritten); }
    int32_t Uploads() const { return int32At(oUploads); }
    int32_t TotalUploadKbytes() const { return int32At(oTotalUploadKbytes); }
    int32_t Downloads() const { return int32At(oDownloads); }
    int32_t TotalDownloadKbytes() const { return int32At(oTotalDownloadKbytes); }
    int32_t DownloadCountToday() const { return int32At(oDownloadCountToday); }
    int32_t DownloadKbytesToday() const { return int32At(oDownloadKbytesToday); }
    int32_t TimesOn() const { return int32At(oTimesOn); }
    // TimesOn is the call count that wcctl lists in the Calls column.
    void setTimesOn(int32_t v) { setInt32At(oTimesOn, v); }
    int32_t TimeLeftToday() const { return int32At(oTimeLeftToday); }
    int32_t MinutesLogged() const { return int32At(oMinutesLogged); }
    int32_t SubscriptionBalance() const { return int32At(oSubscriptionBalance); }
    int32_t NetMailBalance() const { return int32At(oNetMailBalance); }
    bool AccountLockedOut() const { return boolAt(oAccountLockedOut); }
};
