#include "common/Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// A small JSON reader, enough for the recorded cases (objects, arrays, strings, numbers, null).

struct Json
{
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    std::string text; // a string's characters or a number's spelling
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    bool isNull() const { return kind == Kind::Null; }
    const Json& operator[](std::string_view key) const
    {
        for (const auto& [name, value] : members) {
            if (name == key)
                return value;
        }
        throw std::runtime_error("no member " + std::string(key));
    }
};

class JsonParser
{
public:
    explicit JsonParser(std::string_view text) : m_text(text) {}

    Json parseDocument()
    {
        Json value = parseValue();
        skipSpace();
        if (m_pos != m_text.size())
            fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error("JSON: " + what + " at " + std::to_string(m_pos));
    }
    void skipSpace()
    {
        while (m_pos < m_text.size() && std::string_view(" \t\r\n").find(m_text[m_pos]) != std::string_view::npos)
            ++m_pos;
    }
    bool take(std::string_view word)
    {
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }
    void expect(char c)
    {
        skipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != c)
            fail(std::string("expected ") + c);
        ++m_pos;
    }

    Json parseValue()
    {
        skipSpace();
        if (m_pos >= m_text.size())
            fail("unexpected end");
        Json v;
        const char c = m_text[m_pos];
        if (c == '{') {
            v.kind = Json::Kind::Object;
            ++m_pos;
            skipSpace();
            if (take("}"))
                return v;
            do {
                skipSpace();
                std::string name = parseString();
                expect(':');
                v.members.emplace_back(std::move(name), parseValue());
                skipSpace();
            } while (take(","));
            expect('}');
        } else if (c == '[') {
            v.kind = Json::Kind::Array;
            ++m_pos;
            skipSpace();
            if (take("]"))
                return v;
            do {
                v.items.push_back(parseValue());
                skipSpace();
            } while (take(","));
            expect(']');
        } else if (c == '"') {
            v.kind = Json::Kind::String;
            v.text = parseString();
        } else if (take("null")) {
            v.kind = Json::Kind::Null;
        } else if (take("true") || take("false")) {
            v.kind = Json::Kind::Bool;
        } else {
            v.kind = Json::Kind::Number;
            const std::size_t start = m_pos;
            while (m_pos < m_text.size() && std::string_view("+-.eE0123456789").find(m_text[m_pos]) != std::string_view::npos)
                ++m_pos;
            if (m_pos == start)
                fail("unexpected character");
            v.text = m_text.substr(start, m_pos - start);
        }
        return v;
    }

    std::string parseString()
    {
        if (!take("\""))
            fail("expected a string");
        std::string out;
        while (true) {
            if (m_pos >= m_text.size())
                fail("unterminated string");
            const char c = m_text[m_pos++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                fail("unterminated escape");
            const char e = m_text[m_pos++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                if (m_pos + 4 > m_text.size())
                    fail("short \\u escape");
                const unsigned cp = static_cast<unsigned>(std::stoul(std::string(m_text.substr(m_pos, 4)), nullptr, 16));
                m_pos += 4;
                if (cp < 0x80) {
                    out += static_cast<char>(cp);
                } else if (cp < 0x800) {
                    out += static_cast<char>(0xC0 | (cp >> 6));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (cp >> 12));
                    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (cp & 0x3F));
                }
                break;
            }
            default: fail("bad escape");
            }
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// ---------------------------------------------------------------------------------------------
// The escapes of the recorded cases: \\ \" \0 \t \r \n and \xHH for other bytes below 0x20 or
// from 0x7F.

std::string Unescape(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const char e = s[++i];
        switch (e) {
        case '0': out += '\0'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 'x':
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
            break;
        default: out += e; break; // \\ and \"
        }
    }
    return out;
}

std::string Escape(std::string_view s)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\0': out += "\\0"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default:
            if (u < 0x20 || u >= 0x7F) {
                out += "\\x";
                out += kHex[u >> 4];
                out += kHex[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The recorded cases, read from the fixture copied into the repository.

struct Op
{
    std::vector<std::optional<std::string>> args; // args[0] is the call's name
};

struct Case
{
    std::string name;
    std::optional<std::string> initial; // bytes
    std::vector<Op> ops;
    std::vector<std::string> results; // escaped lines as recorded
    std::optional<std::string> final;  // escaped, as recorded
};

fs::path FixturePath()
{
    if (const char* source = std::getenv("KV_SOURCE_DIR"); source != nullptr && *source != '\0')
        return fs::path(source) / "tests/common/fixtures/profile_cases.json";
    return fs::path(__FILE__).parent_path() / "fixtures/profile_cases.json";
}

std::vector<Case> LoadCases()
{
    std::ifstream in(FixturePath(), std::ios::binary);
    if (!in)
        return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Json doc = JsonParser(text).parseDocument();
    std::vector<Case> cases;
    for (const Json& c : doc["cases"].items) {
        Case k;
        k.name = c["name"].text;
        if (!c["initial"].isNull())
            k.initial = Unescape(c["initial"].text);
        for (const Json& op : c["ops"].items) {
            Op o;
            for (const Json& a : op.items) {
                if (a.isNull())
                    o.args.emplace_back(std::nullopt);
                else
                    o.args.emplace_back(Unescape(a.text));
            }
            k.ops.push_back(std::move(o));
        }
        for (const Json& r : c["results"].items)
            k.results.push_back(r.text);
        if (!c["final"].isNull())
            k.final = c["final"].text;
        cases.push_back(std::move(k));
    }
    return cases;
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = LoadCases();
    return cases;
}

// Where our results knowingly differ from the recording; op -1 stands for the final file.
// The recorded line is checked too, so that an index that drifts is noticed.
struct Deviation
{
    const char* caseName;
    int op;
    const char* recorded;
    const char* ours;
};

const Deviation kDeviations[] = {
    // The oddity of the recording: a quoted value whose inner text is exactly size - 1
    // characters loses its last character. Ours gives the whole text, which fits.
    {"value_double_quotes", 11, R"(GETS ret=5 buf="quote" term=1)", R"(GETS ret=6 buf="quoted" term=1)"},
    {"small_buffers", 6, R"(GETS ret=7 buf="abcdefg" term=1)", R"(GETS ret=8 buf="abcdefgh" term=1)"},
    // Names match without regard to the case of Windows-1252 letters, as on Windows: [Ä] is
    // found as "ä" and the key "ü" as "Ü". The recording folds the case of ASCII letters only.
    {"ansi_high_bytes", 2, R"(GETS ret=4 buf="dflt" term=1)", R"(GETS ret=1 buf="1" term=1)"},
    // A "[]" header in the middle of a file is written back: dropping it would move its keys
    // into the section above it (here k3 would turn up in [b]).
    {"malformed_section_headers", 12,
     R"(DUMP exists=1 len=50 bytes="[a\r\nk1=1\r\n[b]\r\nk2=2\r\nk3=3\r\n[c]\r\nk4=x\r\n[d]]\r\nk5=5\r\n")",
     R"(DUMP exists=1 len=54 bytes="[a\r\nk1=1\r\n[b]\r\nk2=2\r\n[]\r\nk3=3\r\n[c]\r\nk4=x\r\n[d]]\r\nk5=5\r\n")"},
    {"malformed_section_headers", -1, R"([a\r\nk1=1\r\n[b]\r\nk2=2\r\nk3=3\r\n[c]\r\nk4=x\r\n[d]]\r\nk5=5\r\n)",
     R"([a\r\nk1=1\r\n[b]\r\nk2=2\r\n[]\r\nk3=3\r\n[c]\r\nk4=x\r\n[d]]\r\nk5=5\r\n)"},
};

const Deviation* FindDeviation(const std::string& caseName, int op)
{
    for (const Deviation& d : kDeviations) {
        if (caseName == d.caseName && op == d.op)
            return &d;
    }
    return nullptr;
}

std::string DropError(const std::string& line)
{
    const std::size_t at = line.find(" err=");
    return at == std::string::npos ? line : line.substr(0, at);
}

std::optional<std::string> ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        m_dir = fs::temp_directory_path() / ("kv_profile_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }
    fs::path m_dir;
};

// ---------------------------------------------------------------------------------------------
// Replays one recorded case: every call, in order, against a file in a fresh directory.

class ProfileCaseTest : public TempDirTest, public ::testing::WithParamInterface<Case>
{
protected:
    // "$FILE" is the case's own file; any other name (the bare name and its Windows-directory
    // form) maps to that name in the case's directory, since the callers always pass a full path.
    fs::path MapFile(const std::string& given, const fs::path& caseFile) const
    {
        if (given == "$FILE")
            return caseFile;
        const std::size_t slash = given.find_last_of("\\/");
        return m_dir / (slash == std::string::npos ? given : given.substr(slash + 1));
    }

    static const char* Arg(const Op& op, std::size_t i)
    {
        return op.args.at(i) ? op.args[i]->c_str() : nullptr;
    }

    // A read into a buffer of the given size with a guard area behind it.
    std::string Read(const char* kind, const char* section, const char* key, const char* def, uint32_t size,
                     const fs::path& file, bool list)
    {
        constexpr char kSentinel = '\x55';
        std::vector<char> buffer(size + 16u, kSentinel);
        const uint32_t ret = ProfileGetString(section, key, def, buffer.data(), size, file.string());
        EXPECT_LE(ret, size == 0 ? 0u : size - 1) << "returned length beyond the buffer";
        for (std::size_t i = size; i < buffer.size(); ++i)
            EXPECT_EQ(buffer[i], kSentinel) << "written behind the buffer at " << i;
        const bool term = size > 0 && ret < size && buffer[ret] == '\0';
        if (list && size >= 2) {
            // A list ends with an empty name within the buffer (two NULs in a row).
            std::size_t at = 0;
            while (at < size && buffer[at] != '\0') {
                while (at < size && buffer[at] != '\0')
                    ++at;
                ++at;
            }
            EXPECT_LT(at, size) << "list not ended with two NULs";
        }
        return std::string(kind) + " ret=" + std::to_string(ret) + " buf=\"" +
               Escape(std::string_view(buffer.data(), std::min<std::size_t>(ret, size))) + "\" term=" +
               (term ? "1" : "0");
    }

    std::string Run(const Op& op, const fs::path& caseFile, const std::string& expected)
    {
        const std::string& call = *op.args.at(0);
        if (call == "INFO")
            return expected; // the Windows directory has no counterpart here
        const fs::path file = MapFile(*op.args.at(1), caseFile);
        if (call == "GETS")
            return Read("GETS", Arg(op, 2), Arg(op, 3), Arg(op, 4), static_cast<uint32_t>(std::stoul(*op.args.at(5))),
                        file, Arg(op, 3) == nullptr);
        if (call == "LIST")
            return Read("LIST", Arg(op, 2), nullptr, "", static_cast<uint32_t>(std::stoul(*op.args.at(3))), file,
                        true);
        if (call == "LISTS")
            return Read("LISTS", nullptr, nullptr, "", static_cast<uint32_t>(std::stoul(*op.args.at(2))), file, true);
        if (call == "GETI") {
            const uint32_t ret = ProfileGetInt(Arg(op, 2), Arg(op, 3), std::stoi(*op.args.at(4)), file.string());
            return "GETI ret=" + std::to_string(ret) + " int=" + std::to_string(static_cast<int32_t>(ret));
        }
        if (call == "SETS") {
            const bool ok = ProfileWriteString(Arg(op, 2), Arg(op, 3), Arg(op, 4), file.string());
            return ok ? "SETS ret=1" : "SETS ret=0";
        }
        if (call == "DUMP") {
            const auto bytes = ReadBytes(file);
            if (!bytes)
                return "DUMP exists=0";
            return "DUMP exists=1 len=" + std::to_string(bytes->size()) + " bytes=\"" + Escape(*bytes) + "\"";
        }
        ADD_FAILURE() << "unknown call " << call;
        return {};
    }
};

TEST_P(ProfileCaseTest, ReplaysRecordedCalls)
{
    const Case& c = GetParam();
    ASSERT_EQ(c.ops.size(), c.results.size());
    fs::path caseFile = m_dir / "case.ini";
    if (c.name == "write_missing_directory")
        caseFile = m_dir / "missing" / "case.ini";
    // The file the case is about (for the bare file name, the name its first call gives).
    const fs::path finalFile = MapFile(c.ops.at(0).args.at(1).value_or("$FILE"), caseFile);
    if (c.initial)
        WriteBytes(caseFile, *c.initial);

    for (std::size_t i = 0; i < c.ops.size(); ++i) {
        std::string expected = DropError(c.results[i]);
        if (const Deviation* d = FindDeviation(c.name, static_cast<int>(i))) {
            EXPECT_EQ(c.results[i], d->recorded) << "deviation table out of step, call " << i;
            expected = d->ours;
        }
        EXPECT_EQ(Run(c.ops[i], caseFile, expected), expected) << c.name << ", call " << i;
    }

    const auto bytes = ReadBytes(finalFile);
    if (!c.final) {
        EXPECT_FALSE(bytes) << "the file should not exist";
    } else {
        std::string expected = *c.final;
        if (const Deviation* d = FindDeviation(c.name, -1)) {
            EXPECT_EQ(*c.final, d->recorded) << "deviation table out of step, final file";
            expected = d->ours;
        }
        ASSERT_TRUE(bytes) << "the file should exist";
        EXPECT_EQ(Escape(*bytes), expected) << c.name << ", final file";
    }
    // Nothing else is left beside the file (no temporary files).
    for (const auto& entry : fs::directory_iterator(m_dir)) {
        const fs::path name = entry.path().filename();
        EXPECT_TRUE(name == "case.ini" || name == "oracle_bare.ini") << "left behind: " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Recorded, ProfileCaseTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(ProfileCases, FixtureHoldsEveryRecordedCall)
{
    ASSERT_EQ(Cases().size(), 60u) << "fixture not found or incomplete: " << FixturePath();
    std::size_t calls = 0;
    for (const Case& c : Cases())
        calls += c.ops.size();
    EXPECT_EQ(calls, 367u);
}

// ---------------------------------------------------------------------------------------------

using ProfileTest = TempDirTest;

// Files with a byte-order mark keep their form on a write, characters without a Windows-1252
// form included; the reads give such characters as '?'.
TEST_F(ProfileTest, UnicodeFilesKeepCharactersWithoutWindows1252Form)
{
    struct Form
    {
        const char* label;
        std::string before;
        std::string after;
    };
    // "[a]\r\nk=Ω😀\r\n" and the same with "n=\xE9" (é) added.
    const Form forms[] = {
        {"UTF-8", "\xEF\xBB\xBF[a]\r\nk=\xCE\xA9\xF0\x9F\x98\x80\r\n",
         "\xEF\xBB\xBF[a]\r\nk=\xCE\xA9\xF0\x9F\x98\x80\r\nn=\xC3\xA9\r\n"},
        {"UTF-16LE", std::string("\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0\xA9\x03\x3D\xD8\x00\xDE\r\0\n\0", 26),
         std::string("\xFF\xFE[\0a\0]\0\r\0\n\0k\0=\0\xA9\x03\x3D\xD8\x00\xDE\r\0\n\0n\0=\0\xE9\0\r\0\n\0", 36)},
        {"UTF-16BE", std::string("\xFE\xFF\0[\0a\0]\0\r\0\n\0k\0=\x03\xA9\xD8\x3D\xDE\x00\0\r\0\n", 26),
         std::string("\xFE\xFF\0[\0a\0]\0\r\0\n\0k\0=\x03\xA9\xD8\x3D\xDE\x00\0\r\0\n\0n\0=\0\xE9\0\r\0\n", 36)},
    };
    const std::string file = (m_dir / "u.ini").string();
    for (const Form& f : forms) {
        SCOPED_TRACE(f.label);
        WriteBytes(file, f.before);
        EXPECT_EQ(ReadProfileString(file, "A", "K", "dflt"), "??");
        ASSERT_TRUE(WriteProfileString(file, "a", "n", "\xE9"));
        EXPECT_EQ(Escape(ReadBytes(file).value_or("")), Escape(f.after));
        EXPECT_EQ(ReadProfileString(file, "a", "n", "dflt"), "\xE9");
    }
}

// A single-byte file whose first line holds the bytes of a byte-order mark after a blank: the
// rewrite trims the line, and must not turn those bytes into a mark that makes the next reader
// take the file for UTF-8 or UTF-16 (the fuzzer found the written key unreadable).
TEST_F(ProfileTest, ARewriteNeverMakesASingleByteFileLookLikeUnicode)
{
    const std::string file = (m_dir / "b.ini").string();
    for (const std::string first : {std::string(" \xEF\xBB\xBF"), std::string("\t\xFF\xFE"), std::string(" \xFE\xFF")}) {
        WriteBytes(file, first + "\n[T]\n\xEB=\nother=1\n");
        ASSERT_TRUE(WriteProfileString(file, "T", "\xEB", "fuzz value"));
        EXPECT_EQ(ReadProfileString(file, "T", "\xEB", "?"), "fuzz value") << Escape(first);
        EXPECT_EQ(ReadProfileString(file, "T", "other", "?"), "1") << Escape(first);
    }
}

// A write goes through a temporary file that replaces the old one: the mode stays, a symbolic
// link stays a link to the updated file, and no temporary file is left.
TEST_F(ProfileTest, WriteReplacesFileKeepingModeAndLink)
{
    const fs::path real = m_dir / "real.ini";
    const fs::path link = m_dir / "link.ini";
    WriteBytes(real, "[a]\r\nk=1\r\n");
    ::chmod(real.c_str(), 0640);
    fs::create_symlink("real.ini", link);

    ASSERT_TRUE(WriteProfileString(link.string(), "a", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "[a]\r\nk=2\r\n");
    struct stat st = {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_dir))
        ++files;
    EXPECT_EQ(files, 2u);
}

// A file that exists but cannot be read is never replaced by a write.
TEST_F(ProfileTest, WriteFailsWithoutTouchingUnreadableFile)
{
    const fs::path dirAsFile = m_dir / "dir.ini";
    fs::create_directories(dirAsFile / "inner");
    EXPECT_FALSE(WriteProfileString(dirAsFile.string(), "a", "k", "v"));
    EXPECT_TRUE(fs::is_directory(dirAsFile / "inner"));

    if (::geteuid() == 0)
        return; // permissions do not bind the superuser
    const fs::path locked = m_dir / "locked.ini";
    WriteBytes(locked, "[a]\r\nk=1\r\n");
    ::chmod(locked.c_str(), 0200);
    EXPECT_FALSE(WriteProfileString(locked.string(), "a", "n", "v"));
    ::chmod(locked.c_str(), 0600);
    EXPECT_EQ(ReadBytes(locked), "[a]\r\nk=1\r\n");
}

// The forms the programs use: values cut at 1023 characters, integers, a new file in CR LF.
TEST_F(ProfileTest, ConvenienceFormsReadUpTo1023Characters)
{
    const std::string file = (m_dir / "c.ini").string();
    const std::string longValue(1500, 'x');
    ASSERT_TRUE(WriteProfileString(file, "Main", "Long", longValue));
    ASSERT_TRUE(WriteProfileString(file, "Main", "Count", "-0x1F"));
    EXPECT_EQ(ReadBytes(file), "[Main]\r\nLong=" + longValue + "\r\nCount=-0x1F\r\n");
    EXPECT_EQ(ReadProfileString(file, "main", "long", ""), std::string(1023, 'x'));
    EXPECT_EQ(ReadProfileInt(file, "MAIN", "COUNT", 7), -31);
    EXPECT_EQ(ReadProfileInt(file, "Main", "Missing", 7), 7);
    EXPECT_EQ(ReadProfileString(file, "Other", "Long", "none"), "none");
}

} // namespace
