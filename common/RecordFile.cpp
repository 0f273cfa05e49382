/*
 * Keeps fixed-size records in a flat file and opens it anew in every call, so the path and record
 * size are the only state kept between calls. Reads first let RecoverInterruptedUpdate roll back
 * an update a crash cut off. Rewrites of existing records go through WriteInPlace, while appends
 * write straight at the last whole-record boundary with no journal. RecordFileRewriter builds a
 * whole replacement through AtomicFileWriter: open, any number of add calls, then commit or
 * abandon; the destructor abandons what was not committed. The free functions read and write
 * little-endian numbers and zero-padded text at byte offsets inside one record buffer.
 */
#include "common/RecordFile.h"
#include "common/FileIo.h"
#include "common/UpdateJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>


RecordFile::RecordFile(std::string path, std::size_t recordSize) : m_path(std::move(path)), m_size(recordSize) {}

bool RecordFile::exists() const
{
    struct stat st{};
    return ::stat(m_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int RecordFile::count() const
{
    struct stat st{};
    if (::stat(m_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || m_size == 0)
        return 0;
    // Integer division drops a partial tail: with a record size of 100, a 350-byte file counts 3
    // records.
    return static_cast<int>(static_cast<std::size_t>(st.st_size) / m_size);
}

bool RecordFile::read(int n, void* record) const
{
    if (n < 1)
        return false;
    // Recovery runs first so that a cut-off update is undone before any bytes are read.
    RecoverInterruptedUpdate(m_path);
    UniqueFd fd(::open(m_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok())
        return false;
    // Record 3 of size 100 starts at byte 200.
    return ReadFullAt(fd.get(), record, m_size, static_cast<int64_t>(static_cast<std::size_t>(n - 1) * m_size));
}

bool RecordFile::readAll(std::vector<uint8_t>& bytes) const
{
    RecoverInterruptedUpdate(m_path);
    UniqueFd fd(::open(m_path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok())
        return false;
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0)
        return false;
    // Rounds down to whole records: 350 bytes with size 100 gives 300.
    const std::size_t whole = static_cast<std::size_t>(st.st_size) / m_size * m_size;
    bytes.resize(whole);
    // An empty file, or one shorter than a record, yields an empty vector and success without any
    // read.
    return whole == 0 || ReadFullAt(fd.get(), bytes.data(), whole, 0);
}

bool RecordFile::write(int n, const void* record) const
{
    const int count = this->count();
    if (n < 1 || n > count + 1)
        return false;
    // Record count + 1 is an append; exists() keeps write from creating a missing file, which
    // append alone would do.
    if (n == count + 1)
        return exists() && append(record);
    // Records 1 to count are replaced under the journal.
    return WriteInPlace(m_path, static_cast<int64_t>(static_cast<std::size_t>(n - 1) * m_size), record, m_size);
}

bool RecordFile::append(const void* record) const
{
    UniqueFd fd(::open(m_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (!fd.ok())
        return false;
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0)
        return false;
    // A torn tail (a size that is not whole records) is overwritten, keeping records aligned.
    const std::size_t at = static_cast<std::size_t>(st.st_size) / m_size * m_size;
    // With a 350-byte file and size 100 the record goes to byte 300, over the 50 torn bytes.
    if (!WriteFullAt(fd.get(), record, m_size, static_cast<int64_t>(at)))
        return false;
    if (at + m_size < static_cast<std::size_t>(st.st_size) && ::ftruncate(fd.get(), static_cast<off_t>(at + m_size)) != 0)
        return false;
    return fd.close();
}

RecordFileRewriter::RecordFileRewriter(std::string tempPath, std::size_t recordSize)
    : m_temp(std::move(tempPath)), m_size(recordSize)
{
}

RecordFileRewriter::~RecordFileRewriter()
{
    abandon();
}

bool RecordFileRewriter::open()
{
    // The counter restarts, so a reused rewriter writes its first record at offset 0.
    m_written = 0;
    m_open = m_file.open(m_temp, 0644);
    return m_open;
}

bool RecordFileRewriter::add(const void* record)
{
    if (!m_open)
        return false;
    if (!m_file.writeAt(record, m_size, static_cast<int64_t>(static_cast<std::size_t>(m_written) * m_size)))
        return false;
    // Counted only after a successful write, so a failed add leaves the next offset unchanged.
    ++m_written;
    return true;
}

bool RecordFileRewriter::commit(const std::string& targetPath)
{
    if (!m_open)
        return false;
    // Cleared before committing, so add and commit fail afterwards whether or not the commit
    // succeeded.
    m_open = false;
    return m_file.commit(targetPath);
}

void RecordFileRewriter::abandon()
{
    m_open = false;
    m_file.abandon();
}

int32_t GetInt32(const uint8_t* r, std::size_t off)
{
    // The same bytes read as two's complement: FF FF FF FF gives -1.
    return static_cast<int32_t>(GetUInt32(r, off));
}

void SetInt32(uint8_t* r, std::size_t off, int32_t v)
{
    SetUInt32(r, off, static_cast<uint32_t>(v));
}

uint32_t GetUInt32(const uint8_t* r, std::size_t off)
{
    // The byte at off is the lowest: 01 02 00 00 gives 513.
    return static_cast<uint32_t>(r[off]) | static_cast<uint32_t>(r[off + 1]) << 8 |
           static_cast<uint32_t>(r[off + 2]) << 16 | static_cast<uint32_t>(r[off + 3]) << 24;
}

void SetUInt32(uint8_t* r, std::size_t off, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        r[off + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t GetUInt64(const uint8_t* r, std::size_t off)
{
    // Low word first at off, high word at off + 4.
    return static_cast<uint64_t>(GetUInt32(r, off)) | static_cast<uint64_t>(GetUInt32(r, off + 4)) << 32;
}

void SetUInt64(uint8_t* r, std::size_t off, uint64_t v)
{
    SetUInt32(r, off, static_cast<uint32_t>(v));
    SetUInt32(r, off + 4, static_cast<uint32_t>(v >> 32));
}

std::string GetText(const uint8_t* r, std::size_t off, std::size_t width)
{
    const auto* begin = reinterpret_cast<const char*>(r + off);
    const void* nul = std::memchr(begin, 0, width);
    // Without a NUL inside the field, all width bytes are taken.
    const std::size_t len = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - begin) : width;
    return std::string(begin, len);
}

void SetText(uint8_t* r, std::size_t off, std::size_t width, std::string_view text)
{
    if (width == 0)
        return;
    const std::size_t len = std::min(text.size(), width - 1);
    // Zero-filling before the copy leaves every byte after the text NUL: width 8 and text
    // "ABCDEFGHIJ" store 7 characters and one NUL.
    std::memset(r + off, 0, width);
    std::memcpy(r + off, text.data(), len);
}
