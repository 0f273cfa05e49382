// pl_usr.dat as another program may have left it: lookups agree with a scan from the start,
// and the repair leaves only whole records of users the board knows, numbered 1, 2, 3 …

#include "common/RecordFile.h"
#include "fuzz/FuzzHome.h"

#include <algorithm>
#include <vector>

using namespace kvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    FuzzHome home;
    const std::string path = home.data->extraFilePath();
    WriteFile(path, AsText(data, size));

    // size / Size rounds down, so a partial record at the end of the input is left out of the
    // expected list.
    std::vector<TExtraUserRec> records(size / TExtraUserRec::Size);
    for (std::size_t i = 0; i < records.size(); ++i)
        std::copy_n(data + i * TExtraUserRec::Size, TExtraUserRec::Size, records[i].bytes.begin());

    Check(home.data->ExtraRecordCount() == static_cast<int>(records.size()), "ExtraRecordCount");
    // 0 and -1 lie outside the board, 1, 2 and 5 inside it, and 6 is one past UserCount. The
    // file's own ids are added, so duplicate ids are checked too.
    std::vector<int32_t> ids = {0, 1, 2, 5, 6, -1};
    for (const auto& r : records)
        ids.push_back(r.userId());
    for (const int32_t id : ids) {
        // find_if takes the first record with the id, so FindExtraRecord must return that earliest
        // record.
        const auto first = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.userId() == id; });
        TExtraUserRec found;
        const bool ok = home.data->FindExtraRecord(found, id);
        Check(ok == (first != records.end()), "FindExtraRecord disagrees with a scan");
        if (ok)
            Check(found.bytes == first->bytes, "FindExtraRecord gave another record");
        Check(home.data->ExtraRecordExists(id) == ok, "ExtraRecordExists disagrees with FindExtraRecord");
    }

    // Fed a default-built last-caller record, so this must cope with empty fields.
    home.data->LoadFromLastCaller(TLastCallerRec{});
    home.data->BuildFieldTable();

    // The file is checked only when the repair reports success.
    if (home.data->RepairUserFile()) {
        RecordFile file(path, TExtraUserRec::Size);
        std::vector<uint8_t> bytes;
        Check(file.readAll(bytes), "pl_usr.dat unreadable after the repair");
        Check(bytes.size() % TExtraUserRec::Size == 0, "the repair left a partial record");
        for (std::size_t i = 0; i * TExtraUserRec::Size < bytes.size(); ++i) {
            TExtraUserRec r;
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * TExtraUserRec::Size), TExtraUserRec::Size,
                        r.bytes.begin());
            // Only ids 1 to 5 may survive, since FixedBoard knows no others.
            Check(r.userId() >= 1 && r.userId() <= static_cast<int32_t>(FixedBoard::UserCount),
                  "the repair kept a user the board does not know");
            // exID must count 1, 2, 3 … in file order.
            Check(r.exID() == static_cast<int32_t>(i + 1), "the repair left a wrong number");
        }
    }
    return 0;
}
