// Kill tests of the programs' own writers: the last-caller shift and repair, the extra-record
// repair, the event, WCX and counter deletes, setup's macro write-back and uninstall list,
// QRACFG's save, the notes, kelvane.ini, plsetup.cfg and the call history.
//
// Each writer runs a fixed sequence of operations in a child process that reports each finished
// one on a pipe; the child is killed at a random moment. The same sequence, run to the end in
// this process on a copy of the files, gives every file's contents after each operation. After
// a kill that came when k operations had finished, every file must be as after operation k or
// as after operation k + 1 (the one cut off), byte for byte, as the program's own reader reads
// it; the program's reader must take it; and no file but a temporary file may lie beside them.
// When the rounds are done, the next writer in a new process leaves no temporary file but the
// fixed-name ones its program reuses.
//
//   KV_KILL_ROUNDS=N build/tests/crash_tests --gtest_filter='Rewrites*'   N kills per writer
#include "tests/crash/KillHarness.h"

#include "common/Clock.h"
#include "common/DateFormatter.h"
#include "common/FileTime.h"
#include "common/Profile.h"
#include "common/RecordFile.h"
#include "common/UpdateJournal.h"
#include "kelvane/counters/CounterData.h"
#include "kelvane/db/QuietUserDataView.h"
#include "kelvane/db/Logs.h"
#include "kelvane/db/UserData.h"
#include "kelvane/db/UserDataView.h"
#include "kelvane/events/EventData.h"
#include "kelvane/events/WcxData.h"
#include "kelvane/history/CallHistory.h"
#include "kelvane/monitor/KelvaneSettings.h"
#include "kelvane/panel/UserNotes.h"
#include "kelvane/settings/SetupFile.h"
#include "platform/RecordingLauncher.h"
#include "platform/ScriptedPrompter.h"
#include "qracfg/QuorraConfig.h"
#include "setup/MacroData.h"
#include "setup/UnFileData.h"
#include "wcsrv/BoardAdmin.h"
#include "wcsrv/SqliteBoard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file's contents as its size and a 64-bit FNV-1a digest: the states of a growing file are
// kept for every operation, so whole copies would take memory by the square of its length.
struct Digest
{
    // Two digests are equal only when both the byte count and the hash match, so contents of
    // different lengths never compare equal, whatever their hashes.
    std::size_t size = 0;
    uint64_t hash = 0;
    bool operator==(const Digest&) const = default;
};

// Starts from the 64-bit FNV offset basis, then for each byte XORs it in and multiplies by the FNV
// prime; the size is stored beside the hash.
Digest DigestOf(const std::string& bytes)
{
    uint64_t h = 1469598103934665603ull;
    // Each char is cast to uint8_t before the XOR, so bytes above 127 fold in as 128 to 255 and
    // are not sign-extended.
    for (const char c : bytes)
        h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return {bytes.size(), h};
}

using Files = std::map<std::string, Digest>; // name -> contents (a missing file digests a marker)
// One operation of a writer, by its index in the sequence; false when it failed.
using Operation = std::function<bool(int)>;

// One writer under test: the files to compare, how to read them, how to make the starting files
// and how to build the operation runner. The test copies it by value out of Writers(), and
// Reference keeps a reference to that copy.
struct Writer
{
    // Used as the test's parameter name and in the printed figures.
    const char* name;
    // Names relative to the data directory; a dataDir ending in a slash is prepended. Contents
    // digests them in this order, and front() names the file whose journal must be gone after each
    // round.
    std::vector<std::string> files;                 // in the data directory
    // A file listed here is read through RecordFile::readAll, which undoes a cut-off journaled
    // update; a file not listed is compared as raw bytes.
    std::map<std::string, std::size_t> recordSizes; // record files, read through RecordFile
    // Names that survive the between-rounds cleanup and are never reported as stray; each one seen
    // after a kill adds to the temporary-file figure.
    std::vector<std::string> fixedTemps;            // temporary names the program reuses
    // Runs in this process on both the data and the reference directory, and the two runs must
    // leave byte-identical directories.
    std::function<void(const std::string& dataDir)> setup;
    // Makes the writer's objects over a data directory: the operation runner. Called in the
    // process that writes; what it holds ends with the returned function.
    std::function<Operation(const std::string& dataDir)> open;
    // The program's reader takes the files; why not in why.
    std::function<bool(const std::string& dataDir, std::string& why)> readable;
    // Upper bound, in microseconds, of the random delay before SIGKILL that runAndKill draws.
    int maxMicros = 15000;
    // An empty file reads as no file at all (a file made for appending, killed before its
    // first line).
    bool emptyIsNone = false;
    // The contents as the program reads them, where that is not the bytes (rows of a text).
    std::function<std::string(const std::string& path)> asRead = nullptr;
};

// Reads through the stream buffer in binary mode; a file that cannot be opened yields an empty
// string, so callers check existence first where that matters.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates or truncates the file and writes the bytes in binary mode, so CR LF line ends stay as
// given.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The files as the programs read them: record files through RecordFile, which first undoes an
// update cut off by a crash.
Files Contents(const Writer& w, const std::string& dataDir)
{
    // The checks go in order: a custom reader first, then missing or empty, then record files, and
    // everything else as plain bytes.
    Files out;
    for (const std::string& name : w.files) {
        const std::string path = dataDir + name;
        if (w.asRead) { // the reader knows what a missing file means
            out[name] = DigestOf(w.asRead(path));
            continue;
        }
        // With emptyIsNone, a zero-length file digests like a missing one, so a file created but
        // killed before its first append matches the state before the first operation.
        if (!fs::exists(path) || (w.emptyIsNone && fs::file_size(path) == 0)) {
            out[name] = DigestOf("(missing)");
            continue;
        }
        const auto size = w.recordSizes.find(name);
        if (size == w.recordSizes.end()) {
            out[name] = DigestOf(ReadBytes(path));
            continue;
        }
        // A failed readAll is digested as a marker string rather than aborting, so the failure
        // shows up as a mismatch against the reference states.
        std::vector<uint8_t> all;
        out[name] = DigestOf(RecordFile(path, size->second).readAll(all) ? std::string(all.begin(), all.end())
                                                                         : std::string("(unreadable)"));
    }
    return out;
}

// A temporary name starts with a dot and contains ".tmp-". For example, ".x.tmp-12" matches, while
// a fixed name such as "pl_temp.ztp" does not and is let through only by fixedTemps.
bool IsTemporaryName(const std::string& name)
{
    return name.size() > 1 && name[0] == '.' && name.find(".tmp-") != std::string::npos;
}

// ---- shared parts: a board with three callers, a view and logs that show nothing ----

const std::string& BoardDir()
{
    // Built once, on the first call. The pid in the name keeps test runs apart. Children forked
    // after that call inherit the path, and for the writers that use the board, setup runs here
    // before any fork. A failed creation is recorded by EXPECT_TRUE, but the path is still
    // returned.
    static const std::string dir = [] {
        const std::string d =
            (fs::temp_directory_path() / ("kv_kill_board_" + std::to_string(::getpid()))).string();
        fs::remove_all(d);
        std::string error;
        EXPECT_TRUE(BoardAdmin::CreateTestBoard(d, {"Ann Archer", "Bob Baker", "Cy Cole"}, &error)) << error;
        return d;
    }();
    return dir;
}

// Registered as a global environment, so the board is removed once after all tests; it rebuilds
// the same pid-based path that BoardDir uses.
struct RemoveBoard : ::testing::Environment
{
    void TearDown() override
    {
        fs::remove_all(fs::temp_directory_path() / ("kv_kill_board_" + std::to_string(::getpid())));
    }
};
::testing::Environment* const g_removeBoard = ::testing::AddGlobalTestEnvironment(new RemoveBoard);

// TUserData over the board, with its logs one directory up.
struct UserDataParts
{
    // Members are built in declaration order, so board, clock, formatter, view and logs exist
    // before data takes them. For dataDir ".../home/data/", the first parent_path drops the empty
    // last element and the second drops "data", so the logs go in ".../home/".
    explicit UserDataParts(const std::string& dataDir)
        : board(BoardDir()), formatter("M/d/yyyy", "HH:mm:ss"),
          logs(fs::path(dataDir).parent_path().parent_path().string() + "/", formatter, clock),
          data(dataDir, board, view, logs)
    {
        // The board is opened before the three callers are looked up; ids keeps their ids in the
        // order of the names, and the operations index it with i % 3.
        board.open();
        for (const char* name : {"Ann Archer", "Bob Baker", "Cy Cole"}) {
            TUserRec user;
            int32_t cursor = -1;
            board.GetUserByName(name, user, cursor);
            ids.push_back(static_cast<int32_t>(user.Id()));
        }
    }
    SqliteBoard board;
    FixedClock clock;
    DateFormatter formatter;
    QuietUserDataView view;
    Logs logs;
    TUserData data;
    std::vector<int32_t> ids;
};

// Builds a file-time value with the year and month fixed, so only day, hour and minute vary
// between the stamps the writers use.
uint64_t Stamp(int day, int hour, int minute)
{
    CalendarTime t;
    t.year = 2026;
    t.month = 12;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    uint64_t ft = 0;
    CalendarToFileTime(t, ft);
    return ft;
}

// Ties the lifetime of parts to the returned Operation, because op reaches those objects through
// raw pointers. A shared_ptr<void> still runs the deleter of the type it was made from.
template <typename Op> Operation Holding(std::shared_ptr<void> parts, Op op)
{
    return [parts = std::move(parts), op = std::move(op)](int i) { return op(i); };
}

// ---- the writers ----

std::vector<Writer> Writers()
{
    // Builds the list anew on each call. The test body and the instantiation both call it, so the
    // order and the names must come out the same every time.
    std::vector<Writer> w;

    // The shift is compared across the three last-caller lists and pl_usr.dat; pl_temp.ztp and
    // pl_temp.Atp may stay after a kill as names the program reuses.
    w.push_back({"LastCallerShift",
                 {"pl_last.1", "pl_last.2", "pl_last.all", "pl_usr.dat"},
                 {{"pl_usr.dat", TExtraUserRec::Size}},
                 {"pl_temp.ztp", "pl_temp.Atp"},
                 [](const std::string& dataDir) {
                     // Gives each of the three board users an extra record, so both directories
                     // start with three.
                     UserDataParts p(dataDir);
                     for (int32_t id : p.ids)
                         EXPECT_TRUE(p.data.AddExtraRecord(id));
                 },
                 [](const std::string& dataDir) {
                     // The parts are made in the writing process and held by Holding; the inner
                     // lambda keeps only a raw pointer to them.
                     auto p = std::make_shared<UserDataParts>(dataDir);
                     return Holding(p, [p = p.get()](int i) {
                         NodeSlot slot;
                         // Users cycle with i % 3 and nodes with 1 + i % 2, and minutes wrap at
                         // 50. For example, i = 4 adds ids[1] on node 1 with minute 4.
                         slot.userId = p->ids[static_cast<std::size_t>(i % 3)];
                         slot.signingOn = 1;
                         slot.startStamp = Stamp(12, 10, i % 50);
                         slot.latestStamp = Stamp(12, 11, i % 50);
                         slot.setSpeedText(i % 2 ? "33600" : "HTTP");
                         return p->data.AddLastCaller(1 + i % 2, slot);
                     });
                 },
                 [](const std::string& dataDir, std::string& why) {
                     // Opens a fresh view of the files and reads every record that each of nodes 0
                     // to 2 claims, then requires the three extra records to be intact.
                     UserDataParts p(dataDir);
                     for (int node : {0, 1, 2}) {
                         const int n = p.data.LastCallerCount(node);
                         if (n < 0 || n > (node == 0 ? 10 : 10))
                             return why = "pl_last count " + std::to_string(n), false;
                         for (int k = 1; k <= n; ++k) {
                             TLastCallerRec r;
                             if (!p.data.ReadLastCaller(k, node, r))
                                 return why = "pl_last record " + std::to_string(k), false;
                         }
                     }
                     // The comma expression sets why and yields false only when the count is not
                     // three.
                     return p.data.ExtraRecordCount() == 3 || (why = "extra records", false);
                 }});

    // Another program adds an extra record of a user the board does not know; the repair drops
    // it and renumbers the rest.
    w.push_back({"ExtraRecordRepair",
                 {"pl_usr.dat"},
                 {{"pl_usr.dat", TExtraUserRec::Size}},
                 {"pl_bak.dat"},
                 [](const std::string& dataDir) {
                     // Same starting state as the shift: one extra record for each of the three
                     // users.
                     UserDataParts p(dataDir);
                     for (int32_t id : p.ids)
                         EXPECT_TRUE(p.data.AddExtraRecord(id));
                 },
                 [](const std::string& dataDir) {
                     auto p = std::make_shared<UserDataParts>(dataDir);
                     // Even operations append a record for a user id from 900 to 906 that the
                     // board does not know; odd ones run the repair, which drops it. So the count
                     // alternates between four and three.
                     return Holding(p, [p = p.get(), path = dataDir + TUserData::ExtraFileName](int i) {
                         if (i % 2 == 0) {
                             TExtraUserRec stale;
                             stale.setUserId(900 + i % 7);
                             SetInt32(stale.bytes.data(), 0, 4);
                             return RecordFile(path, TExtraUserRec::Size).append(stale.bytes.data());
                         }
                         return p->data.RepairUserFile();
                     });
                 },
                 [](const std::string& dataDir, std::string& why) {
                     UserDataParts p(dataDir);
                     const int n = p.data.ExtraRecordCount();
                     // A kill during an append or a repair leaves either three or four records;
                     // any other count fails.
                     return n == 3 || n == 4 || (why = std::to_string(n) + " extra records", false);
                 }});

    // Another program leaves a last caller the board does not know in one of the files; the
    // repair rewrites every file without such callers.
    w.push_back({"LastCallerRepair",
                 {"pl_last.1", "pl_last.2", "pl_last.all", "pl_usr.dat"},
                 {{"pl_usr.dat", TExtraUserRec::Size},
                  {"pl_last.1", TLastCallerRec::Size},
                  {"pl_last.2", TLastCallerRec::Size},
                  {"pl_last.all", TLastCallerRec::Size}},
                 {"pl_l.0", "pl_l.1", "pl_l.2"},
                 [](const std::string& dataDir) {
                     // Starts with three extra records and five last callers, alternating between
                     // nodes 1 and 2, all for known users.
                     UserDataParts p(dataDir);
                     for (int32_t id : p.ids)
                         EXPECT_TRUE(p.data.AddExtraRecord(id));
                     for (int i = 0; i < 5; ++i) {
                         NodeSlot slot;
                         slot.userId = p.ids[static_cast<std::size_t>(i % 3)];
                         slot.signingOn = 1;
                         slot.startStamp = Stamp(12, 9, i);
                         slot.latestStamp = Stamp(12, 10, i);
                         slot.setSpeedText("33600");
                         EXPECT_TRUE(p.data.AddLastCaller(1 + i % 2, slot));
                     }
                 },
                 [](const std::string& dataDir) {
                     auto p = std::make_shared<UserDataParts>(dataDir);
                     return Holding(p, [p = p.get()](int i) {
                         // Odd operations repair with argument 2. Even ones append a caller with
                         // user id 555 to list (i / 2) % 3, so i = 0, 2 and 4 go to lists 0, 1 and
                         // 2.
                         if (i % 2 == 1)
                             return p->data.RepairLastCallerFiles(2);
                         TLastCallerRec stale;
                         stale.setUserId(555);
                         stale.setPosition(i);
                         return RecordFile(p->data.lastCallerPath((i / 2) % 3), TLastCallerRec::Size)
                             .append(stale.data());
                     });
                 },
                 [](const std::string& dataDir, std::string& why) {
                     UserDataParts p(dataDir);
                     for (int node : {0, 1, 2}) {
                         const int n = p.data.LastCallerCount(node);
                         // Each list must hold one to six records after any kill, whether or not
                         // the repair had finished.
                         if (n < 1 || n > 6)
                             return why = "pl_last count " + std::to_string(n), false;
                     }
                     return true;
                 }});

    // The numbered lists: a record added, then one deleted (the file rewritten, renumbered).
    const auto numbered = [](const char* name, const char* file, const char* temp, std::size_t size,
                             std::function<Operation(const std::string&)> open,
                             std::function<int(const std::string&)> count) {
        return Writer{name,
                      {file},
                      {{file, size}},
                      {temp},
                      [open](const std::string& dataDir) {
                          // The operation objects made here end when op goes out of scope at the
                          // end of setup, before any child is forked.
                          const Operation op = open(dataDir);
                          for (int i = 0; i < 6; i += 2) // three records
                              EXPECT_TRUE(op(i));
                      },
                      open,
                      [count](const std::string& dataDir, std::string& why) {
                          const int n = count(dataDir);
                          return (n >= 2 && n <= 4) || (why = std::to_string(n) + " records", false);
                      }};
    };
    w.push_back(numbered(
        "EventDeletes", TEventData::FileName, TEventData::TempName, TEventRec::Size,
        [](const std::string& dataDir) {
            auto prompter = std::make_shared<ScriptedPrompter>();
            auto events = std::make_shared<TEventData>(dataDir, *prompter);
            // The prompter and the events object are both held in the pair, so each lives as long
            // as the runner.
            return Holding(
                std::make_shared<std::pair<decltype(prompter), decltype(events)>>(prompter, events),
                [e = events.get()](int i) {
                    // Odd operations delete record (i / 2) % 3 + 1, that is 1, 2 and 3 in turn.
                    // Even ones add a record whose last byte is i, so consecutive adds differ and
                    // a digest tells which add landed.
                    if (i % 2 == 1)
                        return e->DeleteEvent(1 + (i / 2) % 3);
                    TEventRec r;
                    r.setEventOn(i % 4 == 0);
                    r.bytes[TEventRec::Size - 1] = static_cast<uint8_t>(i);
                    return e->AddEvent(r);
                });
        },
        [](const std::string& dataDir) {
            ScriptedPrompter prompter;
            TEventData events(dataDir, prompter);
            // Every record from 1 to the count must read back and carry its own position as its
            // number.
            const int n = events.EventCount();
            for (int k = 1; k <= n; ++k) {
                TEventRec r;
                if (!events.GetEvent(k, r) || r.number() != k)
                    return -1;
            }
            return n;
        }));
    w.push_back(numbered(
        "WcxDeletes", TWCXData::FileName, TWCXData::TempName, TWcxRec::Size,
        [](const std::string& dataDir) {
            // wcx is declared last, so it is destroyed before the prompter and launcher it was
            // built from.
            struct Parts
            {
                ScriptedPrompter prompter;
                RecordingLauncher launcher;
                std::unique_ptr<TWCXData> wcx;
            };
            auto p = std::make_shared<Parts>();
            p->wcx =
                std::make_unique<TWCXData>(dataDir, p->prompter, p->launcher, [] { return std::string(); });
            // Same pattern as the events: odd i deletes record (i / 2) % 3 + 1, and even i adds a
            // record whose last byte is i.
            return Holding(p, [x = p->wcx.get()](int i) {
                if (i % 2 == 1)
                    return x->DeleteWcx(1 + (i / 2) % 3);
                TWcxRec r;
                r.setWhenToRun(i % 3);
                r.bytes[TWcxRec::Size - 1] = static_cast<uint8_t>(i);
                return x->AddWcx(r);
            });
        },
        [](const std::string& dataDir) {
            ScriptedPrompter prompter;
            RecordingLauncher launcher;
            TWCXData wcx(dataDir, prompter, launcher, [] { return std::string(); });
            const int n = wcx.WcxCount();
            for (int k = 1; k <= n; ++k) {
                TWcxRec r;
                if (!wcx.GetWcx(k, r) || r.number() != k)
                    return -1;
            }
            return n;
        }));
    w.push_back(numbered(
        "CounterDeletes", TCounterData::FileName, TCounterData::TempName, TCounterRec::Size,
        [](const std::string& dataDir) {
            auto prompter = std::make_shared<ScriptedPrompter>();
            auto counters = std::make_shared<TCounterData>(dataDir, *prompter);
            return Holding(
                std::make_shared<std::pair<decltype(prompter), decltype(counters)>>(prompter, counters),
                [c = counters.get()](int i) {
                    TCounterRec r;
                    // Counters are numbered from 0. Odd operations read counter (i / 2) % 3 and
                    // delete it, and the count check requires r.number() == k for each k from 0.
                    if (i % 2 == 1)
                        return c->GetCounter((i / 2) % 3, r) && c->DeleteCounter(r);
                    r.setName("Counter " + std::to_string(i));
                    r.setCurrent(i);
                    return c->AddCounter(r);
                });
        },
        [](const std::string& dataDir) {
            ScriptedPrompter prompter;
            TCounterData counters(dataDir, prompter);
            const int n = counters.CounterCount();
            for (int k = 0; k < n; ++k) {
                TCounterRec r;
                if (!counters.GetCounter(k, r) || r.number() != k)
                    return -1;
            }
            return n;
        }));

    // setup's macro database: a macro's resolved directory written back into its record.
    w.push_back({"MacroWriteBack",
                 {"macros.dat"},
                 {{"macros.dat", MacroRecord::Size}},
                 {},
                 [](const std::string& dataDir) {
                     // Setup writes the raw records itself, six of them back to back, without
                     // going through TMacroData.
                     std::string bytes;
                     for (int n = 1; n <= 6; ++n) { // the fifth crosses a page boundary
                         MacroRecord r;
                         r.setNumber(n);
                         r.setName("MACRO" + std::to_string(n));
                         r.setDirectory("C:\\APP" + std::to_string(n));
                         bytes.append(reinterpret_cast<const char*>(r.bytes.data()), MacroRecord::Size);
                     }
                     WriteBytes(dataDir + "macros.dat", bytes);
                 },
                 [](const std::string& dataDir) -> Operation {
                     // The runner captures the TMacroData by value, so it lives as long as the
                     // Operation. The lambda is not mutable, so the calls go to a const object.
                     return [macros = TMacroData(dataDir + "macros.dat", [](const std::string&) {})](int i) {
                         MacroRecord r;
                         if (!macros.GetRecord(1 + i % 6, r))
                             return false;
                         // The resolved text grows by i % 200 characters, so updates vary in
                         // length; every sixth operation hits the same record.
                         r.setResolved("/opt/app" + std::to_string(i) +
                                       std::string(static_cast<std::size_t>(i % 200), 'd'));
                         r.setReady(i % 2 == 0);
                         return macros.UpdateRecord(r);
                     };
                 },
                 [](const std::string& dataDir, std::string& why) {
                     TMacroData macros(dataDir + "macros.dat", [](const std::string&) {});
                     // The list must keep six records, with each name still as setup wrote it.
                     if (macros.RecordCount() != 6)
                         return why = "macro count", false;
                     for (int n = 1; n <= 6; ++n) {
                         MacroRecord r;
                         if (!macros.GetRecord(n, r) || r.name() != "MACRO" + std::to_string(n))
                             return why = "macro " + std::to_string(n), false;
                     }
                     return true;
                 }});

    // setup's uninstall list: one record appended per installed file.
    w.push_back({"UninstallList",
                 {"app.uni"},
                 {{"app.uni", UnFileRecord::Size}},
                 {},
                 [](const std::string&) {},
                 [](const std::string& dataDir) -> Operation {
                     // Each operation appends one record, marking every fifth (i % 5 == 0) as a
                     // directory. The file does not exist until the first append.
                     return [list = TUnFileData(dataDir + "app.uni", [](const std::string&) {})](int i) {
                         UnFileRecord r;
                         r.setDirectory(i % 5 == 0);
                         r.setPath("C:\\APP\\FILE" + std::to_string(i) + ".DAT");
                         return list.AddRecord(r);
                     };
                 },
                 [](const std::string& dataDir, std::string& why) {
                     // Every record from 1 to the count must read back and be numbered by its
                     // position.
                     TUnFileData list(dataDir + "app.uni", [](const std::string&) {});
                     const int n = list.RecordCount();
                     for (int k = 1; k <= n; ++k) {
                         UnFileRecord r;
                         if (!list.GetRecord(k, r) || r.number() != k)
                             return why = "record " + std::to_string(k), false;
                     }
                     return true;
                 },
                 2000, // appends are quick: the file stays small
                 true});

    // QRACFG's save: dozera.cfg, then the five lists.
    std::vector<std::string> quorraFiles{QuorraConfig::ConfigName};
    // The config name comes first, then one list file per list index.
    for (std::size_t l = 0; l < QuorraListCount; ++l)
        quorraFiles.push_back(QuorraConfig::ListFileName(l));
    w.push_back(
        {"QuorraSave",
         quorraFiles,
         {},
         {},
         [](const std::string& dataDir) {
             std::string cfg;
             // Setup writes the config line by line with CR LF ends, plus a trailing comment line.
             for (const char* line : {"Today's Callers", "C:\\DOZERA", "1", "REALNAME", "TIMEOFF", "LOCAL",
                                      "none", "none", "none", "none", "none", "none", "none", "none", "5"})
                 cfg += std::string(line) + "\r\n";
             WriteBytes(dataDir + QuorraConfig::ConfigName, cfg + "; the configuration of DOZERA\r\n");
         },
         [](const std::string& dataDir) -> Operation {
             auto config = std::make_shared<QuorraConfig>(dataDir);
             auto files = std::make_shared<QuorraFiles>();
             // If the config does not load, every operation returns false, so the child exits with
             // code 4 and the round fails as stopped on its own.
             if (!config->load(*files))
                 return [](int) { return false; };
             return [config, files](int i) {
                 // files->config is loaded once, so every save starts from the same lines and
                 // changes only the title and timeOn. List l gets (i + l) % 40 entries; at i = 38,
                 // list 0 gets 38 entries and list 2 gets none.
                 QuorraValues v = QuorraConfig::ValuesFromLines(files->config);
                 v.title = "Callers " + std::to_string(i);
                 v.timeOn = i % 2 == 0;
                 QuorraLists lists;
                 for (std::size_t l = 0; l < QuorraListCount; ++l)
                     for (int k = 0; k < (i + static_cast<int>(l)) % 40; ++k)
                         lists[l].push_back("entry " + std::to_string(i) + "." + std::to_string(k));
                 return config->save(files->config, v, lists);
             };
         },
         [](const std::string& dataDir, std::string& why) {
             QuorraConfig config(dataDir);
             QuorraFiles files;
             return config.load(files) || (why = config.error(), false);
         }});

    w.push_back({"Notes",
                 {"2.nts"},
                 {},
                 {},
                 [](const std::string&) {},
                 [](const std::string& dataDir) -> Operation {
                     // Always reports itself as modified, so each Save writes. The lines hold what
                     // Load set until the runner replaces them.
                     struct Memo : NotesMemo
                     {
                         std::vector<std::string> lines;
                         bool NotesModified() override { return true; }
                         std::vector<std::string> NotesLines() override { return lines; }
                         void SetNotesLines(const std::vector<std::string>& l) override { lines = l; }
                     };
                     auto notes = std::make_shared<UserNotes>(dataDir);
                     auto memo = std::make_shared<Memo>();
                     return [notes, memo](int i) {
                         // Each operation loads user 2's notes first, then writes i % 30 + 1
                         // lines. For example, i = 31 writes two lines.
                         notes->Load(2, *memo);
                         memo->lines.clear();
                         for (int k = 0; k <= i % 30; ++k)
                             memo->lines.push_back("Note " + std::to_string(i) + " line " +
                                                   std::to_string(k));
                         return notes->Save(*memo);
                     };
                 },
                 [](const std::string& dataDir, std::string& why) {
                     // Takes an empty file or one whose text starts with "Note "; anything else is
                     // reported with its first 40 characters.
                     const std::string text = ReadBytes(dataDir + "2.nts");
                     return text.empty() || text.rfind("Note ", 0) == 0 ||
                            (why = "notes: " + text.substr(0, 40), false);
                 }});

    w.push_back({"KelvaneIni",
                 {"kelvane.ini"},
                 {},
                 {},
                 [](const std::string& dataDir) {
                     // Starts from a default settings object saved to the file.
                     KelvaneSettings s;
                     EXPECT_TRUE(s.save(dataDir + "kelvane.ini"));
                 },
                 [](const std::string& dataDir) -> Operation {
                     return [ini = dataDir + "kelvane.ini"](int i) {
                         KelvaneSettings s;
                         // Each save keeps top + left at 1000, which the check looks for.
                         s.load(ini);
                         s.top = i;
                         s.left = 1000 - i;
                         s.refreshRate = 1 + i % 9;
                         return s.save(ini);
                     };
                 },
                 [](const std::string& dataDir, std::string& why) {
                     KelvaneSettings s;
                     s.load(dataDir + "kelvane.ini");
                     // Taken when the file holds a saved pair summing to 1000, or when top reads
                     // as its default.
                     return s.top + s.left == 1000 || (s.top == KelvaneIni::Top.def) ||
                            (why = "top " + std::to_string(s.top) + " left " + std::to_string(s.left), false);
                 }});

    w.push_back(
        {"PlsetupCfg",
         {"plsetup.cfg"},
         {},
         {},
         [](const std::string& dataDir) {
             // Setup writes an INI text with two sections; only SysopName is checked afterwards.
             WriteBytes(
                 dataDir + "plsetup.cfg",
                 "[General]\r\nSysopName=Sysop\r\nwcHomeDir=C:\\WC5\\\r\n[NewUser]\r\nProfile=New User\r\n");
         },
         [](const std::string& dataDir) -> Operation {
             // When i % 3 == 2, the operation clears tool 1 + i % 12 and counts as done. Otherwise
             // it sets that tool's app and succeeds only when .stored is true.
             return [setup = SetupFile(dataDir)](int i) {
                 if (i % 3 == 2) {
                     setup.ClearToolApp(1 + i % 12);
                     return true;
                 }
                 return setup.SetToolApp(1 + i % 12, "/opt/tools/tool" + std::to_string(i)).stored;
             };
         },
         [](const std::string& dataDir, std::string& why) {
             SetupFile setup(dataDir);
             // The setup's SysopName must survive every rewrite.
             return setup.ReadSetupText("SysopName") == "Sysop" || (why = "SysopName lost", false);
         }});

    w.push_back({"CallHistoryAppends",
                 {CallHistory::FileName},
                 {},
                 {},
                 [](const std::string&) {},
                 [](const std::string& dataDir) -> Operation {
                     // Each operation appends one row. Nodes run from 1 to 80, and every fourth
                     // row (i % 4 == 0) uses a name with quotes, a comma and non-ASCII letters,
                     // which a CSV row has to quote.
                     return [path = dataDir + CallHistory::FileName](int i) {
                         CallRecord r;
                         r.date = "2026-12-12";
                         r.node = 1 + i % 80;
                         r.userId = 2 + i % 3;
                         r.name = i % 4 ? "Ann Archer" : "Zoë \"Z\", Müller";
                         r.logonTime = "10:00";
                         r.logoffTime = "10:05";
                         r.minutes = 5;
                         r.speed = "33600";
                         r.connectionType = "Ansi";
                         return CallHistory::Append(path, r);
                     };
                 },
                 [](const std::string& dataDir, std::string& why) {
                     std::vector<CallRecord> rows;
                     int skipped = 0;
                     // One skipped row is taken, with a remark, since a kill can cut short only
                     // the row being appended; two or more skipped rows fail.
                     if (!CallHistory::Read(dataDir + CallHistory::FileName, rows, &skipped))
                         return why = "calls.csv unreadable", false;
                     if (skipped > 0)
                         why = "a row cut short, which the reader skips";
                     return skipped <= 1 || (why = std::to_string(skipped) + " rows skipped", false);
                 },
                 4000,
                 false,
                 [](const std::string& path) {
                     // Compares the rows as the reader parses and re-formats them, so a row it
                     // skips compares like a row never written.
                     std::vector<CallRecord> rows;
                     std::string text = CallHistory::Read(path, rows) ? "" : "(unreadable)";
                     for (const CallRecord& r : rows)
                         text += CallHistory::FormatRow(r) + "\n";
                     return text;
                 }});
    return w;
}

// The parameter is an index into Writers().
class Rewrites : public kvkill::KillFixture, public ::testing::WithParamInterface<std::size_t>
{
};

// The contents after each operation of the sequence, run on a copy in this process.
class Reference
{
public:
    // State 0 is the contents right after setup, and state k + 1 follows operation k, run on the
    // reference directory.
    Reference(const Writer& w, std::string dataDir, const Files& start) : m_w(w), m_dir(std::move(dataDir))
    {
        m_states.push_back(start);
    }
    // States 0 to n (n operations).
    const Files& state(int n)
    {
        // Runs any operations not yet run, in order, until state n exists; a later call that grows
        // m_states can invalidate references returned earlier.
        if (n >= static_cast<int>(m_states.size())) {
            // Made anew for each stretch, so that no board connection is open in this process
            // while a child is forked.
            const Operation op = m_w.open(m_dir);
            while (n >= static_cast<int>(m_states.size())) {
                // State j follows operation j - 1, so the next operation's index is
                // m_states.size() - 1.
                EXPECT_TRUE(op(static_cast<int>(m_states.size()) - 1)) << "operation " << m_states.size() - 1;
                m_states.push_back(Contents(m_w, m_dir));
            }
        }
        return m_states[static_cast<std::size_t>(n)];
    }

private:
    const Writer& m_w;
    std::string m_dir;
    std::vector<Files> m_states;
};

// Every regular file of a directory by name.
std::map<std::string, std::string> DirectoryFiles(const std::string& dir)
{
    // Only regular files are read; subdirectories are skipped.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file())
            out[e.path().filename().string()] = ReadBytes(e.path().string());
    return out;
}

TEST_P(Rewrites, EveryFileIsTheOldOrTheNewOneAfterEachKill)
{
    // Copied, because the Reference below keeps a reference to w for the whole test.
    const Writer w = Writers()[GetParam()];
    // The trailing slash is needed because the paths are built by concatenation, and UserDataParts
    // puts the logs two levels up from it.
    const std::string dataDir = (dir / "home" / "data").string() + "/";
    const std::string refDir = (dir / "ref" / "data").string() + "/";
    fs::create_directories(dataDir);
    fs::create_directories(refDir);
    // Setup runs twice, and the byte-for-byte comparison makes sure the reference states describe
    // what the data directory starts from.
    w.setup(dataDir);
    w.setup(refDir);
    const auto initial = DirectoryFiles(dataDir);
    ASSERT_EQ(DirectoryFiles(refDir), initial) << "the setup is not the same twice";
    // State 0 is taken from the data directory, which was just shown to equal the reference one.
    Reference reference(w, refDir, Contents(w, dataDir));
    // Precomputes states 0 to 200 before the first fork. Later rounds extend them only when a
    // child finishes more than 199 operations.
    reference.state(200);

    const int rounds = kvkill::Rounds(20);
    int asBefore = 0, asAfter = 0, temporaries = 0, maxDone = 0, remarked = 0;
    std::string remark;
    for (int round = 0; round < rounds; ++round) {
        // The files as the setup left them; temporary files of earlier kills stay.
        for (const auto& e : fs::directory_iterator(dataDir)) {
            // Names that are neither temporaries nor fixed temporary names are deleted, so only
            // leftovers of earlier kills carry over into the round.
            const std::string name = e.path().filename().string();
            if (!IsTemporaryName(name) &&
                std::find(w.fixedTemps.begin(), w.fixedTemps.end(), name) == w.fixedTemps.end())
                fs::remove(e.path());
        }
        // The setup's bytes are restored for every round.
        for (const auto& [name, bytes] : initial)
            WriteBytes(dataDir + name, bytes);

        // The child writes each finished operation's index as a four-byte int. Writes this small
        // are atomic on a pipe, so a kill cannot leave half an index.
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const bool killed = runAndKill(
            [&] {
                ::close(report[0]);
                // Built inside the child, so any board connection it opens belongs to the process
                // that is killed.
                const Operation op = w.open(dataDir);
                // An index is reported only after op(i) returned true, so the read count is the
                // number of finished operations, and operation done may have been under way.
                for (int32_t i = 0;; ++i) {
                    if (!op(i))
                        ::_exit(4);
                    if (::write(report[1], &i, sizeof i) != sizeof i)
                        ::_exit(5);
                }
            },
            w.maxMicros);
        ::close(report[1]);
        // The parent closed its write end first, so once the killed child's end is gone, read
        // returns 0 and the loop stops. done keeps the last index plus one.
        int done = 0;
        for (int32_t i = 0; ::read(report[0], &i, sizeof i) == sizeof i;)
            done = i + 1;
        ::close(report[0]);
        ASSERT_TRUE(killed) << "the writer stopped on its own (an operation failed) after " << done
                            << " operations";
        maxDone = std::max(maxDone, done);

        // The killed files are read as the program reads them, and record files are recovered
        // before they are digested.
        const Files now = Contents(w, dataDir);
        const Files before = reference.state(done); // copies: the next call may grow the list
        const Files after = reference.state(done + 1);
        bool allBefore = true;
        for (const std::string& name : w.files) {
            const Digest& bytes = now.at(name);
            // Each file on its own must match the state after operation done or after done + 1.
            // Files may differ in which one they match.
            ASSERT_TRUE(bytes == before.at(name) || bytes == after.at(name))
                << name << " is neither as after operation " << done << " nor as after operation " << done + 1
                << " (kill " << round + 1 << "); " << bytes.size << " bytes, expected "
                << before.at(name).size << " or " << after.at(name).size;
            // A round counts only when the operation under way changes something. If any file
            // matches the later state, the round counts as after.
            allBefore = allBefore && bytes == before.at(name);
        }
        if (before != after)
            ++(allBefore ? asBefore : asAfter);
        std::string why;
        // A true result with a non-empty why is taken but recorded as a remark; the last remark is
        // printed.
        ASSERT_TRUE(w.readable(dataDir, why)) << why << " (kill " << round + 1 << ")";
        if (!why.empty()) { // taken, with a remark
            ++remarked;
            remark = why;
        }

        // Every name that is not a compared file must be a fixed temporary name or a dot
        // temporary; both are counted.
        for (const auto& e : fs::directory_iterator(dataDir)) {
            const std::string name = e.path().filename().string();
            const bool fixedTemp =
                std::find(w.fixedTemps.begin(), w.fixedTemps.end(), name) != w.fixedTemps.end();
            temporaries += fixedTemp ? 1 : 0;
            if (!fixedTemp && std::find(w.files.begin(), w.files.end(), name) == w.files.end()) {
                ASSERT_TRUE(IsTemporaryName(name)) << "a file the writer left: " << name;
                ++temporaries;
            }
        }
        // Reading recovered the journal of the first record file, so no journal may remain beside
        // it.
        ASSERT_FALSE(fs::exists(UpdateJournalPath(dataDir + w.files.front())))
            << "the reader left the journal";
    }

    // The next writer, in a process of its own, clears what the killed ones left.
    const pid_t pid = ::fork();
    // The next writer runs operations 0 and 1 on the files the last kill left, in a fresh process
    // with nothing inherited from a writer.
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const Operation op = w.open(dataDir);
        ::_exit(op(0) && op(1) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int fixedLeft = 0;
    for (const auto& e : fs::directory_iterator(dataDir)) {
        const std::string name = e.path().filename().string();
        // After it, no dot temporary may remain; fixed-name temporaries are only counted.
        EXPECT_FALSE(IsTemporaryName(name)) << name << " outlived the next writer";
        fixedLeft += std::find(w.fixedTemps.begin(), w.fixedTemps.end(), name) != w.fixedTemps.end();
    }
    std::printf(
        "[ figures  ] %s: %d kills, up to %d operations a round; files as before the operation under way "
        "%d times, as after it %d times; %d temporary files seen after kills, 0 after the next writer; "
        "%d fixed-name temporary file left (the program reuses the name)\n",
        w.name, rounds, maxDone, asBefore, asAfter, temporaries, fixedLeft);
    if (remarked > 0)
        std::printf("[ figures  ] %s: after %d of the kills: %s\n", w.name, remarked, remark.c_str());
}

// One instance per writer, named after it; both the range and the names come from fresh Writers()
// calls.
INSTANTIATE_TEST_SUITE_P(Writers, Rewrites, ::testing::Range<std::size_t>(0, Writers().size()),
                         [](const auto& info) { return std::string(Writers()[info.param].name); });

} // namespace
