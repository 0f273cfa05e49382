#pragma once
// File and directory choice. The programs use Qt's dialogs; tests script the next answer.

#include <string>

class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // filter in Qt form, e.g. "Programs (*.EXE *.BAT *.COM *.LNK);;All Files (*)".
    // False when cancelled; path then untouched.
    virtual bool openFile(const std::string& title, const std::string& dir, const std::string& filter,
                          std::string& path) = 0;
    virtual bool saveFile(const std::string& title, const std::string& dir, const std::string& filter,
                          std::string& path) = 0;
    virtual bool chooseDirectory(const std::string& title, const std::string& dir, std::string& path) = 0;
};
