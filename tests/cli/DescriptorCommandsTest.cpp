/*
 * Runs the command line tool on descriptor files in a temporary folder and checks its exit code,
 * its two output streams and the bytes left on disk. Tests of the main fixture start from one
 * small descriptor, which several of them overwrite through the model before running info or dump.
 * Round trips turn a dump back into a descriptor with build and compare the files' bytes. A table
 * of broken documents, most of them edits of one valid text, feeds a parameterised test in which
 * build must fail, name the place and leave nothing behind.
 */
#include "DescriptorFixtures.h"
#include "NamedCases.h"
#include "ToolRun.h"
#include "defaultimage.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using testcases::PrintTo;

using Json = nlohmann::ordered_json;

// googletest makes a new object of this class for each test, so a test may overwrite `small`
// without the next one seeing it.
class DescriptorCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sampledex model;
        fillSmallDescriptor(model);
        writeDescriptor(small, model);
    }

    // Must stand before `small`: members are initialised in the order of their declaration, and
    // the initialiser of `small` calls dir.file().
    TempDir dir;
    const std::string small = dir.file("small.bin");
    // The texts read as UTF-8 whatever the system's code page.
    const std::string utf8 = "--encoding=utf-8";
};

// The IDs in the file are 5 and 4294967295, so the last line also shows that they are compared as
// unsigned: as a signed 32-bit number the second would be -1 and lose to 5.
TEST_F(DescriptorCommandsTest, InfoShowsDescriptionEntriesAndHighestID)
{
    const ToolRun run = runTool({"info", small});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Description: Test descriptor\n"
                       "Entries: 2\n"
                       "  a,b.pac: 2 samples\n"
                       "  empty.pac: 0 samples\n"
                       "Highest ID: 4294967295\n");
    EXPECT_EQ(run.err, "");
}

// Without samples there is no ID to be the highest, and a 0 here could be taken for one. The
// description is not set, so the expected text is the one a new model starts with.
TEST_F(DescriptorCommandsTest, InfoWithoutSamplesHasNoHighestID)
{
    sampledex model;
    model.addSampledex(entryNamed("one.pac"), 0);
    writeDescriptor(small, model);
    EXPECT_EQ(runTool({"info", small}).out, "Description: New Sampledex\n"
                                            "Entries: 1\n"
                                            "  one.pac: 0 samples\n"
                                            "Highest ID: none\n");
}

// A name may hold anything but NUL; on a terminal none may act.
TEST_F(DescriptorCommandsTest, InfoShowsControlCharactersEscaped)
{
    sampledex model;
    // The backslash must come out doubled, or a name holding the four characters \x07 could not be
    // told from one holding the byte 7.
    model.setDescription("bell\a back\\slash");
    // Printed raw, this name would act twice: ESC ]0; up to byte 7 sets a terminal's window title,
    // and ESC [2J clears the screen.
    model.addSampledex(entryNamed("\x1b]0;owned\x07\x1b[2J.pac"), 0);
    // The literal is split after \x9b because a hex escape takes in as many hex digits as follow,
    // and the 31 would become part of it. The bytes c2 9b are U+009B, a control character beyond
    // ASCII, and are escaped; c3 a9 is an accented letter and stays as it is.
    model.addSampledex(entryNamed("c1\xc2\x9b"
                                  "31m caf\xc3\xa9\x7f.pac"),
                       1);
    writeDescriptor(small, model);
    const ToolRun run = runTool({"info", utf8, small});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Description: bell\\x07 back\\\\slash\n"
                       "Entries: 2\n"
                       "  \\x1b]0;owned\\x07\\x1b[2J.pac: 0 samples\n"
                       "  c1\\xc2\\x9b31m caf\xc3\xa9\\x7f.pac: 0 samples\n"
                       "Highest ID: none\n");
    // The data forms keep the bytes.
    EXPECT_NE(runTool({"dump", utf8, small, "--format", "csv"}).out.find("\n0,\x1b]0;owned\x07\x1b[2J.pac,"),
              std::string::npos);
    EXPECT_EQ(Json::parse(runTool({"dump", utf8, small}).out)["entries"][0]["fileName"],
              "\x1b]0;owned\x07\x1b[2J.pac");
}

// Bytes that are not UTF-8 (a Latin-1 name, a stray continuation byte, an
// overlong form, a character cut short) are escaped as controls are, and an
// empty description leaves no space at the end of its line.
TEST_F(DescriptorCommandsTest, InfoEscapesWhatIsNotUtf8)
{
    sampledex model;
    model.setDescription("");
    // In order: ea starts a character that the t does not continue, 80 continues nothing, c0 af is
    // a slash spelt in two bytes, and e2 82 lacks its third byte. The last four, f0 9f 8e b5, are
    // one valid character and must come through, so decoding has to pick up again after bad bytes.
    model.addSampledex(entryNamed("for\xeat \x80 \xc0\xaf \xe2\x82 \xf0\x9f\x8e\xb5 ok.pac"), 0);
    writeDescriptor(small, model);
    EXPECT_EQ(runTool({"info", utf8, small}).out,
              "Description:\n"
              "Entries: 1\n"
              "  for\\xeat \\x80 \\xc0\\xaf \\xe2\\x82 \xf0\x9f\x8e\xb5 ok.pac: 0 samples\n"
              "Highest ID: none\n");
}

// Several files are each shown under a line naming them, as xz --list shows
// several; one that cannot be read is reported and the rest still shown.
TEST_F(DescriptorCommandsTest, InfoShowsEachOfSeveralFiles)
{
    const std::string packed = dir.file("small.prs");
    ASSERT_EQ(runTool({"convert", small, packed}).exitCode, 0);
    const std::string summary = runTool({"info", small}).out;
    // The missing file stands between two good ones and still counts in the headings: the next one
    // says (3/3), not (2/2).
    const ToolRun run = runTool({"info", small, dir.file("missing.bin"), packed});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, small + " (1/3)\n" + summary + "\n" + packed + " (3/3)\n" + summary);
    EXPECT_EQ(run.err,
              "sampledex: " + dir.file("missing.bin") + ": cannot open: No such file or directory\n");
    // Without the missing file the exit code is 0, so the 1 above comes from that file alone.
    EXPECT_EQ(runTool({"info", small, packed}).exitCode, 0);
}

// The layout is that of a JSON library's two-space indentation, which
// documents kept under version control were written with.
TEST_F(DescriptorCommandsTest, DumpJsonIsIndentedByTwoSpaces)
{
    const ToolRun run = runTool({"dump", small});
    // Json is the ordered variant, which keeps keys as they were read. With the sorting one
    // category would come before sampleID, and the texts would differ though the layout is right.
    EXPECT_EQ(run.out, Json::parse(run.out).dump(2) + "\n");
    sampledex empty;
    writeDescriptor(small, empty);
    EXPECT_EQ(runTool({"dump", small}).out,
              "{\n  \"description\": \"New Sampledex\",\n  \"entries\": []\n}\n");
}

// Ordered objects compare their keys in sequence, so this fixes the order of the fields too, and
// an additional one such as offset would make the documents unequal.
TEST_F(DescriptorCommandsTest, DumpJsonHoldsEveryFieldButOffset)
{
    const ToolRun run = runTool({"dump", small});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Json::parse(run.out), Json::parse(R"({
        "description": "Test descriptor",
        "entries": [
            {"fileName": "a,b.pac", "samples": [
                {"sampleID": 5, "category": 3, "subID": 1, "loop": 1, "startLoop": 2, "endLoop": 9},
                {"sampleID": 4294967295, "category": 255, "subID": 255, "loop": 65535,
                 "startLoop": 4294967295, "endLoop": 0}]},
            {"fileName": "empty.pac", "samples": []}]})"));
}

// There are nine columns: the row of the empty entry fills in its index and name and leaves the
// other seven blank. The name with a comma is quoted, the other is not.
TEST_F(DescriptorCommandsTest, DumpCsvHasARowPerSampleAndOneForAnEmptyEntry)
{
    const ToolRun run = runTool({"dump", small, "--format", "csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "entry,fileName,sample,sampleID,category,subID,loop,startLoop,endLoop\n"
                       "0,\"a,b.pac\",0,5,3,1,1,2,9\n"
                       "0,\"a,b.pac\",1,4294967295,255,255,65535,4294967295,0\n"
                       "1,empty.pac,,,,,,,\n");
}

// Bytes that are no text in the encoding are written as such, and only where
// they stand.
TEST_F(DescriptorCommandsTest, DumpJsonWritesTextThatIsNotUtf8AsItsBytes)
{
    sampledex model;
    model.addSampledex(entryNamed("ok.pac"), 0);
    model.addSampledex(entryNamed("for\xEAt.pac"), 1);
    writeDescriptor(small, model);
    const ToolRun run = runTool({"dump", "--encoding", "utf-8", small});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const Json document = Json::parse(run.out);
    EXPECT_EQ(document["entries"][0]["fileName"], "ok.pac");
    // The name becomes an object holding its bytes in hexadecimal, two digits each: 66 6f 72 for
    // "for", then ea, then 74 2e 70 61 63 for "t.pac".
    EXPECT_EQ(document["entries"][1]["fileName"], Json({{"bytes", "666f72ea742e706163"}}));
    EXPECT_EQ(runTool({"dump", "--encoding", "utf-8", small, "--format", "csv"}).exitCode, 0);
}

TEST_F(DescriptorCommandsTest, DumpThenBuildGivesTheSameFile)
{
    sampledex model;
    fillSmallDescriptor(model);
    // 39 bytes of description and, below, 31 of name are the longest that build takes; the table
    // of bad documents has it refuse 40 and 32.
    model.setDescription(std::string(39, 'd').c_str());
    model.addSampledex(entryNamed(std::string(31, 'n')), 2);
    writeDescriptor(small, model);

    const ToolRun dump = runTool({"dump", small});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    writeText(dir.file("small.json"), dump.out);
    const ToolRun build = runTool({"build", dir.file("small.json"), dir.file("built.bin")});
    EXPECT_EQ(build.exitCode, 0) << build.err;
    EXPECT_EQ(readBytes(dir.file("built.bin")), readBytes(small));
}

TEST_F(DescriptorCommandsTest, BuildReplacesAnExistingFile)
{
    writeText(dir.file("doc.json"), R"({"description": "", "entries": []})");
    ASSERT_EQ(runTool({"build", dir.file("doc.json"), small}).exitCode, 0);
    // The file replaced here held two entries and was longer, so the size shows that nothing of it
    // is left at the end.
    EXPECT_EQ(readBytes(small).size(), 80u);
}

// Each case changes one place of a valid document (a JSON Patch) or replaces
// the whole text; the tool names the place, fails with 1 and writes nothing.
struct BadDocument {
    // Becomes part of the test's name, so it must be unique and hold just letters, digits and
    // underscores.
    const char *name;
    // A std::string, as some texts hold NUL bytes, at which a C string would end.
    std::string text;
    std::string message;
};

// The second entry has three samples, so that a place such as entries[1].samples[2] exists and a
// mixed-up index shows. The layout matters as well: the last of the seven lines is 99 characters
// long, so in TextAfterTheDocument the space is column 100 and the g column 101, as the message
// there expects.
std::string validDocument()
{
    return R"({"description": "d", "entries": [
        {"fileName": "a.pac", "samples": [
            {"sampleID": 1, "category": 0, "subID": 0, "loop": 0, "startLoop": 0, "endLoop": 0}]},
        {"fileName": "b.pac", "samples": [
            {"sampleID": 2, "category": 0, "subID": 0, "loop": 0, "startLoop": 0, "endLoop": 0},
            {"sampleID": 3, "category": 0, "subID": 0, "loop": 0, "startLoop": 0, "endLoop": 0},
            {"sampleID": 4, "category": 0, "subID": 0, "loop": 0, "startLoop": 0, "endLoop": 0}]}]})";
}

// The valid document with the first `from` replaced by `to`.
std::string replaced(const std::string &from, const std::string &to)
{
    std::string text = validDocument();
    // Edits the text itself, for what parsing and writing again would not keep: a key given twice,
    // -0, 1e2 or 1e400. `from` must occur in the document, since replace() throws
    // std::out_of_range when find() gives npos.
    return text.replace(text.find(from), from.size(), to);
}

// `count` times `text`.
std::string repeated(const std::string &text, int count)
{
    std::string whole;
    for (int i = 0; i < count; ++i)
        whole += text;
    return whole;
}

std::string patched(const char *patch)
{
    return Json::parse(validDocument()).patch(Json::parse(patch)).dump();
}

const BadDocument badDocuments[] = {
    {"Empty", "", "not JSON: parse error at line 1, column 1: "},
    {"CutShort", R"({"description": "d",)", "not JSON: parse error at line 1, column 21: "},
    {"NotUtf8", "{\"description\": \"\xE9\", \"entries\": []}", "not JSON: "},
    {"NotAnObject", "[]", "the document: expected an object, got array"},
    {"NoDescription", patched(R"([{"op": "remove", "path": "/description"}])"), "description: missing"},
    {"NoEntries", patched(R"([{"op": "remove", "path": "/entries"}])"), "entries: missing"},
    {"UnknownField", patched(R"([{"op": "add", "path": "/entries/1/samples/2/offset", "value": 32}])"),
     "entries[1].samples[2].offset: unknown field"},
    {"DescriptionNumber", patched(R"([{"op": "replace", "path": "/description", "value": 5}])"),
     "description: expected a string, got 5"},
    {"DescriptionTooLong",
     patched(
         R"([{"op": "replace", "path": "/description", "value": "0123456789012345678901234567890123456789"}])"),
     "description: longer than the 39 bytes that fit"},
    {"EntriesObject", patched(R"([{"op": "replace", "path": "/entries", "value": {}}])"),
     "entries: expected an array, got object"},
    {"EntryString", patched(R"([{"op": "replace", "path": "/entries/0", "value": "a.pac"}])"),
     "entries[0]: expected an object, got string"},
    {"NoFileName", patched(R"([{"op": "remove", "path": "/entries/1/fileName"}])"),
     "entries[1].fileName: missing"},
    {"FileNameNull", patched(R"([{"op": "replace", "path": "/entries/1/fileName", "value": null}])"),
     "entries[1].fileName: expected a string, got null"},
    {"FileNameTooLong",
     patched(
         R"([{"op": "replace", "path": "/entries/1/fileName", "value": "0123456789012345678901234567.pac"}])"),
     "entries[1].fileName: longer than the 31 bytes that fit"},
    {"FileNameTooLongInBytes",
     patched(
         R"([{"op": "replace", "path": "/entries/0/fileName", "value": "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"}])"),
     "entries[0].fileName: longer than the 31 bytes that fit"},
    // Each escaped surrogate pair (a musical note) stands for 4 bytes: 8 of
    // them, 32, do not fit.
    {"FileNameTooLongInEscapedPairs", replaced("\"a.pac\"", "\"" + repeated("\\ud83c\\udfb5", 8) + "\""),
     "entries[0].fileName: longer than the 31 bytes that fit"},
    // Whitespace passed over as it is read still counts in the place.
    {"AfterLongWhitespace", "{\"description\": \"d\"" + repeated("\n" + std::string(100, ' '), 1000) + "x",
     "not JSON: parse error at line 1001, column 101: syntax error while parsing object - invalid literal"},
    {"FileNameNul", patched(R"([{"op": "replace", "path": "/entries/0/fileName", "value": "a\u0000.pac"}])"),
     "entries[0].fileName: holds a NUL character"},
    {"NoSamples", patched(R"([{"op": "remove", "path": "/entries/0/samples"}])"),
     "entries[0].samples: missing"},
    {"SampleArray", patched(R"([{"op": "replace", "path": "/entries/1/samples/1", "value": []}])"),
     "entries[1].samples[1]: expected an object, got array"},
    {"NoSubID", patched(R"([{"op": "remove", "path": "/entries/1/samples/2/subID"}])"),
     "entries[1].samples[2].subID: missing"},
    {"SampleIDTooLarge",
     patched(R"([{"op": "replace", "path": "/entries/1/samples/2/sampleID", "value": 4294967296}])"),
     "entries[1].samples[2].sampleID: expected an integer from 0 to 4294967295, got 4294967296"},
    {"CategoryTooLarge",
     patched(R"([{"op": "replace", "path": "/entries/1/samples/0/category", "value": 256}])"),
     "entries[1].samples[0].category: expected an integer from 0 to 255, got 256"},
    {"SubIDNegative", patched(R"([{"op": "replace", "path": "/entries/0/samples/0/subID", "value": -1}])"),
     "entries[0].samples[0].subID: expected an integer from 0 to 255, got -1"},
    {"LoopTooLarge", patched(R"([{"op": "replace", "path": "/entries/1/samples/2/loop", "value": 65536}])"),
     "entries[1].samples[2].loop: expected an integer from 0 to 65535, got 65536"},
    {"LoopBoolean", patched(R"([{"op": "replace", "path": "/entries/1/samples/2/loop", "value": true}])"),
     "entries[1].samples[2].loop: expected an integer from 0 to 65535, got boolean"},
    {"StartLoopFraction",
     patched(R"([{"op": "replace", "path": "/entries/1/samples/1/startLoop", "value": 1.5}])"),
     "entries[1].samples[1].startLoop: expected an integer from 0 to 4294967295, got 1.5"},
    {"EndLoopString", patched(R"([{"op": "replace", "path": "/entries/1/samples/1/endLoop", "value": "7"}])"),
     "entries[1].samples[1].endLoop: expected an integer from 0 to 4294967295, got string"},
    {"IntegerWithAFraction", replaced("\"subID\": 0", "\"subID\": 1.0"),
     "entries[0].samples[0].subID: expected an integer from 0 to 255, got 1.0"},
    {"IntegerWithAnExponent", replaced("\"sampleID\": 1", "\"sampleID\": 1e2"),
     "entries[0].samples[0].sampleID: expected an integer from 0 to 4294967295, got 1e2"},
    {"NegativeZero", replaced("\"loop\": 0", "\"loop\": -0"),
     "entries[0].samples[0].loop: expected an integer from 0 to 65535, got -0"},
    {"BeyondADouble", replaced("\"loop\": 0", "\"loop\": 1e400"),
     "entries[0].samples[0].loop: expected an integer from 0 to 65535, got 1e400"},
    {"HugeInteger", replaced("\"loop\": 0", "\"loop\": " + std::string(400, '9')),
     "entries[0].samples[0].loop: expected an integer from 0 to 65535, got " + std::string(40, '9') + "..."},
    {"BeyondALong", replaced("\"loop\": 0", "\"loop\": 18446744073709551616"),
     "entries[0].samples[0].loop: expected an integer from 0 to 65535, got 18446744073709551616"},
    {"KeyGivenTwice", replaced("\"subID\": 0,", "\"subID\": 0, \"subID\": 0,"),
     "entries[0].samples[0].subID: given twice"},
    {"EntryKeyGivenTwice",
     replaced("\"fileName\": \"b.pac\",", "\"fileName\": \"b.pac\", \"fileName\": \"c.pac\","),
     "entries[1].fileName: given twice"},
    {"DeepNesting", "{\"description\": " + std::string(105000, '[') + std::string(105000, ']') + "}",
     "description: expected a string, got array"},
    {"NulAfterTheDocument", validDocument() + std::string(1, '\0') + "garbage",
     "not JSON: a NUL byte at byte"},
    {"NulInsideAString", std::string("{\"description\": \"a") + '\0' + "b\", \"entries\": []}",
     "not JSON: a NUL byte at byte 19"},
    // Tokens longer than any that fits are refused as they are read, before
    // the parser holds them whole.
    {"HugeString", "{\"description\": \"" + std::string(1 << 20, 'x') + "\"}",
     "description: longer than the 39 bytes that fit"},
    {"HugeEscapedName", replaced("\"a.pac\"", "\"" + std::string(1 << 20, '\\') + "\""),
     "entries[0].fileName: longer than the 31 bytes that fit"},
    {"HugeStringForANumber", replaced("\"loop\": 0", "\"loop\": \"" + std::string(1 << 20, '7') + "\""),
     "entries[0].samples[0].loop: expected an integer from 0 to 65535, got string"},
    {"HugeKey", replaced("\"fileName\": \"b.pac\"", "\"" + std::string(1 << 20, 'k') + "\": 1"),
     "entries[1]: unknown field, a name of more than 40 bytes"},
    {"HugeNumberAsKey", replaced("\"fileName\": \"b.pac\"", std::string(1 << 20, '1')),
     "entries[1]: expected a field name, got " + std::string(40, '1') + "..."},
    {"HugeNumberAfterTheDocument", validDocument() + " " + std::string(1 << 20, '1'),
     "not JSON: more after the end of the document"},
    // The excerpt of the token ends before the newline's "<U+000A>", not in
    // it.
    {"LongBadToken", "{\"description\": \"d\", \"" + std::string(35, 'x') + "\n\"}",
     "not JSON: parse error at line 2, column 0: syntax error while parsing object key - invalid string: "
     "control character U+000A (LF) must be escaped to \\u000A or \\n; last read: '\"" +
         std::string(35, 'x') + "...'; expected string literal"},
    // Keys are shown as info shows names: no byte of theirs reaches the
    // terminal as it is, and none cuts the message short.
    {"KeyWithNul", R"({"descr\u0000iption": "d", "entries": []})", "descr\\x00iption: unknown field"},
    {"KeyWithEscape", replaced("\"subID\"", "\"\\u001b[2J\""),
     "entries[0].samples[0].\\x1b[2J: unknown field"},
    {"EmptyKey", replaced("\"fileName\": \"b.pac\",", "\"\": 0,"), "entries[1].\"\": unknown field"},
    {"EmptyKeyOfTheDocument", R"({"": 0})", "\"\": unknown field"},
    // The parser's own message in its parts, whatever follows the token.
    {"TextAfterTheDocument", validDocument() + " garbage",
     "not JSON: parse error at line 7, column 101: syntax error while parsing value - invalid literal; last "
     "read: '0}]}]} g'; expected end of input"},
};

// Separate from the fixture above, so that no small descriptor lies in the folder, whose files the
// test counts.
class BuildRejects : public ::testing::TestWithParam<BadDocument> {};

TEST_P(BuildRejects, NamingThePlaceAndWritingNothing)
{
    const TempDir dir;
    const std::string json = dir.file("doc.json"), out = dir.file("out.bin");
    writeText(json, GetParam().text);
    // Lengths count the bytes of UTF-8, whatever the system's code page.
    const ToolRun run = runTool({"build", "--encoding=utf-8", json, out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("sampledex: " + json + ": " + GetParam().message, 0), 0u) << run.err;
    // The first newline must also be the last character, so a message over two lines fails. On
    // empty output both sides are npos; it is the check above that demands a message.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    // Some tokens in the table are a megabyte long, so repeating one whole would break this. The
    // path of the document counts towards the 400.
    EXPECT_LT(run.err.size(), 400u) << "a message of bounded length";
    EXPECT_FALSE(exists(out));
    // The one entry is doc.json itself; a helper file left beside it would make two.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1)
        << "no temporary left";
}

INSTANTIATE_TEST_SUITE_P(Documents, BuildRejects, ::testing::ValuesIn(badDocuments),
                         [](const auto &info) { return std::string(info.param.name); });

// In BuildRejects no output file existed beforehand; here a failing build must leave the bytes of
// the one it was to replace.
TEST_F(DescriptorCommandsTest, BuildLeavesAnExistingFileAloneOnABadDocument)
{
    const std::vector<uint8_t> before = readBytes(small);
    writeText(dir.file("bad.json"), "[]");
    EXPECT_EQ(runTool({"build", dir.file("bad.json"), small}).exitCode, 1);
    EXPECT_EQ(readBytes(small), before);
}

TEST_F(DescriptorCommandsTest, DefaultWritesTheBuiltInDescriptorWithOffsetsCleared)
{
    const ToolRun run = runTool({"default", dir.file("default.bin")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<uint8_t> expected(defaultSampledexImage().begin(), defaultSampledexImage().end());
    ASSERT_EQ(expected.size(), 37328u);
    // The count of entries stands at byte 4 of the image. For a record at r the helper gives r +
    // 44, r + 64 and so on: 36 bytes before the samples, 20 for each sample, and the offset 8
    // bytes into it. Just those four-byte fields are zeroed, so a difference elsewhere still fails
    // the comparison.
    for (uint32_t entry = 0; entry < u32At(expected, 4); ++entry)
        for (std::size_t position : offsetFieldPositions(expected, entry))
            std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(position), 4, 0);
    EXPECT_EQ(readBytes(dir.file("default.bin")), expected);
}

// The text form keeps everything a descriptor file gives back.
TEST_F(DescriptorCommandsTest, DumpThenBuildGivesTheDefaultDescriptorBack)
{
    ASSERT_EQ(runTool({"default", dir.file("default.bin")}).exitCode, 0);
    const ToolRun dump = runTool({"dump", dir.file("default.bin")});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    writeText(dir.file("default.json"), dump.out);
    ASSERT_EQ(runTool({"build", dir.file("default.json"), dir.file("built.bin")}).exitCode, 0);
    // Compared with the file that default wrote, not with the built-in image: dump leaves the
    // offsets out, so values the image holds there could not come back.
    EXPECT_EQ(readBytes(dir.file("built.bin")), readBytes(dir.file("default.bin")));
}

TEST_F(DescriptorCommandsTest, ConvertKeepsThePlainFormWithoutPrsNames)
{
    const ToolRun run = runTool({"convert", small, dir.file("copy.bin")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Neither name ends in .prs, so the copy must match the input byte for byte.
    EXPECT_EQ(readBytes(dir.file("copy.bin")), readBytes(small));
}

} // namespace
