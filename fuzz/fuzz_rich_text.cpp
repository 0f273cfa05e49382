// Information and notes files: the text shown for any bytes, rich text or not.

#include "fuzz/FuzzSupport.h"
#include "setup/RichText.h"

using namespace kvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string bytes(AsText(data, size));
    const std::string shown = DisplayText(bytes);
    if (IsRichText(bytes)) {
        Check(shown.size() <= bytes.size() * 4 + 16, "the plain text grew beyond reason");
    }
    RichTextToPlain(bytes);
    // The same document behind a rich-text header.
    RichTextToPlain("{\\rtf1\\ansi " + bytes + "}");
    return 0;
}
