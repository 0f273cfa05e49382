#pragma once
// Profile (INI) files with the semantics of the Windows private-profile calls:
// case-insensitive sections and keys that keep their spelling on update, blanks around names,
// "=" and values trimmed on read, one pair of matching quotes removed on read, ";" and "#"
// inside a value are text, the first of duplicate sections or keys wins, lines without "="
// and comment lines stay where they stood, values cut at size - 1, "0x" integers.
// New files are written with CR LF line ends; files with LF alone are read as well.
// A file is read from disk once while it stays unchanged: the bytes of recently read files are
// kept for as long as the file's stamp (inode, size, modification and change times) holds, so a
// program that reads many keys one by one opens the file once. Writes go through a temporary
// file and a rename (AtomicFileWriter), which gives the file a new stamp.

#include <cstdint>
#include <string>
#include <vector>

// GetPrivateProfileString: section null = list the sections, key null = list the keys of
// the section (NUL-separated, ending with a double NUL). def null counts as "". Returns the
// number of characters copied, not counting the terminating NUL; buffer always terminated
// when size > 0.
uint32_t ProfileGetString(const char* section, const char* key, const char* def, char* buffer,
                          uint32_t size, const std::string& file);

// GetPrivateProfileInt.
uint32_t ProfileGetInt(const char* section, const char* key, int32_t def, const std::string& file);

// WritePrivateProfileString: key null deletes the section, value null deletes the key.
// False when the file cannot be written (its directory is missing, say).
bool ProfileWriteString(const char* section, const char* key, const char* value, const std::string& file);

// Convenience forms used by the programs: values up to 1023 characters.
std::string ReadProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& def);
int32_t ReadProfileInt(const std::string& file, const std::string& section, const std::string& key,
                       int32_t def);
bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);

// Several keys written as WriteProfileString would write them one after another, with one
// rewrite of the file: all of them or, when the file cannot be written, none.
struct ProfileEntry
{
    std::string section;
    std::string key;
    std::string value;
};
bool WriteProfileStrings(const std::string& file, const std::vector<ProfileEntry>& entries);

// How many times a profile file was read from disk by this process (not served from the
// copies kept); for tests and measurements.
uint64_t ProfileFileReads();
