#pragma once
// A saved report definition, report1.dat … report6.dat in the data directory: text lines
// (CR LF) holding the button title, the button hint, the word "none", the match field,
// operator and value texts, then one report-list label per line.

#include "kelvane/reports/MatchCondition.h"

#include <string>
#include <vector>

struct ReportDefinition
{
    static constexpr int ButtonCount = 6;
    static constexpr std::size_t TitleLength = 10;
    static constexpr std::size_t HintLength = 100;

    std::string title;
    std::string hint;
    std::string reportFile = "none"; // line 3
    MatchTexts match;
    std::vector<std::string> labels;

    // "report<n>.dat"
    static std::string FileName(int button);
    // The definition file of button n in dataDir, found in any letter case.
    static std::string PathIn(const std::string& dataDir, int button);

    // False when the file is missing or cannot be read; missing lines read as empty texts.
    static bool Load(const std::string& path, ReportDefinition& definition);
    // Writes the file whole (through a temporary file); title and hint are cut to their lengths.
    bool save(const std::string& path) const;

    // Line 1 ("Empty" when the file is missing) and line 2 ("" when missing) of a definition.
    static std::string ButtonName(const std::string& path);
    static std::string ButtonHint(const std::string& path);
};
