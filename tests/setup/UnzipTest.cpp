// dunzip and TUnzipFile: flattening, replacing, progress, unsafe names, damaged archives.
#include "SetupFixture.h"

#include "setup/unzip/Dunzip.h"
#include "setup/unzip/UnzipFile.h"

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// One extraction as seen through the callbacks. items gets a name when a member's progress starts
// at 0, percents gets the overall progress, and errors gets the first text of each DZM_ERROR
// message.
struct Extraction
{
    bool ok = false;
    int32_t result = 0;
    std::vector<std::string> items;
    std::vector<int> percents;
    std::vector<std::string> errors;
};

// Extracts every member ("*.*") into destination, overwriting and dropping directory names; the
// lambdas capture e by reference and run only during Execute.
Extraction Extract(const fs::path& archive, const fs::path& destination)
{
    Extraction e;
    TUnzipFile unzip;
    unzip.Options = {OverWriteFlag, NoDirectoryNamesFlag};
    unzip.lpszZipFile().SetText(archive.string());
    unzip.lpszDestination().SetText(destination.string());
    unzip.lpszFileSpec().SetText("*.*");
    unzip.OnMinorCallback = [&](const std::string& item, int percent, bool&) {
        if (percent == 0)
            e.items.push_back(item);
    };
    unzip.OnMajorCallback = [&](const std::string&, int percent, bool&) { e.percents.push_back(percent); };
    unzip.OnMessageCallback = [&](int id, int, int, int, const std::string& t1, const std::string&, int&) {
        if (id == DZM_ERROR)
            e.errors.push_back(t1);
    };
    e.ok = unzip.Execute(UNZIP_EXTRACT);
    e.result = unzip.LastResult();
    return e;
}

// Every file and directory under root, relative to it, sorted so comparisons do not depend on
// iteration order.
std::vector<std::string> Listing(const fs::path& root)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        names.push_back(fs::relative(entry.path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST(Dunzip, ExtractsEveryMemberFlatReplacingFiles)
{
    TempDir t;
    const fs::path dest = t.path() / "dest";
    fs::create_directories(dest);
    // The existing b.txt is longer than the member replacing it, so its final contents show no
    // tail of the old file was left.
    WriteAll(dest / "b.txt", "old contents that are longer");
    const std::string big(300000, 'z');
    // The "dir/" entry creates nothing once directory names are dropped, and backslashes count as
    // separators, so "deep\\win\\c.dat" lands as c.dat.
    WriteZip(t.path() / "a.zip", {{"top.txt", "top"},
                                  {"dir/", ""},
                                  {"dir/b.txt", "bee"},
                                  {"deep\\win\\c.dat", big},
                                  {"x/y/top2.txt", "t2"}});
    const Extraction e = Extract(t.path() / "a.zip", dest);
    ASSERT_TRUE(e.ok) << (e.errors.empty() ? "" : e.errors.front());
    EXPECT_EQ(e.result, 0);
    EXPECT_EQ(Listing(dest), (std::vector<std::string>{"b.txt", "c.dat", "top.txt", "top2.txt"}));
    EXPECT_EQ(ReadAll(dest / "b.txt"), "bee");
    EXPECT_EQ(ReadAll(dest / "c.dat"), big);
    // Items come in archive order and leave out the directory entry.
    EXPECT_EQ(e.items, (std::vector<std::string>{"top.txt", "b.txt", "c.dat", "top2.txt"}));
    ASSERT_FALSE(e.percents.empty());
    EXPECT_EQ(e.percents.back(), 100);
    // Overall progress never goes down and ends at 100.
    EXPECT_TRUE(std::is_sorted(e.percents.begin(), e.percents.end()));
}

TEST(Dunzip, MemberNamesNeverLeaveTheDestination)
{
    TempDir t;
    const fs::path dest = t.path() / "setup";
    fs::create_directories(dest);
    // Parent references, an absolute path and backslash parents are all reduced to their base name
    // inside dest.
    WriteZip(t.path() / "evil.zip", {{"../evil.txt", "e"}, {"/tmp/abs.txt", "a"}, {"..\\..\\win.txt", "w"}});
    const Extraction e = Extract(t.path() / "evil.zip", dest);
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(Listing(t.path()), (std::vector<std::string>{"evil.zip", "setup", "setup/abs.txt",
                                                           "setup/evil.txt", "setup/win.txt"}));

    // A member whose base name is "..", "." or empty writes nothing at all.
    for (const char* bad : {"a/..", "..", "x\\.", "dir\\"}) {
        TempDir u;
        const fs::path d = u.path() / "setup";
        fs::create_directories(d);
        // fine.txt comes before the bad member yet is not written, so names are checked before
        // anything is extracted.
        WriteZip(u.path() / "bad.zip", {{"fine.txt", "f"}, {bad, "b"}});
        const Extraction b = Extract(u.path() / "bad.zip", d);
        EXPECT_FALSE(b.ok) << bad;
        EXPECT_EQ(b.result, UE_BADNAME) << bad;
        ASSERT_FALSE(b.errors.empty());
        EXPECT_NE(b.errors.front().find("Unsafe member name"), std::string::npos);
        EXPECT_EQ(Listing(u.path()), (std::vector<std::string>{"bad.zip", "setup"})) << bad;
    }
}

TEST(Dunzip, KeepsDirectoryNamesBelowTheDestinationWhenAsked)
{
    TempDir t;
    const fs::path dest = t.path() / "dest";
    fs::create_directories(dest);
    // With directory names kept, backslashes become directories and "." parts drop out, so
    // "./x/./c.txt" lands at x/c.txt.
    WriteZip(t.path() / "a.zip", {{"top.txt", "top"}, {"dir\\sub\\b.txt", "bee"}, {"./x/./c.txt", "c"}});
    TUnzipFile unzip;
    unzip.Options = {OverWriteFlag};
    unzip.lpszZipFile().SetText((t.path() / "a.zip").string());
    unzip.lpszDestination().SetText(dest.string());
    ASSERT_TRUE(unzip.Execute(UNZIP_EXTRACT));
    EXPECT_EQ(Listing(dest),
              (std::vector<std::string>{"dir", "dir/sub", "dir/sub/b.txt", "top.txt", "x", "x/c.txt"}));

    // Each name points above dest or at a drive. The whole archive is refused with UE_BADNAME, and
    // ok.txt, listed first, is not written.
    for (const char* bad : {"../up.txt", "/abs/x.txt", "a/../../b.txt", "C:\\win\\x.txt"}) {
        WriteZip(t.path() / "bad.zip", {{"ok.txt", "o"}, {bad, "b"}});
        unzip.lpszZipFile().SetText((t.path() / "bad.zip").string());
        EXPECT_FALSE(unzip.Execute(UNZIP_EXTRACT)) << bad;
        EXPECT_EQ(unzip.LastResult(), UE_BADNAME) << bad;
        EXPECT_FALSE(fs::exists(dest / "ok.txt")) << bad;
    }
    EXPECT_FALSE(fs::exists(t.path() / "up.txt"));

    // Without OverWrite an existing file stays; Freshen replaces only older files.
    WriteZip(t.path() / "c.zip", {{"top.txt", "new top"}, {"other.txt", "o"}});
    unzip.lpszZipFile().SetText((t.path() / "c.zip").string());
    // Without OverWriteFlag the existing top.txt stays and the missing other.txt is added.
    unzip.Options = {NoDirectoryNamesFlag};
    ASSERT_TRUE(unzip.Execute(UNZIP_EXTRACT));
    EXPECT_EQ(ReadAll(dest / "top.txt"), "top");
    EXPECT_EQ(ReadAll(dest / "other.txt"), "o");
    fs::remove(dest / "other.txt");
    // Setting top.txt 400 days back makes it older than the member, so the freshen run must
    // replace it.
    fs::last_write_time(dest / "top.txt", fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    unzip.Options = {NoDirectoryNamesFlag, FreshenFlag};
    ASSERT_TRUE(unzip.Execute(UNZIP_EXTRACT));
    EXPECT_EQ(ReadAll(dest / "top.txt"), "new top");
    EXPECT_FALSE(fs::exists(dest / "other.txt")) << "freshen does not add files";
}

TEST(Dunzip, DamagedOrMissingArchiveFailsCleanly)
{
    TempDir t;
    const fs::path dest = t.path() / "dest";
    fs::create_directories(dest);
    WriteAll(dest / "keep.txt", "original");
    std::string payload;
    for (int i = 0; i < 20000; ++i)
        payload += "line " + std::to_string(i * 7919 % 10007) + "\n";
    WriteZip(t.path() / "good.zip", {{"keep.txt", payload}});
    std::string bytes = ReadAll(t.path() / "good.zip");

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    std::string flipped = bytes;
    // Bytes 100 to 399 are XORed with 0x5A, damaging the archive without changing its length.
    for (std::size_t i = 100; i < 400; ++i)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    const Case cases[] = {
        {"truncated", bytes.substr(0, bytes.size() / 2)},
        {"corrupted data", flipped},
        {"not a zip", std::string("hello, this is text")},
        {"empty", std::string()},
    };
    // Each damaged archive must fail with a nonzero result and leave dest as it was: keep.txt
    // unchanged and nothing else beside it.
    for (const Case& c : cases) {
        WriteAll(t.path() / "bad.zip", c.bytes);
        const Extraction e = Extract(t.path() / "bad.zip", dest);
        EXPECT_FALSE(e.ok) << c.name;
        EXPECT_NE(e.result, 0) << c.name;
        EXPECT_EQ(ReadAll(dest / "keep.txt"), "original") << c.name;
        EXPECT_EQ(Listing(dest), std::vector<std::string>{"keep.txt"}) << c.name;
    }
    // A missing archive fails with UE_OPEN.
    const Extraction missing = Extract(t.path() / "none.zip", dest);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.result, UE_OPEN);
}

TEST(UnzipFile, ExecuteActionsAndTheTextPropertyRule)
{
    TempDir t;
    WriteZip(t.path() / "a.zip", {{"one.txt", "1"}, {"sub/two.txt", "22"}});
    TUnzipFile unzip;
    std::vector<std::string> boxes;
    unzip.InfoBox = [&](const std::string& text) { boxes.push_back(text); };

    // Action codes 0 and 10 are refused.
    EXPECT_FALSE(unzip.Execute(0));
    EXPECT_FALSE(unzip.Execute(10));

    unzip.lpszZipFile().SetText((t.path() / "a.zip").string());
    // Both members count, including the one in a subdirectory.
    ASSERT_TRUE(unzip.Execute(UNZIP_COUNTALLZIPMEMBERS));
    EXPECT_EQ(unzip.ReturnCount, 2);

    // IndexofItem is zero-based and ReturnCount caps the name's length: index 1 is "sub/two.txt",
    // cut to 5 characters, "sub/t".
    unzip.IndexofItem = 1;
    unzip.ReturnCount = 5;
    ASSERT_TRUE(unzip.Execute(UNZIP_GETITEMNAME));
    EXPECT_EQ(unzip.lpszReturnString().Text(), "sub/t");

    // Action 2 fails and leaves UE_ACTION as the last result.
    EXPECT_FALSE(unzip.Execute(2));
    EXPECT_EQ(unzip.LastResult(), UE_ACTION);

    TLPStr other;
    other.SetText("/elsewhere.zip");
    // Assigning a whole TLPStr is refused: InfoBox gets the message once and the zip name keeps
    // its earlier text.
    unzip.setLpszZipFile(other);
    EXPECT_EQ(boxes, std::vector<std::string>{"Cannot Directly assign a value to type LPSTR.  Use SetText"});
    EXPECT_EQ(unzip.lpszZipFile().Text(), (t.path() / "a.zip").string());
}

TEST(Dunzip, CommandRecordLayout)
{
    // A zeroed record with 141 in its first byte is refused. With 142 the call reads the action
    // from byte 4 and the handle from bytes 8 to 11, least significant first, and writes the
    // member count to byte 76.
    uint8_t record[DunzipRecordSize] = {};
    record[0] = 141;
    EXPECT_EQ(dunzip(record), UE_BADRECORD);
    TempDir t;
    WriteZip(t.path() / "a.zip", {{"one.txt", "1"}, {"two.txt", "2"}, {"three.txt", "3"}});
    std::string zipName = (t.path() / "a.zip").string();
    const uint32_t h = DzRegisterObject(zipName.data());
    record[0] = 142;
    record[4] = UNZIP_COUNTALLZIPMEMBERS;
    for (int i = 0; i < 4; ++i)
        record[8 + i] = static_cast<uint8_t>(h >> (8 * i));
    EXPECT_EQ(dunzip(record), UE_OK);
    EXPECT_EQ(record[76], 3);
    // After DzRelease the handle is no longer known, so the same record is refused again.
    DzRelease(h);
    EXPECT_EQ(dunzip(record), UE_BADRECORD);
}

namespace {
// Sets the process's umask for one scope.
class Umask
{
public:
    // umask returns the previous mask, which the destructor puts back. The mask is process-wide,
    // so it applies to anything the process creates meanwhile.
    explicit Umask(mode_t mask) : m_old(::umask(mask)) {}
    ~Umask() { ::umask(m_old); }

private:
    mode_t m_old;
};
} // namespace

TEST(Dunzip, FilesGetTheArchivesExecuteBitsAtMostUnderTheUmask)
{
    // A packer's mode bits never make a file world-writable or set-id; execute bits survive.
    const std::vector<ZipMember> members = {
        {"open.sh", "#!/bin/sh\n", 0100777, {}}, {"suid", "x", 0104755, {}},
        {"sgid.txt", "x", 0102666, {}},          {"plain.txt", "x", 0100644, {}},
        {"readonly.txt", "x", 0100400, {}},      {"groupx", "x", 0100610, {}},
        {"nomode.txt", "x", std::nullopt, {}},
    };
    // Each file gets 0664 plus the archive's execute bits, minus the umask. For example, groupx's
    // 0610 keeps only 0010, giving 0674; umask 022 turns that into 0654 and umask 077 into 0600.
    // Set-id bits and world-write never come through.
    struct Case
    {
        mode_t umask;
        std::map<std::string, mode_t> expected;
    } cases[] = {
        {022,
         {{"open.sh", 0755},
          {"suid", 0755},
          {"sgid.txt", 0644},
          {"plain.txt", 0644},
          {"readonly.txt", 0644},
          {"groupx", 0654}}},
        {0,
         {{"open.sh", 0775},
          {"suid", 0775},
          {"sgid.txt", 0664},
          {"plain.txt", 0664},
          {"readonly.txt", 0664},
          {"groupx", 0674}}},
        {077,
         {{"open.sh", 0700},
          {"suid", 0700},
          {"sgid.txt", 0600},
          {"plain.txt", 0600},
          {"readonly.txt", 0600},
          {"groupx", 0600}}},
    };
    for (const Case& c : cases) {
        TempDir t;
        const fs::path dest = t.path() / "dest";
        fs::create_directories(dest);
        WriteZipMembers(t.path() / "m.zip", members);
        // The umask holds only for this case's extraction and is restored when mask leaves scope.
        const Umask mask(c.umask);
        const Extraction e = Extract(t.path() / "m.zip", dest);
        ASSERT_TRUE(e.ok) << (e.errors.empty() ? "" : e.errors.front());
        for (const auto& [name, mode] : c.expected)
            EXPECT_EQ(ModeOf(dest / name), mode) << name << " under umask 0" << std::oct << c.umask;
        // A member without a mode gets no owner or group execute and no world write or execute
        // (mask 0113), under every umask.
        EXPECT_EQ(ModeOf(dest / "nomode.txt") & 0113, 0) << "no execute or world-write without a mode";
    }
}

TEST(Dunzip, MemberLargerThanTheFreeSpaceIsRefusedBeforeWriting)
{
    TempDir t;
    const fs::path dest = t.path() / "dest";
    fs::create_directories(dest);
    WriteAll(dest / "huge.bin", "the file that was here");
    // 4 EiB declared, a few bytes present: more than any disk holds.
    WriteZipDeclaringSize(t.path() / "bomb.zip", "huge.bin", "tiny", uint64_t{1} << 62);
    // The declared 4 EiB is weighed against free space before writing, giving UE_DISKFULL and one
    // error that names the member.
    const Extraction e = Extract(t.path() / "bomb.zip", dest);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.result, UE_DISKFULL);
    ASSERT_EQ(e.errors.size(), 1u);
    EXPECT_NE(e.errors[0].find("Not enough free space"), std::string::npos) << e.errors[0];
    EXPECT_NE(e.errors[0].find("huge.bin"), std::string::npos) << e.errors[0];
    // The old huge.bin stays and no temporary file is left beside it.
    EXPECT_EQ(Listing(dest), std::vector<std::string>{"huge.bin"}) << "no temporary file is left";
    EXPECT_EQ(ReadAll(dest / "huge.bin"), "the file that was here");

    // The same member declared with its true size extracts.
    WriteZipDeclaringSize(t.path() / "fine.zip", "huge.bin", "tiny", 4);
    // Declared as 4 bytes, matching "tiny", the same member extracts over the old file.
    const Extraction fine = Extract(t.path() / "fine.zip", dest);
    EXPECT_TRUE(fine.ok) << (fine.errors.empty() ? "" : fine.errors.front());
    EXPECT_EQ(ReadAll(dest / "huge.bin"), "tiny");
}

TEST(Dunzip, MemberHoldingMoreThanItDeclaresFailsWithoutReplacing)
{
    TempDir t;
    const fs::path dest = t.path() / "dest";
    fs::create_directories(dest);
    WriteAll(dest / "x.bin", "old");
    // The member holds 100000 bytes but declares 10; extraction must fail and leave x.bin and the
    // directory as they were.
    WriteZipDeclaringSize(t.path() / "liar.zip", "x.bin", std::string(100000, 'q'), 10);
    const Extraction e = Extract(t.path() / "liar.zip", dest);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(ReadAll(dest / "x.bin"), "old");
    EXPECT_EQ(Listing(dest), std::vector<std::string>{"x.bin"});
}

TEST(Dunzip, TemporaryFilesOfAKilledRunAreRemovedByTheNext)
{
    TempDir t;
    const fs::path dest = t.path() / "dest";
    fs::create_directories(dest);
    // A process that has ended stands for the killed run.
    const pid_t gone = ::fork();
    // The child exits at once and is reaped, so its pid names a process that has ended.
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    // A name of the form .<member>.tmp-<pid>-<n> with that ended pid is removed by the next
    // extraction into the directory. keep.tmp, which lacks that form, stays.
    const std::string stale = ".a.txt.tmp-" + std::to_string(gone) + "-0";
    WriteAll(dest / stale, "half a member");
    WriteAll(dest / "keep.tmp", "a file of the user's");
    WriteZip(t.path() / "a.zip", {{"a.txt", "a"}});
    const Extraction e = Extract(t.path() / "a.zip", dest);
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(Listing(dest), (std::vector<std::string>{"a.txt", "keep.tmp"}));
}
