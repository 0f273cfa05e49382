/*
 * Builds one fixed-size command record for dunzip from the component's properties, runs it, and
 * turns the library's status, message and rename callbacks back into the component's events.
 * Execute registers the component, its non-empty text buffers, the info buffer and four callback
 * trampolines as handles. It writes those handles and the option bits into the record in
 * little-endian order, then calls dunzip. Each trampoline gets the component back from its self
 * handle. Every non-zero handle registered during a call is released when Execute returns.
 */
#include "setup/unzip/UnzipFile.h"

#include "setup/unzip/Dunzip.h"

#include <iostream>
#include <vector>

void TLPStr::SetText(const std::string& text)
{
    // Appending the NUL keeps the buffer terminated; Text() reads only up to the first NUL.
    m_buffer = text;
    m_buffer.push_back('\0');
}

void TLPStr::Reserve(std::size_t n)
{
    // Keeps the first n characters. For example, "abcdef" with n=3 becomes the four bytes "abc\0",
    // and "ab" with n=5 becomes "ab" followed by four NULs.
    const std::string keep = Text().substr(0, n);
    m_buffer.assign(n + 1, '\0');
    m_buffer.replace(0, keep.size(), keep);
}

namespace {

// A null item reaches the handler as an empty string. The result is 1 only when the handler sets
// cancel; with no handler it is 0.
int32_t statusCallback(bool major, const char* item, int32_t percent, void* component)
{
    auto* self = static_cast<TUnzipFile*>(component);
    bool cancel = false;
    auto& event = major ? self->OnMajorCallback : self->OnMinorCallback;
    if (event)
        event(item ? item : "", percent, cancel);
    return cancel ? 1 : 0;
}

int32_t majorCallback(const char* item, int32_t percent, void* component)
{
    return statusCallback(true, item, percent, component);
}

int32_t minorCallback(const char* item, int32_t percent, void* component)
{
    return statusCallback(false, item, percent, component);
}

// The result starts at 0 and is returned unchanged when no handler is set; null texts become empty
// strings.
int32_t messageCallback(int32_t id, int32_t boxType, int32_t v1, int32_t v2, const char* t1, const char* t2,
                        void* component)
{
    auto* self = static_cast<TUnzipFile*>(component);
    int result = 0;
    if (self->OnMessageCallback)
        self->OnMessageCallback(id, boxType, v1, v2, t1 ? t1 : "", t2 ? t2 : "", result);
    return result;
}

// Always returns 0, whether or not a handler is set.
int32_t renameCallback(void* record, void* component)
{
    auto* self = static_cast<TUnzipFile*>(component);
    if (self->OnRenameCallback)
        self->OnRenameCallback(record);
    return 0;
}

// Writes v low byte first: 0x01020304 at offset 60 puts 04, 03, 02, 01 in bytes 60 to 63.
void putField(uint8_t* r, std::size_t offset, uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i)
        r[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The inverse of putField: it reads four bytes low byte first.
uint32_t getField(const uint8_t* r, std::size_t offset)
{
    return static_cast<uint32_t>(r[offset]) | static_cast<uint32_t>(r[offset + 1]) << 8 |
           static_cast<uint32_t>(r[offset + 2]) << 16 | static_cast<uint32_t>(r[offset + 3]) << 24;
}

// Handles registered for one call, released when it ends.
class CallHandles
{
public:
    ~CallHandles()
    {
        for (uint32_t h : m_handles)
            DzRelease(h);
    }
    // A zero handle is returned but not recorded, so it is never released and goes into the record
    // as 0.
    uint32_t object(void* p)
    {
        const uint32_t h = DzRegisterObject(p);
        if (h)
            m_handles.push_back(h);
        return h;
    }
    template <typename F> uint32_t function(F f)
    {
        // Unlike object, the handle is recorded whatever its value.
        const uint32_t h = DzRegisterFunction(reinterpret_cast<void (*)()>(f));
        m_handles.push_back(h);
        return h;
    }

private:
    std::vector<uint32_t> m_handles;
};

} // namespace

TUnzipFile::TUnzipFile() = default;
TUnzipFile::~TUnzipFile() = default;

void TUnzipFile::refuseAssignment()
{
    if (InfoBox)
        InfoBox(AssignText);
    else
        std::cerr << AssignText << '\n';
}

bool TUnzipFile::Execute(int action)
{
    // Out-of-range actions return false before anything is registered or recorded.
    if (action < 1 || action > 9)
        return false;
    // The result buffer gets ReturnCount characters plus one; a negative count counts as 0. With
    // ReturnCount 260, Reserve(261) gives a 262-byte buffer.
    if (action == UNZIP_GETITEMNAME)
        m_returnString.Reserve(static_cast<std::size_t>(ReturnCount > 0 ? ReturnCount : 0) + 1);

    uint8_t record[DunzipRecordSize] = {};
    CallHandles handles;
    const uint32_t self = handles.object(this);
    // An empty text goes into the record as 0 rather than as a handle.
    auto text = [&](TLPStr& s) { return s.Empty() ? 0u : handles.object(s.Data()); };

    putField(record, 0, DunzipRecordSize);
    putField(record, 4, static_cast<uint32_t>(action));
    putField(record, 8, text(m_zipFile));
    putField(record, 12, handles.object(m_info.data()));
    putField(record, 16, text(m_fileSpec));
    putField(record, 20, static_cast<uint32_t>(IndexofItem));
    putField(record, 24, text(m_destination));
    // Flags 0 to 7 fill offsets 28 to 56, four bytes each; RecurseFlag (6) lands at 52.
    for (uint32_t flag = FreshenFlag; flag <= NoDirectoryItemsFlag; ++flag)
        putField(record, 28 + 4 * flag, Options.Contains(static_cast<TUnzipFlag>(flag)) ? 1 : 0);
    // Each callback handle is followed by the self handle it is called back with: minor at 60/64,
    // major at 68/72, message at 100/104, rename at 118/122.
    putField(record, 60, handles.function(&minorCallback));
    putField(record, 64, self);
    putField(record, 68, handles.function(&majorCallback));
    putField(record, 72, self);
    putField(record, 76, static_cast<uint32_t>(ReturnCount));
    putField(record, 80, handles.object(m_returnString.Data()));
    putField(record, 84, Options.Contains(bDiagnostic) ? 1 : 0);
    putField(record, 88, Options.Contains(bLF2CRLFFlag) ? 1 : 0);
    putField(record, 92, Options.Contains(DecryptFlag) ? 1 : 0);
    putField(record, 96, text(m_decryptCode));
    putField(record, 100, handles.function(&messageCallback));
    putField(record, 104, self);
    // Only the low 16 bits of the sub-options fit the two-byte field at 108. Bytes 110 to 117 stay
    // zero.
    const auto sub = static_cast<uint16_t>(wUnzipSubOptions.Bits());
    record[108] = static_cast<uint8_t>(sub & 0xff);
    record[109] = static_cast<uint8_t>(sub >> 8);
    putField(record, 118, handles.function(&renameCallback));
    putField(record, 122, self);
    putField(record, 126, text(m_extProgTitle));

    // Kept for LastResult. On a non-zero result, ReturnCount is left as it was.
    m_lastResult = dunzip(record);
    if (m_lastResult != 0)
        return false;
    // dunzip may rewrite the count field at 76; it is read back only on success.
    ReturnCount = static_cast<int32_t>(getField(record, 76));
    return true;
}
