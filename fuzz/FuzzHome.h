#pragma once
// A Kelvane home for the targets that read its data files: a program directory with data/
// holding the shipped defs.dat and usrItemList.dat, logs with a fixed clock, the fixed board
// and TUserData over them.

#include "fuzz/FuzzSupport.h"
#include "kelvane/db/Logs.h"
#include "kelvane/db/UserData.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kvfuzz {

class FuzzHome
{
public:
    // Starts from an empty home each time; the shipped files are copied in unless told not to.
    explicit FuzzHome(bool shippedFiles = true)
        : programDir(FreshDir("home")), dataDir(programDir + "data/")
    {
        std::filesystem::create_directories(dataDir);
        if (shippedFiles)
            for (const char* name : {TUserData::DefsFileName, TUserData::ItemListFileName})
                std::filesystem::copy_file(SourceDataDir() + name, dataDir + name);
        logs = std::make_unique<Logs>(programDir, formatter, clock);
        data = std::make_unique<TUserData>(dataDir, board, view, *logs);
    }

    std::string programDir, dataDir;
    FixedClock clock{CalendarTime{2026, 12, 6, 10, 5, 9, 0, 0}};
    DateFormatter formatter{"dd/MM/yyyy", "HH:mm:ss"};
    FixedBoard board;
    QuietView view;
    std::unique_ptr<Logs> logs;
    std::unique_ptr<TUserData> data;
};

} // namespace kvfuzz
