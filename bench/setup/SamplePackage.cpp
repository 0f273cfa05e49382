/*
 * Builds the setup sample on disk: a zip of 200 generated files, and an install package around it
 * made of an ini, a license, a notes file, a bitmap and two record files. Fixed seeds make the
 * contents the same on every run. fileName and FileCount tie the files in the archive to the
 * entries of sample.fil, which lists them without the bin/ and doc/ folders they are stored under.
 * WriteSamplePackage writes the archive first and stops at the first piece that fails, leaving
 * whatever it has already written.
 */
#include "SamplePackage.h"

#include "setup/FileData.h"
#include "setup/MacroData.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr int FileCount = 200;

// Every fourth file is a text readme: 0 gives readme000.txt, 1 gives module001.bin.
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
    if (i % 4 == 0) {
        // A text file has 800 to 1199 lines.
        const int lines = 800 + static_cast<int>(rng() % 400);
        for (int l = 0; l < lines; ++l)
            s += "Line " + std::to_string(l) + " of file " + std::to_string(i) + ": the quick brown fox " +
                 std::to_string(rng() % 100000) + "\r\n";
    } else {
        // 100000 to 159999 bytes, four from each draw. When size is not a multiple of 4, the last
        // one to three bytes stay zero from resize; 100002, for example, ends in two zero bytes.
        const std::size_t size = 100000 + rng() % 60000;
        s.resize(size);
        for (std::size_t k = 0; k + 4 <= size; k += 4) {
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
    // Sized before the loop and kept until zip_close, because the sources are created without
    // freeing and are read from these buffers when the archive is written.
    std::vector<std::string> keep(FileCount);
    for (int i = 0; i < FileCount; ++i) {
        keep[i] = contents(i, rng);
        zip_source_t* src = zip_source_buffer(za, keep[i].data(), keep[i].size(), 0);
        // Odd files go under bin/ and even ones under doc/. Readmes always have even numbers, so
        // all of them land in doc/, while the modules are split between the two folders.
        const std::string name = (i % 2 ? "bin/" : "doc/") + fileName(i);
        if (!src || zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_GUESS) < 0) {
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

// lins.bmp: a 24-bit picture of coloured lines fanning out over navy.
bool writePicture(const std::string& path)
{
    // 240 * 3 = 720 bytes per row, so rows need no padding. The pixel data is 720 * 180 = 129600
    // bytes.
    constexpr int W = 240, H = 180;
    constexpr int rowBytes = W * 3; // a multiple of 4 already
    std::string pixels(static_cast<std::size_t>(rowBytes * H), '\0');
    auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        if (x < 0 || y < 0 || x >= W || y >= H)
            return;
        // Rows are stored from the bottom up and pixels in blue, green, red order, so y = 0
        // becomes the last row of the buffer.
        const std::size_t at = static_cast<std::size_t>((H - 1 - y) * rowBytes + x * 3);
        pixels[at] = static_cast<char>(b);
        pixels[at + 1] = static_cast<char>(g);
        pixels[at + 2] = static_cast<char>(r);
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            put(x, y, 0, 0, 128);
    for (int i = 0; i < 16; ++i) {
        const uint8_t r = static_cast<uint8_t>(255 - i * 12), g = static_cast<uint8_t>(80 + i * 10), b = 255;
        const int x1 = W - 1, y1 = H - 1 - i * 11, x0 = i * 15, y0 = 0;
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int k = 0; k <= steps; ++k) {
            const int x = x0 + (x1 - x0) * k / steps, y = y0 + (y1 - y0) * k / steps;
            put(x, y, r, g, b);
            put(x, y + 1, r, g, b);
        }
    }
    std::string file;
    // Appends v as n little-endian bytes.
    auto le = [&](uint32_t v, int n) {
        for (int k = 0; k < n; ++k)
            file += static_cast<char>((v >> (8 * k)) & 0xff);
    };
    file += "BM";
    // A 14-byte file header plus a 40-byte info header put the pixels at offset 54, so the file is
    // 129654 bytes.
    le(static_cast<uint32_t>(54 + pixels.size()), 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(W, 4);
    le(H, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(static_cast<uint32_t>(pixels.size()), 4);
    // The horizontal and vertical resolution, in pixels per metre.
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    file += pixels;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << file;
    return static_cast<bool>(out);
}

// Writes the records' bytes back to back, with nothing in between.
template <typename Record> bool writeRecords(const std::string& path, const std::vector<Record>& records)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const Record& r : records)
        out.write(reinterpret_cast<const char*>(r.bytes.data()),
                  static_cast<std::streamsize>(r.bytes.size()));
    return static_cast<bool>(out);
}
} // namespace

// Returns the archive's path, or an empty string if it could not be written. A directory that
// cannot be created shows up as a failure of zip_open.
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
    // MacroDB and FileDB name the two record files written at the end. AppToRunDIR names the
    // APPDIR macro.
    ini << "[Project]\r\nMacroDB=sample.mac\r\nFileDB=sample.fil\r\nAppTitle=Trundle\r\nAppVersion=3.0\r\n"
           "CompanyName=Trundle Works\r\nCopyRight=(c) 2026 Trundle Works\r\nAppToRunDIR=APPDIR\r\n"
           "AppToRun=\r\nAppAcceptButton=1\r\nAppInfoFile=C:\\Build\\license.rtf\r\n"
           "AppInfoLabel=License Agreement\r\n";
    if (!ini)
        return false;
    std::ofstream license(dir + "/license.rtf", std::ios::binary | std::ios::trunc);
    license << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 "
               "{\\b Trundle License Agreement}\\par\\par "
               "You may install Trundle on every machine of your board.\\par "
               "Trundle comes without any warranty.\\par}";
    std::ofstream notes(dir + "/appdir.txt", std::ios::binary | std::ios::trunc);
    notes << "Trundle's programs go into this directory.\r\nIts documents go into docs below it.\r\n";
    if (!license || !notes || !writePicture(dir + "/lins.bmp"))
        return false;
    std::vector<MacroRecord> macros(2);
    macros[0].setNumber(1);
    macros[0].setName("APPDIR");
    macros[0].setDirectory(installDir);
    macros[0].setNotes("appdir.txt");
    macros[1].setNumber(2);
    macros[1].setName("DOCS");
    macros[1].setDirectory("docs\\");
    macros[1].setRelative(true);
    std::vector<FileRecord> files(FileCount);
    for (int i = 0; i < FileCount; ++i) {
        files[i].setFileName(fileName(i));
        // Files 0, 10, … 190 (20 in all) get copy mode 2. Readmes go to DOCS and modules to
        // APPDIR.
        files[i].setCopyMode(i % 10 == 0 ? 2 : 0);
        files[i].setTarget1(i % 4 == 0 ? "DOCS" : "APPDIR");
    }
    return writeRecords(dir + "/sample.mac", macros) && writeRecords(dir + "/sample.fil", files);
}
