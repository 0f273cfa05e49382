#include "SamplePackage.h"

#include "setup/FileData.h"
#include "setup/MacroData.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int FileCount = 200;

std::string fileName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, i % 4 == 0 ? "readme%03d.txt" : "module%03d.bin", i);
    return name;
}

// Contents: three of four files are binary (incompressible), one of four text.
std::string contents(int i, std::mt19937& rng)
{
    std::string s;
    if (i % 4 == 0)
    {
        const int lines = 800 + static_cast<int>(rng() % 400);
        for (int l = 0; l < lines; ++l)
            s += "Line " + std::to_string(l) + " of file " + std::to_string(i) + ": the quick brown fox " +
                 std::to_string(rng() % 100000) + "\r\n";
    }
    else
    {
        const std::size_t size = 100000 + rng() % 60000;
        s.resize(size);
        for (std::size_t k = 0; k + 4 <= size; k += 4)
        {
            const uint32_t v = rng();
            s[k] = static_cast<char>(v);
            s[k + 1] = static_cast<char>(v >> 8);
            s[k + 2] = static_cast<char>(v >> 16);
            s[k + 3] = static_cast<char>(v >> 24);
        }
    }
    return s;
}

bool writeArchive(const std::string& path)
{
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return false;
    std::mt19937 rng(20261212);
    std::vector<std::string> keep(FileCount);
    for (int i = 0; i < FileCount; ++i)
    {
        keep[i] = contents(i, rng);
        zip_source_t* src = zip_source_buffer(za, keep[i].data(), keep[i].size(), 0);
        const std::string name = (i % 2 ? "bin/" : "doc/") + fileName(i);
        if (!src || zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_GUESS) < 0)
        {
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

template <typename Record>
bool writeRecords(const std::string& path, const std::vector<Record>& records)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const Record& r : records)
        out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    return static_cast<bool>(out);
}
} // namespace

std::string WriteSampleArchive(const std::string& dir)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    const std::string path = dir + "/sample.zip";
    return writeArchive(path) ? path : std::string();
}

bool WriteSamplePackage(const std::string& dir, const std::string& installDir)
{
    if (WriteSampleArchive(dir).empty())
        return false;
    std::ofstream ini(dir + "/install.ini", std::ios::binary | std::ios::trunc);
    ini << "[Project]\r\nMacroDB=sample.mac\r\nFileDB=sample.fil\r\nAppTitle=Trundle\r\nAppVersion=3.0\r\n"
           "CompanyName=Trundle Works\r\nCopyRight=(c) 2026 Trundle Works\r\nAppToRunDIR=APPDIR\r\n"
           "AppToRun=\r\nAppAcceptButton=1\r\n";
    if (!ini)
        return false;
    std::vector<MacroRecord> macros(2);
    macros[0].setNumber(1);
    macros[0].setName("APPDIR");
    macros[0].setDirectory(installDir);
    macros[1].setNumber(2);
    macros[1].setName("DOCS");
    macros[1].setDirectory("docs\\");
    macros[1].setRelative(true);
    std::vector<FileRecord> files(FileCount);
    for (int i = 0; i < FileCount; ++i)
    {
        files[i].setFileName(fileName(i));
        files[i].setCopyMode(i % 10 == 0 ? 2 : 0);
        files[i].setTarget1(i % 4 == 0 ? "DOCS" : "APPDIR");
    }
    return writeRecords(dir + "/sample.mac", macros) && writeRecords(dir + "/sample.fil", files);
}
