#pragma once
// A record file whose records carry their own 1-based position in their first 32-bit field
// (events.dat, wcxprgs.dat). A new record gets count + 1 and is appended; a delete writes every
// other record, renumbered 1, 2, 3 …, into a temporary file that then replaces the file in one
// atomic rename; an update writes the record at its own number.

#include "common/RecordFile.h"

#include <cstdint>
#include <string>

class NumberedRecords
{
public:
    NumberedRecords(std::string path, std::string tempPath, std::size_t recordSize);

    const std::string& path() const { return m_file.path(); }

    // Whole records; 0 when the file does not exist; -1 on an I/O error sizing it (the
    // system's reason in error).
    int count(std::string& error) const;
    // Sets the record's number to count + 1 and appends it.
    bool add(uint8_t* record) const;
    // Rewrites the file without record n through the temporary file, renumbering the rest.
    bool remove(int n) const;
    bool read(int n, uint8_t* record) const;
    // Writes the record at its own number.
    bool update(const uint8_t* record) const;

    static int32_t Number(const uint8_t* record) { return GetInt32(record, 0); }

private:
    RecordFile m_file;
    std::string m_temp;
};

class Prompter;

// NumberedRecords as the lists' owners use them: each failure shows its warning, and an I/O
// error while sizing the file shows the system's reason and ends the operation that asked.
class WarnedRecords
{
public:
    struct Warnings
    {
        const char* add;
        const char* remove;
        const char* get;
        const char* update;
        // An update of an empty list fails in silence (events) or with its warning (WCX).
        bool quietUpdateWhenEmpty;
    };

    WarnedRecords(const std::string& dataDir, const char* fileName, const char* tempName,
                  std::size_t recordSize, Prompter& prompter, Warnings warnings);

    const NumberedRecords& file() const { return m_file; }

    // -1 after a shown I/O error.
    int count();
    bool add(uint8_t* record);
    // True without doing anything when the list is empty.
    bool remove(int number);
    // False when the list is empty or the number is not in it.
    bool get(int number, uint8_t* record);
    bool update(const uint8_t* record);

private:
    NumberedRecords m_file;
    std::string m_fileName;
    Prompter& m_prompter;
    Warnings m_warnings;
};
