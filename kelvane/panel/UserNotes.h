#pragma once
// Per-user notes: the memo's lines kept in the data directory as <user id>.nts. The notes
// remember the id of the user whose file they loaded and save to that id only, so a user
// made current elsewhere in the meantime never receives another user's notes.

#include <cstdint>
#include <string>
#include <vector>

// The notes memo as the notes see it.
class NotesMemo
{
public:
    virtual ~NotesMemo() = default;
    // True when the memo was changed since it was last filled.
    virtual bool NotesModified() = 0;
    virtual std::vector<std::string> NotesLines() = 0;
    // Fills the memo (an empty list empties it) and clears the changed mark.
    virtual void SetNotesLines(const std::vector<std::string>& lines) = 0;
    // True while the sysop is in the memo (it has the keyboard focus).
    virtual bool NotesHaveFocus() { return false; }
};

class UserNotes
{
public:
    explicit UserNotes(std::string dataDir);

    // dataDir + id + ".nts"
    std::string FilePath(uint32_t userId) const;
    // The id whose notes the memo holds; 0 when it holds none.
    uint32_t LoadedId() const { return m_loadedId; }

    // When the memo was changed: writes it to the loaded user's file (never for id 0), then
    // empties it. False only when a write failed; the memo then keeps its text.
    bool Save(NotesMemo& memo);
    // Fills the memo from the user's file, or empties it when there is none.
    void Load(uint32_t userId, NotesMemo& memo);

private:
    std::string m_dataDir;
    uint32_t m_loadedId = 0;
};
