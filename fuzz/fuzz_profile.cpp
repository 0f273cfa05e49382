// Profile (INI) files: every section, key and value as the programs read them, and one key
// written: it reads back, and every other key keeps its value.

#include "common/Profile.h"
#include "common/Text.h"
#include "fuzz/FuzzSupport.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace kvfuzz;

namespace {

std::vector<std::string> NulList(const std::vector<char>& buffer, uint32_t length)
{
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < length && buffer[at] != '\0') {
        std::string name(&buffer[at]);
        at += name.size() + 1;
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> List(const char* section, const std::string& file)
{
    std::vector<char> buffer(1 << 16);
    const uint32_t n = ProfileGetString(section, nullptr, "", buffer.data(), static_cast<uint32_t>(buffer.size()), file);
    return NulList(buffer, n);
}

// Sections and keys are found without regard to letter case and to blanks around them: they
// are kept in lower case, trimmed.
bool IsProfileBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string Normal(std::string_view name)
{
    while (!name.empty() && IsProfileBlank(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && IsProfileBlank(name.back()))
        name.remove_suffix(1);
    return LowerText(name);
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

Values ReadAll(const std::string& file)
{
    Values values;
    for (const auto& section : List(nullptr, file))
        for (const auto& key : List(section.c_str(), file)) {
            ProfileGetInt(section.c_str(), key.c_str(), 7, file);
            values.emplace(std::make_pair(Normal(section), Normal(key)), ReadProfileString(file, section, key, "?"));
        }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // A new name every run: the programs' copies of a read file are kept by its stamp.
    static unsigned run = 0;
    const std::string file = FreshDir("profile") + "p" + std::to_string(++run) + ".ini";
    WriteFile(file, AsText(data, size));

    char small[8];
    ProfileGetString("General", "SysopName", "def", small, sizeof small, file);
    ProfileGetString(nullptr, nullptr, nullptr, small, sizeof small, file);
    ProfileGetString("General", nullptr, nullptr, small, 1, file);

    const Values before = ReadAll(file);
    if (before.empty())
        return 0;
    // Replace the value of the first key listed.
    const std::vector<std::string> sections = List(nullptr, file);
    const std::string section = sections.empty() ? std::string() : sections.front();
    const std::vector<std::string> keys = List(section.c_str(), file);
    if (section.empty() || keys.empty() || section.find(']') != std::string::npos)
        return 0;
    const std::string key = keys.front();
    const auto written = std::make_pair(Normal(section), Normal(key));
    if (!WriteProfileString(file, section, key, "fuzz value"))
        return 0;
    const Values after = ReadAll(file);
    Check(ReadProfileString(file, section, key, "?") == "fuzz value", "a written key does not read back");
    for (const auto& [name, value] : before) {
        if (name == written)
            continue;
        const auto it = after.find(name);
        if (it == after.end() || it->second != value)
            Fail("writing [" + section + "] " + key + " changed [" + name.first + "] " + name.second + " from \"" +
                 value + "\" to \"" + (it == after.end() ? std::string("(gone)") : it->second) + "\"");
    }
    return 0;
}
