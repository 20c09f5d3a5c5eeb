/*
 * Checks how JSON settings files are bound to C++ values and how mistakes in them are reported.
 * The tests write small JSON files, read them through SettingsReader::ReadFile or LoadFile, and
 * look either at the resulting values or at the text of the SettingsError. ReadFile passes a
 * reader to a callback, and the Read, ReadObject and ReadArray calls made there decide which keys
 * are known; a key nobody asked for is an error. Faulty files run as a table against one Sample,
 * and a further test repeats the reading in confidential mode, where messages must not quote the
 * file.
 */
#include "engine/SettingsReader.h"
#include "support/TestDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using engine::SettingsError;
using engine::SettingsReader;

namespace {

// An existing directory is accepted and an earlier file of the same name is overwritten, so cases
// can share one name. The temporary stream closes at the end of its statement, so the text is on
// disk before the path is returned. Binary mode keeps line ends and odd bytes as given, which the
// line and column checks depend on.
std::filesystem::path WriteSettingsFile(const std::string& name, const std::string& text) {
    auto dir = TestDirectory("settings_reader_test");
    std::filesystem::create_directories(dir);
    auto path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Only a SettingsError is turned into text; an exception of another type passes through and fails
// the test. The fixed text for success shows up in a failed expectation when the action was
// wrongly accepted.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const SettingsError& error) {
        return error.what();
    }
    return "(no error)";
}

struct Entry {
    std::string Name;
    // An entry without a "Weight" key keeps this 1.
    int Weight = 1;
};

// Every kind of field the reader binds, with distinct construction values.
struct Sample {
    float Speed = 2;
    int Count = 3;
    bool Enabled = false;
    std::string Title = "untitled";
    engine::Color Tint{0.1f, 0.2f, 0.3f, 0.4f};
    engine::Vector2 Offset{5, 6};
    engine::Vector3 Position{7, 8, 9};
    // One colour is present from the start, so reading two from the file shows whether the list is
    // replaced (size 2) or added to (size 3).
    std::vector<engine::Color> Palette{{0, 0, 0, 1}};
    std::string InnerName = "inner";
    std::vector<Entry> Entries;

    // The names asked for here are the whole set of known keys, which is why "Sped" is refused. A
    // new field needs a Read call here, or files that set it fail as unknown.
    void Bind(SettingsReader& reader) {
        reader.Read("Speed", Speed);
        reader.Read("Count", Count);
        reader.Read("Enabled", Enabled);
        reader.Read("Title", Title);
        reader.Read("Tint", Tint);
        reader.Read("Offset", Offset);
        reader.Read("Position", Position);
        reader.Read("Palette", Palette);
        // The nested reader carries the path with it, so a mistake in here is reported as
        // "Inner.Name" rather than "Name".
        reader.ReadObject("Inner", [&](SettingsReader& inner) { inner.Read("Name", InnerName); });
        // Runs for each element of the array, in file order. A fresh Entry each time keeps the
        // weight of one element from leaking into the next that gives none.
        reader.ReadArray("Entries", [&](SettingsReader& item) {
            Entry entry;
            item.Read("Name", entry.Name, SettingsReader::Required);
            item.Read("Weight", entry.Weight);
            Entries.push_back(entry);
        });
    }
};

// A SettingsError is not caught here, so that ErrorOf can see it; the Sample is then lost, half
// bound or not.
Sample LoadSample(const std::filesystem::path& path) {
    Sample sample;
    SettingsReader::ReadFile(path, [&](SettingsReader& reader) { sample.Bind(reader); });
    return sample;
}

TEST(SettingsReaderTest, BindsEveryKindOfField) {
    // Each value differs from the one Sample is constructed with, so a field that was skipped
    // cannot pass by chance.
    auto path = WriteSettingsFile("full.json", R"({
        "Speed": 0.5, "Count": -4, "Enabled": true, "Title": "Hello",
        "Tint": [1, 0.5, 0, 0.25], "Offset": [-1.5, 2], "Position": [1, 2, 3],
        "Palette": [[1, 1, 1, 1], [0, 0.5, 1, 0]],
        "Inner": {"Name": "deep"},
        "Entries": [{"Name": "a"}, {"Name": "b", "Weight": 7}]
    })");
    Sample sample = LoadSample(path);
    EXPECT_FLOAT_EQ(sample.Speed, 0.5f);
    EXPECT_EQ(sample.Count, -4);
    EXPECT_TRUE(sample.Enabled);
    EXPECT_EQ(sample.Title, "Hello");
    EXPECT_EQ(sample.Tint, engine::Color(1, 0.5f, 0, 0.25f));
    EXPECT_EQ(sample.Offset, engine::Vector2(-1.5f, 2));
    EXPECT_EQ(sample.Position, engine::Vector3(1, 2, 3));
    // The size is asserted because the next line indexes the list and must not run on a shorter
    // one.
    ASSERT_EQ(sample.Palette.size(), 2u);
    EXPECT_EQ(sample.Palette[1], engine::Color(0, 0.5f, 1, 0));
    EXPECT_EQ(sample.InnerName, "deep");
    ASSERT_EQ(sample.Entries.size(), 2u);
    EXPECT_EQ(sample.Entries[0].Name, "a");
    EXPECT_EQ(sample.Entries[0].Weight, 1);
    EXPECT_EQ(sample.Entries[1].Weight, 7);
}

TEST(SettingsReaderTest, AbsentKeysKeepConstructionValues) {
    Sample sample = LoadSample(WriteSettingsFile("empty.json", "{}"));
    // Comparing with a fresh Sample rather than with literals keeps the test right when a
    // construction value changes.
    Sample fresh;
    EXPECT_EQ(sample.Speed, fresh.Speed);
    EXPECT_EQ(sample.Count, fresh.Count);
    EXPECT_EQ(sample.Title, fresh.Title);
    EXPECT_EQ(sample.Tint, fresh.Tint);
    EXPECT_EQ(sample.Position, fresh.Position);
    EXPECT_EQ(sample.Palette, fresh.Palette);
    EXPECT_EQ(sample.InnerName, fresh.InnerName);
    EXPECT_TRUE(sample.Entries.empty());
}

// Message is a part of the expected text, not the whole; the file name before it is checked
// separately.
struct BindErrorCase {
    const char* Json;
    const char* Message;
};

class SettingsReaderBindErrorTest : public ::testing::TestWithParam<BindErrorCase> {};

TEST_P(SettingsReaderBindErrorTest, NamesFileAndField) {
    auto path = WriteSettingsFile("broken.json", GetParam().Json);
    std::string message = ErrorOf([&] { LoadSample(path); });
    // Searching backwards from position 0 can match only at the very start, so this is a check
    // that the message begins with the file.
    EXPECT_EQ(message.rfind(path.string() + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().Message), std::string::npos) << message;
}

// Two kinds of range are covered. 1e39 fits a double but not a float, and 3000000000 is above the
// int maximum of 2147483647, so these fail when the field is bound. List items are named by index
// from 0: in a palette of two colours where the second is short, the field is "Palette[1]". A flat
// palette of numbers already fails at "Palette[0]", since its first item is a number and not a
// colour.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsReaderBindErrorTest,
    ::testing::Values(
        BindErrorCase{R"({"Speed": 1, "Sped": 2})", "field \"Sped\": is not a known setting"},
        BindErrorCase{R"({"Speed": "fast"})", "field \"Speed\": expected a number"},
        BindErrorCase{R"({"Speed": 1e39})", "field \"Speed\": the number is outside the range"},
        BindErrorCase{R"({"Count": 1.5})", "field \"Count\": expected an integer"},
        BindErrorCase{R"({"Count": 3000000000})", "field \"Count\": the integer is outside"},
        BindErrorCase{R"({"Enabled": 1})", "field \"Enabled\": expected true or false"},
        BindErrorCase{R"({"Title": null})", "field \"Title\": expected a string"},
        BindErrorCase{R"({"Tint": [1, 1, 1]})", "field \"Tint\": expected an array of 4 numbers"},
        BindErrorCase{R"({"Tint": [1, 1, "1", 1]})", "field \"Tint\": expected an array of 4 numbers"},
        BindErrorCase{R"({"Tint": [1, 1.5, 1, 1]})", "field \"Tint\": colour component 1.5 is outside"},
        BindErrorCase{R"({"Tint": [1, 1, 1, -0.25]})", "colour component -0.25 is outside"},
        BindErrorCase{R"({"Offset": [1]})", "field \"Offset\": expected an array of 2 numbers"},
        BindErrorCase{R"({"Position": [1, 2]})", "field \"Position\": expected an array of 3 numbers"},
        BindErrorCase{R"({"Palette": [[0, 0, 0, 1], [0, 0, 1]]})",
                      "field \"Palette[1]\": expected an array of 4 numbers"},
        BindErrorCase{R"({"Palette": [0, 0, 0, 1]})", "field \"Palette[0]\": expected an array of 4"},
        BindErrorCase{R"({"Inner": {"Name": 5}})", "field \"Inner.Name\": expected a string"},
        BindErrorCase{R"({"Inner": {"Nme": "x"}})", "field \"Inner.Nme\": is not a known setting"},
        BindErrorCase{R"({"Inner": []})", "field \"Inner\": expected an object"},
        BindErrorCase{R"({"Entries": [{"Name": "a"}, {}]})",
                      "field \"Entries[1].Name\": is required but missing"},
        BindErrorCase{R"({"Entries": [{"Name": "a", "Wieght": 2}]})",
                      "field \"Entries[0].Wieght\": is not a known setting"},
        BindErrorCase{R"({"Entries": [{"Name": "a"}, 3]})", "field \"Entries[1]\": expected an object"},
        BindErrorCase{R"({"Entries": {"Name": "a"}})", "field \"Entries\": expected an array of objects"},
        BindErrorCase{R"([1, 2])", "expected an object at the top level"},
        BindErrorCase{R"({"Speed": 1, "Speed": 2})", "key \"Speed\" appears twice"},
        // Numbers beyond a double are refused by the parser itself, before any field is bound.
        BindErrorCase{R"({"Speed": 1e400})", "field \"Speed\": the number is outside the range of a double"},
        BindErrorCase{R"({"Inner": {"Name": "x"}, "Count": -1e999})",
                      "field \"Count\": the number is outside"},
        BindErrorCase{R"({"Inner": {"Name": 1e400}})", "field \"Inner.Name\": the number is outside"},
        BindErrorCase{R"({"Palette": [[0, 0, 0, 1], [0, 1e400, 0, 1]]})",
                      "field \"Palette[1][1]\": the number is outside"},
        BindErrorCase{R"({"Entries": [{"Name": "a"}, {"Weight": 1E+400}]})",
                      "field \"Entries[1].Weight\": the number is outside"}));

TEST(SettingsReaderTest, MissingRequiredTopLevelField) {
    // The file also holds a key that is never read, yet the whole message is compared, so the
    // missing required field is what gets reported.
    auto path = WriteSettingsFile("required.json", R"({"Other": 1})");
    std::string message = ErrorOf([&] {
        SettingsReader::ReadFile(path, [](SettingsReader& reader) {
            std::string name;
            reader.Read("Name", name, SettingsReader::Required);
        });
    });
    EXPECT_EQ(message, path.string() + ": field \"Name\": is required but missing");
}

TEST(SettingsReaderTest, LoadFileReturnsTheDocument) {
    // LoadFile binds nothing, so no key can be unknown and any valid document comes back as it is.
    auto document = SettingsReader::LoadFile(WriteSettingsFile("plain.json", R"({"a": [1, {"b": true}]})"));
    EXPECT_EQ(document, nlohmann::json::parse(R"({"a": [1, {"b": true}]})"));
}

TEST(SettingsReaderTest, ParseErrorNamesLineAndColumn) {
    // The colon after "b" is missing. In the third line two spaces, the three characters of "b"
    // and another space fill columns 1 to 6, so the unexpected 2 stands at column 7.
    auto path = WriteSettingsFile("syntax.json", "{\n  \"a\": 1,\n  \"b\" 2\n}\n");
    std::string message = ErrorOf([&] { SettingsReader::LoadFile(path); });
    EXPECT_EQ(message.rfind(path.string() + ": line 3, column 7: ", 0), 0u) << message;
    // The JSON library starts its own messages with a tag of this form, which must not reach the
    // user.
    EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
}

TEST(SettingsReaderTest, TruncatedFileIsAParseError) {
    auto path = WriteSettingsFile("truncated.json", "{\"a\": [1, 2");
    std::string message = ErrorOf([&] { SettingsReader::LoadFile(path); });
    EXPECT_NE(message.find(path.string() + ": line 1, column "), std::string::npos) << message;
}

// A file that may hold a secret is reported by file, place and the keys asked for, never by its text.
TEST(SettingsReaderTest, AConfidentialFileIsNeverQuoted) {
    const std::string secret = "wJalrXUtnFEMIK7MDENG";
    // The same text is put wherever a message might pick it up: in an unclosed string, before a
    // raw tab, a bad escape or a byte that is not UTF-8, as a bare word, as an unknown key at two
    // levels, and as a repeated key. The last case does the same with a number.
    const struct {
        std::string Json;
        const char* Message;
    } cases[] = {
        {R"({"Key": ")" + secret, "line 1, column "},
        {R"({"Key": ")" + secret + "\t\"}", "line 1, column "},
        {R"({"Key": ")" + secret + R"(\q"})", "line 1, column "},
        {R"({"Key": ")" + secret + "\xff\"}", "line 1, column "},
        {R"({"Key": )" + secret + "}", "line 1, column "},
        {R"({"Key": "k", ")" + secret + R"(": 1})", "holds a key that is not a known setting"},
        {R"({"Key": "k", "Inner": {")" + secret + R"(": 1}})", "field \"Inner\": holds a key"},
        {R"({"Key": "k", ")" + secret + R"(": 1, ")" + secret + R"(": 2})", "a key appears twice"},
        {R"({"Key": "k", "Tint": [1, 0.123456, 2, 1]})", "field \"Tint\": a colour component is outside"},
    };
    for (const auto& c : cases) {
        auto path = WriteSettingsFile("confidential.json", c.Json);
        auto read = [&](SettingsReader::Content content) {
            return ErrorOf([&] {
                SettingsReader::ReadFile(
                    path,
                    [](SettingsReader& reader) {
                        std::string key;
                        engine::Color tint;
                        reader.Read("Key", key);
                        reader.Read("Tint", tint);
                        // Nothing is read inside "Inner", so whatever key it holds is unknown.
                        reader.ReadObject("Inner", [](SettingsReader&) {});
                    },
                    content);
            });
        };
        const std::string message = read(SettingsReader::Confidential);
        EXPECT_EQ(message.rfind(path.string() + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(c.Message), std::string::npos) << message;
        // Looking for the first six characters also catches a message that quotes only the
        // beginning.
        EXPECT_EQ(message.find(secret.substr(0, 6)), std::string::npos) << message;
        // These digits belong to a valid component; the 2 after it is the one out of range. A
        // message that prints the whole colour would fail here.
        EXPECT_EQ(message.find("123456"), std::string::npos) << message;
        // Plain mode must refuse the same files, so the confidential setting changes the wording
        // and not what is accepted.
        EXPECT_NE(read(SettingsReader::Plain), "(no error)") << c.Json;
    }
}

TEST(SettingsReaderTest, MissingFileNamesTheFile) {
    // No other test here writes a file of this name, which matters because they share the
    // directory.
    auto path = TestDirectory("settings_reader_test") / "no_such_settings.json";
    std::string message = ErrorOf([&] { SettingsReader::LoadFile(path); });
    EXPECT_NE(message.find(path.string()), std::string::npos) << message;
}

} // namespace
