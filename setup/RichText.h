#pragma once
// Information and notes files may be rich text. A file that begins with "{\rtf" is shown as
// its text: paragraphs kept, control words and the font, colour, style and info tables
// removed. Any other file is shown as it stands.

#include <string>

bool IsRichText(const std::string& bytes);

// The plain text of an RTF document (Windows-1252 bytes; paragraphs end with "\n").
std::string RichTextToPlain(const std::string& rtf);

// The text a window shows for a file's bytes.
std::string DisplayText(const std::string& bytes);
