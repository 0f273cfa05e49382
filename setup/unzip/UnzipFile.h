#pragma once
// TUnzipFile: the component through which setup extracts its archive. It fills one dunzip
// command record from its published properties, calls dunzip and turns the library's
// status, message and rename callbacks into its events.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// A NUL-terminated text property. Its text is set through SetText; a direct assignment of a
// TLPStr to a property is refused with an information box.
class TLPStr
{
public:
    TLPStr() : m_buffer(1, '\0') {}
    void SetText(const std::string& text);
    std::string Text() const { return std::string(m_buffer.c_str()); }
    // Makes room for n characters and the terminator (the text is kept, cut to n).
    void Reserve(std::size_t n);
    char* Data() { return m_buffer.data(); }
    bool Empty() const { return m_buffer.empty() || m_buffer[0] == '\0'; }

private:
    std::string m_buffer; // always ends with at least one NUL
};

enum TUnzipFlag : uint32_t {
    FreshenFlag,
    UpdateFlag,
    OverWriteFlag,
    QuietFlag,
    TestFlag,
    NoDirectoryNamesFlag,
    RecurseFlag,
    NoDirectoryItemsFlag,
    bDiagnostic,
    bLF2CRLFFlag,
    DecryptFlag,
};

enum TUnzipSubOption : uint32_t {
    USO_OVERWRITE_RO,
    USO_MINORCANCEL,
    USO_EXTERNALPROG,
    USO_EXTPROGCANCEL,
    USO_IGNORELONGNAMES,
    USO_MANGLELONGNAMES,
};

// A set of flags or sub-options: bit n stands for the n-th member of its enumeration.
template <typename E> class TFlagSet
{
public:
    TFlagSet() = default;
    TFlagSet(std::initializer_list<E> items)
    {
        for (E e : items)
            m_bits |= 1u << e;
    }
    bool Contains(E e) const { return (m_bits >> e) & 1u; }
    void Include(E e) { m_bits |= 1u << e; }
    void Exclude(E e) { m_bits &= ~(1u << e); }
    uint32_t Bits() const { return m_bits; }

private:
    uint32_t m_bits = 0;
};

using TUnzipFlags = TFlagSet<TUnzipFlag>;
using TUnzipSubOptions = TFlagSet<TUnzipSubOption>;

class TUnzipFile
{
public:
    TUnzipFile();
    ~TUnzipFile();
    TUnzipFile(const TUnzipFile&) = delete;
    TUnzipFile& operator=(const TUnzipFile&) = delete;

    // Published properties, in their order. The text properties are changed through their
    // SetText; the set... forms stand for a direct assignment and only show the box.
    TLPStr& lpszZipFile() { return m_zipFile; }
    TLPStr& lpszFileSpec() { return m_fileSpec; }
    int IndexofItem = 0;
    TLPStr& lpszDestination() { return m_destination; }
    TUnzipFlags Options;
    TLPStr& lpszDecryptCode() { return m_decryptCode; }
    TUnzipSubOptions wUnzipSubOptions;
    TLPStr& lpszExtProgTitle() { return m_extProgTitle; }
    TLPStr& lpszReturnString() { return m_returnString; }

    void setLpszZipFile(const TLPStr&) { refuseAssignment(); }
    void setLpszFileSpec(const TLPStr&) { refuseAssignment(); }
    void setLpszDestination(const TLPStr&) { refuseAssignment(); }
    void setLpszDecryptCode(const TLPStr&) { refuseAssignment(); }
    void setLpszExtProgTitle(const TLPStr&) { refuseAssignment(); }
    void setLpszReturnString(const TLPStr&) { refuseAssignment(); }

    // Events. The status events get the item text and percentage; cancel starts false.
    std::function<void(const std::string& itemText, int percent, bool& cancel)> OnMajorCallback;
    std::function<void(const std::string& itemText, int percent, bool& cancel)> OnMinorCallback;
    // Message event: id, box type, two integers, two texts; result starts at 0.
    std::function<void(int messageId, int boxType, int value1, int value2, const std::string& text1,
                       const std::string& text2, int& result)>
        OnMessageCallback;
    std::function<void(void* renameRecord)> OnRenameCallback;

    // Where the information box goes (the program shows a message box; stderr when unset).
    std::function<void(const std::string& text)> InfoBox;

    // Runs dunzip with one action (1 to 9). True when dunzip returned 0.
    bool Execute(int action);
    int32_t LastResult() const { return m_lastResult; }
    int32_t ReturnCount = 0;
    const std::array<char, 310>& InfoBuffer() const { return m_info; }

    static constexpr const char* AssignText = "Cannot Directly assign a value to type LPSTR.  Use SetText";

private:
    void refuseAssignment();

    TLPStr m_zipFile, m_fileSpec, m_destination, m_decryptCode, m_extProgTitle, m_returnString;
    std::array<char, 310> m_info{};
    int32_t m_lastResult = 0;
};
