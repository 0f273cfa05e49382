#pragma once
// TEventData: the one object through which Kelvane reaches events.dat in the data directory.
// Records are addressed by number (from 1); every operation opens, uses and closes the file and
// shows its warning when it fails.

#include "kelvane/events/EventRec.h"
#include "kelvane/events/NumberedRecords.h"

#include <string>

class Prompter;

class TEventData
{
public:
    static constexpr const char* FileName = "events.dat";
    static constexpr const char* TempName = "evt_tmp.tmp";

    TEventData(const std::string& dataDir, Prompter& prompter);

    // Records in events.dat; 0 when it does not exist. -1 after an I/O error sizing the file,
    // which is shown; the operation that asked then ends.
    int EventCount();
    // Sets the record's number to count + 1 and appends it. "Error Adding Event Record!"
    bool AddEvent(TEventRec& record);
    // Rewrites the file without that record, renumbering the rest; true without doing anything
    // when there are no records. "Error Deleting Event Record!"
    bool DeleteEvent(int number);
    // False when there are no records or the record cannot be read; an I/O error shows
    // "Error Getting Event Record!".
    bool GetEvent(int number, TEventRec& record);
    // Writes the record at its own number; false when there are no records.
    // "Error Updating Event Record!"
    bool UpdateEvent(const TEventRec& record);

    const std::string& path() const { return m_file.file().path(); }

private:
    WarnedRecords m_file;
};
