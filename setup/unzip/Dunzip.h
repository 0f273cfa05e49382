#pragma once
// dunzip: extraction of zip archives driven by one command record.
//
// The command record is 142 bytes of 32-bit little-endian fields (the sub-option mask is 16
// bits). Texts, buffers, callbacks and the calling component are passed as 32-bit handles
// of the handle table below (0 = none), so that the record keeps its layout on every host.
//
//   0 record size (142)        4 action code            8 zip file name
//  12 information buffer      16 file specification    20 index of item
//  24 destination          28..56 Freshen, Update, OverWrite, Quiet, Test, NoDirectoryNames,
//                                 Recurse, NoDirectoryItems (one 0/1 field each)
//  60 minor status callback   64 its component         68 major status callback
//  72 its component           76 return count          80 return string
//  84 bDiagnostic             88 bLF2CRLF              92 Decrypt
//  96 decrypt code           100 message callback     104 its component
// 108 sub-options (16 bits)  118 rename callback      122 its component
// 126 external program title 130, 134, 138 reserved (0)
//
// Extraction writes each member through a temporary file in its target directory and renames
// it into place, so a damaged member never leaves a file cut short. Temporary files are named
// and locked as common/AtomicFile's are; those a killed run left in the destination are
// removed when the next extraction starts. With NoDirectoryNames a
// member is written under its base name (after the last '/' or '\'); without it, below the
// destination with its directories, and a member whose name is absolute or holds ".." is
// refused. A member whose base name is empty, "." or ".." is refused either way; a refused
// name fails the whole call before anything is written. OverWrite replaces existing files;
// Freshen replaces only existing files older than the member; Update extracts members that
// are missing or newer. bLF2CRLF and the sub-options are accepted and have no effect.
//
// A member that declares more bytes than the destination has free is refused before it is
// written (UE_DISKFULL), and one that holds more than it declares fails as damaged. Files are
// made under the umask with read and write for everyone the umask allows, except others'
// write, plus the execute bits the member carries: never world-writable, never set-id. Each
// file takes the date and time its member carries.

#include <cstddef>
#include <cstdint>

constexpr std::size_t DunzipRecordSize = 142;

// Action codes.
enum DunzipAction : int32_t {
    UNZIP_COUNTALLZIPMEMBERS = 1, // return count = members in the archive
    UNZIP_TESTARCHIVE = 3,        // reads every matching member and checks its CRC; writes nothing
    UNZIP_GETITEMNAME = 6,        // return string = name of member IndexofItem (at most return count chars)
    UNZIP_EXTRACT = 8,            // extracts the matching members into the destination
};

// Results; 0 is success.
enum DunzipResult : int32_t {
    UE_OK = 0,
    UE_BADRECORD = 1, // record size wrong or a handle that names nothing
    UE_OPEN = 2,      // archive missing or not a zip archive
    UE_DAMAGED = 3,   // a member cannot be read or fails its CRC check
    UE_WRITE = 4,     // a file in the destination cannot be written
    UE_BADNAME = 5,   // a member's name would leave the destination
    UE_CANCEL = 6,    // a status callback asked to stop
    UE_ACTION = 7,    // action code not known
    UE_INDEX = 8,     // IndexofItem outside the archive
    UE_ENCRYPTED = 9, // an encrypted member without the decrypt code
    UE_DISKFULL = 10, // a member is larger than the free space of the destination
};

// Messages made through the message callback (message id, box type, two integers, two texts).
enum DunzipMessage : int32_t {
    // Before an existing file in the destination is replaced: text 1 = member name,
    // text 2 = full path of the file. A result of 1 passes the member over.
    DZM_REPLACE_QUERY = 1,
    // An error: integer 1 = the result code, text 1 = what went wrong, text 2 = member name.
    DZM_ERROR = 2,
};

// Callbacks; the component handle's object comes last.
using DunzipStatusCallback = int32_t (*)(const char* itemText, int32_t percent, void* component);
using DunzipMessageCallback = int32_t (*)(int32_t messageId, int32_t boxType, int32_t value1, int32_t value2,
                                          const char* text1, const char* text2, void* component);
using DunzipRenameCallback = int32_t (*)(void* renameRecord, void* component);

// The handle table: objects (texts, buffers, components) and functions get a 32-bit handle.
uint32_t DzRegisterObject(void* object);
uint32_t DzRegisterFunction(void (*function)());
void DzRelease(uint32_t handle);
void* DzObject(uint32_t handle);
void (*DzFunction(uint32_t handle))();

// Runs the command record; return count (offset 76) is written back. 0 on success.
int32_t dunzip(uint8_t* commandRecord);

// The name a member gets in the destination when directory names are dropped: everything
// after the last '/' or '\'. Empty for a directory entry.
const char* DunzipBaseName(const char* memberName);
