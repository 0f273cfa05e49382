/*
 * Keeps a memo's lines in <id>.nts in the data directory and remembers the id it last loaded,
 * which Save writes to.
 */
#include "kelvane/panel/UserNotes.h"

#include "common/Paths.h"
#include "common/Text.h"
#include "common/TextFile.h"

#include <utility>

UserNotes::UserNotes(std::string dataDir) : m_dataDir(WithTrailingBackslash(dataDir)) {}

std::string UserNotes::FilePath(uint32_t userId) const
{
    // An existing file in another letter case (42.NTS) is the user's file too.
    return FindFileNoCase(m_dataDir, IntText(userId) + ".nts");
}

bool UserNotes::Save(NotesMemo& memo)
{
    if (!memo.NotesModified())
        return true;
    // With no loaded id, changed text is not written. The memo is still emptied and true is
    // returned.
    if (m_loadedId > 0 && !WriteTextLines(FilePath(m_loadedId), memo.NotesLines()))
        return false;
    memo.SetNotesLines({});
    m_loadedId = 0;
    return true;
}

void UserNotes::Load(uint32_t userId, NotesMemo& memo)
{
    std::vector<std::string> lines;
    if (userId == 0 || !ReadTextLines(FilePath(userId), lines))
        lines.clear();
    memo.SetNotesLines(lines);
    m_loadedId = userId;
}
