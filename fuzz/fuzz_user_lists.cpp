// defs.dat and usrItemList.dat: the field table, the display texts of coded fields and their
// codes, and the lookup of every label.

#include "fuzz/FuzzHome.h"

using namespace kvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzHome home(false);
    const auto parts = SplitParts(AsText(data, size), 2);
    WriteFile(home.dataDir + TUserData::DefsFileName, parts[0]);
    WriteFile(home.dataDir + TUserData::ItemListFileName, parts[1]);

    // The current user is set before BuildFieldTable reads the two files written above.
    home.data->currentUser() = FixedBoard::User(3);
    home.data->BuildFieldTable();
    // Every non-empty label in the built table must be found again through fieldByLabel; empty
    // labels are skipped.
    for (int slot = 0; slot < home.data->fieldCount(); ++slot) {
        const std::string label = home.data->fields()[static_cast<std::size_t>(slot)].label;
        if (!label.empty())
            Check(home.data->fieldByLabel(label) != nullptr, "a label of the table is not found");
    }
    // The keys include an empty one and "x" besides the named ones.
    for (const char* key : {"sex", "Editor", "HelpLevel", "Protocol", "Terminal", "FileDisplay", "MsgDisplay",
                            "Packet", "", "x"}) {
        // Each code from -3 to 12 is turned into text and looked up again; neither result is
        // checked.
        for (int32_t code = -3; code <= 12; ++code) {
            const std::string text = home.data->DefinitionText(key, code);
            home.data->DefinitionIndex(key, text);
        }
        // A fixed text "Y" is looked up under every key as well, whatever the lists hold.
        home.data->DefinitionIndex(key, "Y");
    }
    return 0;
}
