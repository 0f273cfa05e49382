// install.ini, the derived names, the three record files and macro references.
#include "SetupFixture.h"

#include "setup/DebugLog.h"
#include "setup/InstallIni.h"
#include "setup/MacroDirectory.h"
#include "setup/PackagePath.h"

#include <gtest/gtest.h>

// Each case sets MacroDB and checks that SetupNames::Form puts every derived name under "/pkg".
// The archive and uninstall file take MacroDB's base plus ".zip" and ".uni", with backslashes
// turned into slashes. The base ends at the first dot of the last component, so "data\\app.x.y"
// gives "data/app.zip". A dot in a directory is kept, so "dir.v2\\app" gives "dir.v2/app.zip", and
// a name without a dot ("plain") is used whole.
TEST(SetupNames, BaseOfMacroDBNamesArchiveAndUninstallFile)
{
    struct Case
    {
        const char* macroDB;
        const char* archive;
        const char* uninstall;
    } cases[] = {
        {"setupdata.mac", "setupdata.zip", "setupdata.uni"},
        {"data\\app.x.y", "data/app.zip", "data/app.uni"},
        {"app.dat", "app.zip", "app.uni"},
        {"plain", "plain.zip", "plain.uni"},
        {"dir.v2\\app", "dir.v2/app.zip", "dir.v2/app.uni"},
    };
    for (const Case& c : cases) {
        InstallIni ini;
        ini.MacroDB = c.macroDB;
        // Only the last component of AppInfoFile is kept, so its Windows directory part is dropped
        // and "License.txt" lands under "/pkg".
        ini.AppInfoFile = "C:\\Somewhere\\License.txt";
        const SetupNames n = SetupNames::Form("/pkg", ini);
        EXPECT_EQ(n.archive, std::string("/pkg/") + c.archive) << c.macroDB;
        EXPECT_EQ(n.uninstallFile, std::string("/pkg/") + c.uninstall) << c.macroDB;
        EXPECT_EQ(n.infoFile, "/pkg/License.txt");
        // Install.log, Debug.log and lins.bmp come out the same for every MacroDB tried, so they
        // do not follow from the macro database's name.
        EXPECT_EQ(n.installLog, "/pkg/Install.log");
        EXPECT_EQ(n.debugLog, "/pkg/Debug.log");
        EXPECT_EQ(n.picture, "/pkg/lins.bmp");
    }
    // NameBase works on the raw text: backslashes survive, and ".x.y" is removed in one cut. The
    // slashes seen in the cases above come from Form, not from NameBase.
    EXPECT_EQ(NameBase("data\\app.x.y"), "data\\app");
}

// Keys match with blanks around "=", with CRLF line ends, and in the second file with LF ends and
// other letter case ("[project]", "paramInAppDir"). Keys the file does not set keep their
// defaults: MacroDB is empty, ParamInAppDir and useDunzip are off, and AppAcceptButton is on.
TEST(InstallIni, ReadsKeysAndDefaults)
{
    TestPackage pkg;
    WriteAll(pkg.setupDir() / "install.ini", "[Project]\r\nAppTitle = Trundle\r\nAppVersion=1.2\r\n");
    InstallIni ini;
    ini.Read((pkg.setupDir() / "install.ini").string());
    EXPECT_EQ(ini.AppTitle, "Trundle");
    EXPECT_EQ(ini.AppVersion, "1.2");
    EXPECT_EQ(ini.MacroDB, "");
    EXPECT_FALSE(ini.ParamInAppDir);
    EXPECT_TRUE(ini.AppAcceptButton);
    EXPECT_FALSE(ini.useDunzip);

    WriteAll(pkg.setupDir() / "install.ini", "[project]\nparamInAppDir=1\nAppAcceptButton=0\nuseDunzip=7\n");
    // A fresh InstallIni makes the second read start from defaults, so the checks below show what
    // this file sets and not what the first read left behind.
    ini = InstallIni();
    ini.Read((pkg.setupDir() / "install.ini").string());
    EXPECT_TRUE(ini.ParamInAppDir);
    EXPECT_FALSE(ini.AppAcceptButton);
    // A value of 7 reads as true, so the flag is not limited to the text "1".
    EXPECT_TRUE(ini.useDunzip);
}

// HostPath maps a drive letter of either case to the given home "/h" and turns backslashes into
// slashes, keeping the trailing separator. Relative paths lose only their backslashes, a path
// already in Unix form passes unchanged, and an empty path stays empty.
TEST(PackagePath, BackslashesAreSeparatorsAndDrivesMeanHome)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\Apps\\My App\\", "/h/Apps/My App/"},
        {"d:\\", "/h/"},
        {"sub\\dir\\", "sub/dir/"},
        {"/abs/unix/", "/abs/unix/"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostPath(c.in, "/h"), c.out) << c.in;
}

// Only whole records count. With 100 stray bytes after two macro records, RecordCount is still 2,
// record 3 cannot be read, and that failed read reports "Error Getting Macro Record!" through the
// callback.
TEST(RecordFiles, CountWholeRecordsOnly)
{
    TestPackage pkg;
    pkg.writeMacros({{"APPDIR", "C:\\A\\"}, {"DATA", "data\\"}});
    std::string bytes = ReadAll(pkg.macroDB()) + std::string(100, 'x');
    WriteAll(pkg.macroDB(), bytes);
    std::vector<std::string> warnings;
    // The callback receives each warning text; collecting them lets the test check which failures
    // were reported and how often.
    const TMacroData macros(pkg.macroDB().string(), [&](const std::string& t) { warnings.push_back(t); });
    EXPECT_EQ(macros.RecordCount(), 2);
    MacroRecord r;
    EXPECT_TRUE(macros.GetRecord(2, r));
    EXPECT_FALSE(macros.GetRecord(3, r));
    EXPECT_EQ(warnings, std::vector<std::string>{"Error Getting Macro Record!"});

    pkg.writeFiles({{"a.txt", 0, "APPDIR", ""}});
    // A trailing fragment of 463 bytes after one file record is likewise not counted as a second
    // record.
    WriteAll(pkg.fileDB(), ReadAll(pkg.fileDB()) + std::string(463, 'y'));
    EXPECT_EQ(TFileData(pkg.fileDB().string(), {}).RecordCount(), 1);

    // A database that does not exist behaves as an empty one: no records, no readable record 1,
    // and -1 from FindByName. The warnings vector still holds only the one earlier warning, so
    // none of these calls reports anything.
    const TMacroData missing((pkg.setupDir() / "none.mac").string(),
                             [&](const std::string& t) { warnings.push_back(t); });
    EXPECT_EQ(missing.RecordCount(), 0);
    EXPECT_FALSE(missing.GetRecord(1, r));
    EXPECT_EQ(missing.FindByName("APPDIR", r), -1);
    EXPECT_EQ(warnings.size(), 1u) << "a missing database fails quietly";
}

// FindByName matches names without regard to case, returns the 1-based record number and fills r
// with that record. An unknown name gives -1.
TEST(MacroData, FindByNameIgnoresCaseAndUpdateKeepsUnreadBytes)
{
    TestPackage pkg;
    pkg.writeMacros({{"APPDIR", "C:\\A\\"}, {"Données", "data\\"}, {"Docs", "docs\\"}});
    const TMacroData macros(pkg.macroDB().string(), {});
    MacroRecord r;
    EXPECT_EQ(macros.FindByName("AppDir", r), 1);
    EXPECT_EQ(macros.FindByName("docs", r), 3);
    // After a successful FindByName, r holds the matched record, here DOCS's directory text.
    EXPECT_EQ(r.directory(), "docs\\");
    EXPECT_EQ(macros.FindByName("nothing", r), -1);

    // Record 2 is updated through a copy read from the file, so bytes the setters never touch (4
    // through 11 are checked) are written back unchanged. Record 1 beside it stays byte-for-byte
    // what MakeMacro produced.
    ASSERT_TRUE(macros.GetRecord(2, r));
    const MacroRecord before = r;
    r.setResolved("/x/data/");
    r.setReady(true);
    ASSERT_TRUE(macros.UpdateRecord(r));
    const MacroRecord after = pkg.macro(2);
    EXPECT_EQ(after.resolved(), "/x/data/");
    EXPECT_TRUE(after.ready());
    for (std::size_t i = 4; i < 12; ++i)
        EXPECT_EQ(after.bytes[i], before.bytes[i]) << "byte " << i;
    EXPECT_EQ(pkg.macro(1).bytes, MakeMacro(1, {"APPDIR", "C:\\A\\"}).bytes);

    std::vector<std::string> warnings;
    const TMacroData warned(pkg.macroDB().string(), [&](const std::string& t) { warnings.push_back(t); });
    // Record number 9 lies past the three records, so UpdateRecord fails and warns instead of
    // growing the file; the count stays 3.
    r.setNumber(9);
    EXPECT_FALSE(warned.UpdateRecord(r));
    EXPECT_EQ(warnings, std::vector<std::string>{"Error Updating Macro Record!"});
    EXPECT_EQ(warned.RecordCount(), 3);
}

// AddRecord appends to an empty uninstall list and numbers the records itself, 1 then 2, in the
// order they are added. Byte 5, set to 7 by the caller, reads back as 0, so that byte is not taken
// from the caller's record.
TEST(UnFileData, NumbersRecordsInOrderOfAppending)
{
    TestPackage pkg;
    const TUnFileData data(pkg.uninstallFile().string(), {});
    EXPECT_EQ(data.RecordCount(), 0);
    for (const char* p : {"/a/", "/a/x.txt"}) {
        UnFileRecord r;
        r.setDirectory(std::string(p).back() == '/');
        r.setPath(p);
        r.bytes[5] = 7;
        ASSERT_TRUE(data.AddRecord(r));
    }
    const auto records = pkg.uninstallRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].number(), 1);
    EXPECT_EQ(records[1].number(), 2);
    EXPECT_TRUE(records[0].isDirectory());
    EXPECT_EQ(records[1].bytes[5], 0);
    EXPECT_EQ(records[1].path(), "/a/x.txt");
}

// A directory of the form "NAME\\>>rest" or "NAME/>>rest" is resolved by finding NAME's record,
// taking its resolved field and appending rest with slashes. With BASE resolved to "/apps/base/",
// SUB gives "/apps/base/sub/". An unknown NAME (LOST naming NOPE) fails, a relative macro is
// joined to the main directory "/main/", and a drive path maps under "/h".
TEST(MacroReference, ResolvesAgainstTheNamedMacrosResolvedField)
{
    TestPackage pkg;
    pkg.writeMacros({{"APPDIR", "C:\\A\\"},
                     {"BASE", "C:\\Apps\\Base\\"},
                     {"SUB", "BASE\\>>sub\\", true},
                     {"UNIX", "BASE/>>more/"},
                     {"LOST", "NOPE\\>>x\\"},
                     {"REL", "rel\\dir\\", true},
                     {"ABS", "D:\\Other\\"}});
    const TMacroData macros(pkg.macroDB().string(), {});
    MacroRecord base;
    // Only BASE's resolved field is set. References use that field, not BASE's own directory text,
    // which would otherwise map to "/h/Apps/Base/".
    macros.GetRecord(2, base);
    base.setResolved("/apps/base/");
    macros.UpdateRecord(base);
    const TDebugLog debug((pkg.setupDir() / "Debug.log").string());

    struct Case
    {
        int record;
        bool ok;
        const char* directory;
    } cases[] = {
        {3, true, "/apps/base/sub/"}, {4, true, "/apps/base/more/"}, {5, false, ""},
        {6, true, "/main/rel/dir/"},  {7, true, "/h/Other/"},
    };
    for (const Case& c : cases) {
        MacroRecord r;
        ASSERT_TRUE(macros.GetRecord(c.record, r));
        std::string dir;
        EXPECT_EQ(ResolveMacroDirectory(r, macros, "/main/", "/h", debug, dir), c.ok) << c.record;
        if (c.ok) {
            EXPECT_EQ(dir, c.directory) << c.record;
        }
        if (c.record == 3) {
            EXPECT_FALSE(r.relative()) << "a reference clears the relative flag";
        }
    }
    // The debug log records each step with CRLF line ends: the name found and the remaining text,
    // the directory built from them, and the failure for the unknown name.
    const std::string log = ReadAll(pkg.setupDir() / "Debug.log");
    EXPECT_NE(log.find("Found Macro[BASE] In Macro: sub\\\r\n"), std::string::npos);
    EXPECT_NE(log.find("New Macro Dir Str: /apps/base/sub/\r\n"), std::string::npos);
    EXPECT_NE(log.find("Error Getting OtherMacroName\r\n"), std::string::npos);
}
