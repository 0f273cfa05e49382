#pragma once
// Whole reads and writes on an open file descriptor, retried on interruption, and a descriptor
// that closes itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// Reads exactly size bytes at offset; false on an I/O error or when the file ends first.
bool ReadFullAt(int fd, void* buffer, std::size_t size, int64_t offset);
// Writes exactly size bytes at offset.
bool WriteFullAt(int fd, const void* buffer, std::size_t size, int64_t offset);
// Reads from the descriptor's current position to the end of the file into bytes (replaced).
bool ReadToEnd(int fd, std::string& bytes);
// Writes all bytes at the descriptor's current position (or its end, with O_APPEND).
bool WriteAll(int fd, std::string_view bytes);

class UniqueFd
{
public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd() { close(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    // Closes now; false when the close reports an error (data may not have been written).
    bool close();

private:
    int m_fd;
};
