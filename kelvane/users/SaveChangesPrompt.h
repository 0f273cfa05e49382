#pragma once
// The unsaved-changes question of the User Properties dialog (the window Tupchg): "Save
// Changes", "Continue (No Save)" or "Go Back". The program shows the window; tests script the
// answer.

class SaveChangesPrompt
{
public:
    enum class Answer {
        Save,   // "Save Changes" (Yes)
        NoSave, // "Continue (No Save)" (No)
        GoBack, // "Go Back" (Cancel), also when the prompt's window is closed
    };
    virtual ~SaveChangesPrompt() = default;
    virtual Answer Ask() = 0;
};
