#pragma once
// TCounterData: the register of web page counters, ctrDB.dat in the data directory, and the
// counter files it names (".ctr": one decimal number on the first line).
//
// Every register operation opens, uses and closes the file; a failure shows the operation's
// own warning and returns false. Record numbers equal positions (from 0): appending gives
// the new record the count as its number; a delete writes the other records, renumbered,
// to ctr_tmp.tmp and puts that in place of ctrDB.dat with one atomic rename.

#include "kelvane/counters/CounterRec.h"

#include <cstdint>
#include <string>
#include <vector>

class Prompter;

class TCounterData
{
public:
    static constexpr const char* FileName = "ctrDB.dat";
    static constexpr const char* TempName = "ctr_tmp.tmp";

    TCounterData(std::string dataDir, Prompter& prompter);

    std::string path() const;

    int CounterCount() const;
    // Sets the record's number to the count and appends it (creating the file).
    bool AddCounter(TCounterRec& record);
    // Drops every record whose number is the given record's; the rest are renumbered 0, 1 …
    bool DeleteCounter(const TCounterRec& record);
    // The record at position (from 0).
    bool GetCounter(int position, TCounterRec& record);
    // Writes the record where its number says, in place.
    bool UpdateCounter(const TCounterRec& record);

private:
    // The one place where a record is written over its old version.
    bool writeInPlace(int position, const TCounterRec& record) const;

    std::string m_dataDir;
    Prompter& m_prompter;
};

// The value of a counter file: its first line, blanks trimmed, when that is all digits (and
// fits 32 bits); -1 for any other first line, an empty file or a missing one.
int32_t ReadCounterFile(const std::string& path);
// Writes the count as the file's one line, through a temporary file and a rename (a web
// server may read the file at any moment).
bool WriteCounterFile(const std::string& path, int32_t count);

// One line of the dialog's list.
struct CounterLine
{
    std::string name;
    int32_t current = 0;
    int32_t previous = 0;
    int position = 0;
};

// The dialog's refresh: for each readable record, when its counter file exists the stored
// count becomes the previous one and the file's value the current one; every record read is
// written back. Returns the list lines in register order.
std::vector<CounterLine> RefreshCounters(TCounterData& data);

// Registering a counter file chosen in the file dialog.
struct AddCounterResult
{
    enum Outcome { Added, AlreadyRegistered, PathTooLong, Failed } outcome = Failed;
    TCounterRec record;   // Added: the record as stored
    std::string existing; // AlreadyRegistered: the registered path
};
// Refuses a path already registered (in any letter case) or too long for the record; builds
// the record (name = the file name up to its first "."), creates a missing counter file
// holding 0, and appends the record.
AddCounterResult AddCounterFile(TCounterData& data, const std::string& chosenPath);

// Sets every readable record's current count to value and its previous count to 0.
void ResetAllCounters(TCounterData& data, int32_t value);

// The file name the chooser returned, with ".ctr" added when it has no extension.
std::string WithCounterExtension(const std::string& chosenPath);
