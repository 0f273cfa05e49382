#pragma once
// Text files: written with CR LF line ends, read with CR LF or LF alone.

#include <string>
#include <string_view>
#include <vector>

// Lines of a file; a CR before an LF is never part of a line. False when missing/unreadable.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);

// Whole file contents as bytes. False when missing/unreadable.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Writes bytes to a temporary file beside path and renames it into place (AtomicFileWriter:
// a crash leaves the old file or the new one, and no temporary file).
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

// Writes the lines, each ended by CR LF, through WriteFileAtomic.
bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

// Appends one line ended by CR LF, creating the file when missing.
bool AppendTextLine(const std::string& path, std::string_view line);
