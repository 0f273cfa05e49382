#pragma once
// Flat files of fixed-size little-endian records without a header. Record n (from 1) lies at
// byte (n - 1) * size. Every operation opens, uses and closes the file. Records are updated in
// place through common/UpdateJournal, so that a crash leaves each record wholly old or wholly
// new; read and readAll first undo an update a crash cut off. A partial record at the end
// (an append cut off) is not counted and is overwritten by the next append.

#include "common/AtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class RecordFile
{
public:
    RecordFile(std::string path, std::size_t recordSize);

    const std::string& path() const { return m_path; }
    std::size_t recordSize() const { return m_size; }

    bool exists() const;
    // Whole records in the file; 0 when missing or unreadable.
    int count() const;
    // Reads record n (from 1); false when it does not exist whole or on an I/O error.
    bool read(int n, void* record) const;
    // Every whole record of the file in one read; false when missing or unreadable.
    bool readAll(std::vector<uint8_t>& bytes) const;
    // Writes record n (from 1) in place, crash-safe; the file must exist and hold n - 1
    // records at least (n = count + 1 appends).
    bool write(int n, const void* record) const;
    // Appends a record, creating the file when missing.
    bool append(const void* record) const;

private:
    std::string m_path;
    std::size_t m_size;
};

// Writes a new version of a file record by record into a temporary file, then puts it in place
// of the target with one atomic rename: a crash at any moment leaves either the old or the new
// file whole, never neither. The temporary file has no name while it is written where the file
// system allows it (see AtomicFileWriter); tempPath names it otherwise, and for the instant
// before the rename.
class RecordFileRewriter
{
public:
    RecordFileRewriter(std::string tempPath, std::size_t recordSize);
    ~RecordFileRewriter();
    RecordFileRewriter(const RecordFileRewriter&) = delete;
    RecordFileRewriter& operator=(const RecordFileRewriter&) = delete;

    bool open();                       // starts a new temporary file
    bool add(const void* record);      // appends one record
    int written() const { return m_written; }
    // Flushes, closes and renames the temporary file over target.
    bool commit(const std::string& targetPath);
    // Drops the temporary file without touching the target.
    void abandon();

private:
    std::string m_temp;
    std::size_t m_size;
    AtomicFileWriter m_file;
    bool m_open = false;
    int m_written = 0;
};

// Little-endian fields inside a record buffer.
int32_t GetInt32(const uint8_t* record, std::size_t offset);
void SetInt32(uint8_t* record, std::size_t offset, int32_t value);
uint32_t GetUInt32(const uint8_t* record, std::size_t offset);
void SetUInt32(uint8_t* record, std::size_t offset, uint32_t value);
uint64_t GetUInt64(const uint8_t* record, std::size_t offset);
void SetUInt64(uint8_t* record, std::size_t offset, uint64_t value);
// A NUL-terminated text in a field of the given width (terminator included): reads up to the
// first NUL or the width; writes at most width - 1 characters and zero-fills the rest.
std::string GetText(const uint8_t* record, std::size_t offset, std::size_t width);
void SetText(uint8_t* record, std::size_t offset, std::size_t width, std::string_view text);
