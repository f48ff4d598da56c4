#include "DescriptorFixtures.h"
#include "NamedCases.h"
#include "ToolRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

// Names and the description between their stored bytes and the tool's text
// forms: in the encoding the editor shows them in on this system, or in one
// named with --encoding.
namespace {

using Json = nlohmann::ordered_json;
using testcases::PrintTo;

std::string utf8Of(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

class TextEncodingTest : public ::testing::Test {
protected:
    // A descriptor whose description and one entry's name are `stored`.
    void writeStored(const std::string &stored)
    {
        sampledex model;
        model.setDescription(stored.c_str());
        model.addSampledex(entryNamed(stored), 0);
        writeDescriptor(file, model);
    }

    // Builds the descriptor of a document whose one entry is named `name`
    // (a JSON value) and whose description is `description`.
    ToolRun build(const std::string &encoding, const std::string &name,
                  const std::string &description = "\"d\"")
    {
        writeText(json, R"({"description": )" + description + R"(, "entries": [{"fileName": )" + name +
                            R"(, "samples": []}]})");
        return runTool({"build", "--encoding", encoding, json, built});
    }

    TempDir dir;
    const std::string file = dir.file("texts.bin");
    const std::string json = dir.file("texts.json");
    const std::string built = dir.file("built.bin");
};

struct StoredText {
    const char *name;
    const char *encoding;
    std::string stored;
    Json shown;      // in JSON
    std::string csv; // the name's CSV field
};

const Json notText = {{"bytes", "666f72ea74"}};
const StoredText storedTexts[] = {
    {"Utf8", "utf-8", "Caf\xc3\xa9", "Caf\xc3\xa9", "Caf\xc3\xa9"},
    {"NotUtf8", "utf-8",
     "for\xea"
     "t",
     notText, R"("{""bytes"": ""666f72ea74""}")"},
    // A backslash is text like any other; only an object holds bytes.
    {"Backslash", "utf-8", "a\\x00", "a\\x00", "a\\x00"},
    {"CodePage1252", "1252", "Caf\xe9", "Caf\xc3\xa9", "Caf\xc3\xa9"},
    {"Utf8ReadIn1252", "cp1252", "Caf\xc3\xa9", "Caf\xc3\x83\xc2\xa9", "Caf\xc3\x83\xc2\xa9"},
    {"CodePage932", "932", "\x93\xfa\x96\x7b", "\xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"},
    // A lead byte with nothing after it is no character of code page 932.
    {"CutCharacterIn932", "932", "ab\x93", Json{{"bytes", "616293"}}, R"("{""bytes"": ""616293""}")"},
};

class StoredTexts : public TextEncodingTest, public ::testing::WithParamInterface<StoredText> {};

// dump writes the text the stored bytes are in the encoding, in JSON and
// CSV, and build stores it back as the same bytes.
TEST_P(StoredTexts, ShowAsTextAndBuildBackTheSameBytes)
{
    const StoredText &text = GetParam();
    writeStored(text.stored);
    const ToolRun dump = runTool({"dump", "--encoding", text.encoding, file});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const Json document = Json::parse(dump.out);
    EXPECT_EQ(document["description"], text.shown);
    EXPECT_EQ(document["entries"][0]["fileName"], text.shown);
    EXPECT_EQ(dump.out, document.dump(2) + "\n"); // laid out as the library lays it out

    const ToolRun csv = runTool({"dump", "--encoding", text.encoding, "--format", "csv", file});
    EXPECT_NE(csv.out.find("\n0," + text.csv + ",,,,,,,\n"), std::string::npos) << csv.out;

    writeText(json, dump.out);
    const ToolRun build = runTool({"build", "--encoding", text.encoding, json, built});
    EXPECT_EQ(build.exitCode, 0) << build.err;
    EXPECT_EQ(readBytes(built), readBytes(file));
}

INSTANTIATE_TEST_SUITE_P(Encodings, StoredTexts, ::testing::ValuesIn(storedTexts),
                         [](const auto &info) { return std::string(info.param.name); });

std::string repeated(const std::string &text, int times)
{
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

std::string quotedText(const std::string &text)
{
    return Json(text).dump();
}

struct RefusedText {
    const char *name;
    const char *encoding;
    std::string fileName; // a JSON value
    std::string message;
};

const RefusedText refusedTexts[] = {
    {"BeyondCodePage1252", "1252", "\"Caf\xc3\xa9 Gr\xc3\xb6\xc3\x9f\x65 \xe6\x97\xa5\xe6\x9c\xac\"",
     "entries[0].fileName: code page 1252 cannot hold \"\xe6\x97\xa5\xe6\x9c\xac\""},
    {"BeyondCodePage932", "932", "\"Caf\xc3\xa9.pac\"",
     "entries[0].fileName: code page 932 cannot hold \"\xc3\xa9\""},
    // 31 characters of two bytes each in the code page.
    {"LongerStoredThanFits", "932", quotedText(repeated("\xe6\x97\xa5", 31)),
     "entries[0].fileName: holds 62 bytes, more than the 31 that fit"},
    {"OddHexDigits", "utf-8", R"({"bytes": "616"})",
     "entries[0].fileName.bytes: expected hexadecimal digits in pairs"},
    {"NotHexDigits", "utf-8", R"({"bytes": "6g"})",
     "entries[0].fileName.bytes: expected hexadecimal digits in pairs"},
    {"SignedHexDigits", "utf-8", R"({"bytes": "-1"})",
     "entries[0].fileName.bytes: expected hexadecimal digits in pairs"},
    {"BytesWithNul", "utf-8", R"({"bytes": "610062"})", "entries[0].fileName.bytes: holds a NUL character"},
    {"MoreBytesThanFit", "utf-8", R"({"bytes": ")" + std::string(64, '6') + "\"}",
     "entries[0].fileName.bytes: longer than the 31 bytes that fit"},
    {"BytesMissing", "utf-8", "{}", "entries[0].fileName.bytes: missing"},
    {"OtherField", "utf-8", R"({"bytes": "61", "text": "a"})", "entries[0].fileName.text: unknown field"},
    {"BytesNotAString", "utf-8", R"({"bytes": 61})", "entries[0].fileName.bytes: expected a string, got 61"},
};

class RefusedTexts : public TextEncodingTest, public ::testing::WithParamInterface<RefusedText> {};

// A text that cannot be stored as it is fails the build, naming the place
// and what is wrong, and nothing is written.
TEST_P(RefusedTexts, FailTheBuildAndSayWhy)
{
    const RefusedText &text = GetParam();
    const ToolRun run = build(text.encoding, text.fileName);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "sampledex: " + json + ": " + text.message + "\n");
    EXPECT_FALSE(std::filesystem::exists(built));
}

INSTANTIATE_TEST_SUITE_P(Encodings, RefusedTexts, ::testing::ValuesIn(refusedTexts),
                         [](const auto &info) { return std::string(info.param.name); });

// The description is refused as a name is; a code page's limit counts its
// own bytes, not those of the UTF-8 in the document.
TEST_F(TextEncodingTest, DescriptionIsCheckedAsANameIs)
{
    EXPECT_EQ(build("1252", "\"a.pac\"", "\"\xe6\x97\xa5\"").err,
              "sampledex: " + json + ": description: code page 1252 cannot hold \"\xe6\x97\xa5\"\n");
    const ToolRun run = build("1252", "\"a.pac\"", quotedText(repeated("\xc3\xa9", 39)));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    sampledex model;
    ASSERT_NE(model.loadSampledex(built.c_str(), false), 0u);
    EXPECT_EQ(model.descriptionText(), std::string(39, '\xe9'));
}

// Without --encoding the tool reads the texts as the editor on this system
// shows them: in Windows' code page, in UTF-8 elsewhere.
TEST_F(TextEncodingTest, TheDefaultIsTheSystems)
{
#ifdef _WIN32
    const std::string system = std::to_string(GetACP());
#else
    const std::string system = "utf-8";
#endif
    writeStored("\x93\xfa\x96\x7b");
    const ToolRun dump = runTool({"dump", file});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(dump.out, runTool({"dump", "--encoding", system, file}).out);
    EXPECT_EQ(runTool({"info", file}).out, runTool({"info", "--encoding", system, file}).out);
}

// check's JSON names the entry as dump does.
TEST_F(TextEncodingTest, CheckNamesTheEntryInTheEncoding)
{
    writeStored("Caf\xe9");
    for (const auto &[encoding, name] :
         {std::pair<std::string, Json>{"1252", "Caf\xc3\xa9"}, {"utf-8", {{"bytes", "436166e9"}}}}) {
        const ToolRun run = runTool({"check", "--format", "json", "--encoding", encoding, file});
        const Json findings = Json::parse(run.out);
        ASSERT_FALSE(findings.empty()) << run.err;
        EXPECT_EQ(findings[0]["fileName"], name) << encoding;
    }
}

TEST_F(TextEncodingTest, InfoShowsTheTextAndTheBytesOfWhatIsNone)
{
    writeStored("Caf\xe9");
    EXPECT_EQ(runTool({"info", "--encoding", "1252", file}).out, "Description: Caf\xc3\xa9\n"
                                                                 "Entries: 1\n"
                                                                 "  Caf\xc3\xa9: 0 samples\n"
                                                                 "Highest ID: none\n");
    EXPECT_EQ(runTool({"info", "--encoding", "utf-8", file}).out, "Description: Caf\\xe9\n"
                                                                  "Entries: 1\n"
                                                                  "  Caf\\xe9: 0 samples\n"
                                                                  "Highest ID: none\n");
}

// An archive's name is stored in the encoding, and refused where it cannot be.
TEST_F(TextEncodingTest, ImportPacStoresTheArchiveNameInTheEncoding)
{
    writeStored("d");
    const std::filesystem::path pac = dir.path() / std::filesystem::path(u8"\u65e5\u672c.pac");
    std::ofstream(pac, std::ios::binary) << std::string(32, '\0');
    const ToolRun refused = runTool({"import-pac", "--encoding", "1252", file, utf8Of(pac)});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              "sampledex: " + utf8Of(pac) +
                  ": cannot import: code page 1252 cannot hold \"\xe6\x97\xa5\xe6\x9c\xac\" of its "
                  "name\nsampledex: " +
                  file + ": left as it was\n");
    const ToolRun imported = runTool({"import-pac", "--encoding", "932", file, utf8Of(pac)});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out, "\xe6\x97\xa5\xe6\x9c\xac.pac: added at 1, 1 sample\n");
    sampledex model;
    ASSERT_NE(model.loadSampledex(file.c_str(), false), 0u);
    ASSERT_EQ(model.entries().size(), 2u);
    EXPECT_STREQ(model.entries()[1].fileName, "\x93\xfa\x96\x7b.pac");
}

TEST_F(TextEncodingTest, AnEncodingTheSystemHasNotIsABadCommandLine)
{
    writeStored("d");
    for (const char *name : {"klingon", "cp", "12x", "99999"}) {
        const ToolRun run = runTool({"dump", "--encoding", name, file});
        EXPECT_EQ(run.exitCode, 2) << name;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
                  std::string("sampledex: --encoding: invalid value: '") + name +
                      "' (utf-8 or a code page this system has, such as 1252)");
    }
}

} // namespace
