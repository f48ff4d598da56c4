/*
 * Runs the built tool's diff, dump, merge and help as a user would and compares exit status,
 * output and written files with exact expectations. Tests build small descriptors in memory, save
 * them into the fixture's folder and pass the paths to runTool. The merge fixture adds a helper
 * that saves the three sides and runs the command on them. Since merge writes its result over
 * OURS, those tests read that file again after the run.
 */
#include "DescriptorSketch.h"
#include "ToolRun.h"
#include "descriptorfile.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

class VersionControlCommandsTest : public ::testing::Test {
protected:
    // Takes the model by value because writeDescriptor wants a modifiable one, while tests pass
    // const models and temporaries. A failed save is recorded as a test failure but only leaves
    // writeDescriptor, so the path is returned either way.
    std::string write(const std::string &name, sampledex model, bool compressed = false)
    {
        const std::string path = dir.file(name);
        writeDescriptor(path, model, compressed);
        return path;
    }

    // GoogleTest makes a new fixture object for each test, so file names such as a.bin can recur
    // from test to test.
    TempDir dir;
};

sampleDetails row(uint32_t id, uint16_t loop = 0, uint32_t endLoop = 0)
{
    return {.sampleID = id, .loop = loop, .endLoop = endLoop};
}

// Every kind of change, each on its line with the fields' old and new values.
TEST_F(VersionControlCommandsTest, DiffNamesEachChange)
{
    sampledex before, after;
    before.setDescription("Forest");
    after.setDescription("Forest at night");
    // River's rows go from 1,2,3,4 to 1,2,9,3. Samples 1 and 3 pair up unchanged and give no line
    // although 3 moves from row 2 to row 3, sample 2 differs in two fields, 9 is new at row 2, and
    // 4 is gone from old row 3. An added row is thus numbered as in the new file, a removed one as
    // in the old.
    before.addSampledex(entryNamed("river.pac", {row(1), row(2), row(3), row(4)}), 0);
    before.addSampledex(entryNamed("rain.pac"), 1);
    before.addSampledex(entryNamed("wind \"north\".pac", {row(7)}), 2);
    after.addSampledex(entryNamed("wind \"north\".pac", {row(7)}), 0);
    after.addSampledex(entryNamed("river.pac", {row(1), row(2, 1, 90), row(9), row(3)}), 1);
    after.addSampledex(entryNamed("cave.pac", {row(5), row(6)}), 2);
    const ToolRun run = runTool({"diff", write("a.bin", before), write("b.prs", after, true)});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "description: \"Forest\" -> \"Forest at night\"\n"
                       "entry 2 -> 0 \"wind \\\"north\\\".pac\": moved\n"
                       "entry 0 -> 1 \"river.pac\": row 1: loop 0 -> 1, endLoop 0 -> 90\n"
                       "entry 0 -> 1 \"river.pac\": row 2 added: sampleID=9 category=0 subID=0 loop=0 "
                       "startLoop=0 endLoop=0\n"
                       "entry 0 -> 1 \"river.pac\": row 3 removed: sampleID=4 category=0 subID=0 loop=0 "
                       "startLoop=0 endLoop=0\n"
                       "entry 1 \"rain.pac\": removed, 0 samples\n"
                       "entry 2 \"cave.pac\": added, 2 samples\n");
    EXPECT_EQ(run.err, "");

    // Reads the two files the first run left in the folder. The entries come in the order of the
    // text lines: wind, river, rain, cave, so index 1 is river and index 3 is cave.
    const Json json =
        Json::parse(runTool({"diff", "--format", "json", dir.file("a.bin"), dir.file("b.prs")}).out);
    EXPECT_EQ(json["same"], false);
    EXPECT_EQ(json["description"], (Json{{"old", "Forest"}, {"new", "Forest at night"}}));
    EXPECT_EQ(
        json["entries"][1]["rows"][0],
        (Json{{"change", "changed"},
              {"old", 1},
              {"new", 1},
              {"fields", {{"loop", {{"old", 0}, {"new", 1}}}, {"endLoop", {{"old", 0}, {"new", 90}}}}}}));
    EXPECT_EQ(json["entries"][3]["samples"].size(), 2u);
}

// 0 the same, 1 different, 2 trouble, as diff and cmp; -q as diff -q.
TEST_F(VersionControlCommandsTest, DiffExitsAsDiffDoes)
{
    const std::string plain = write("a.bin", sketched("a.pac=1,2 b.pac="));
    const std::string compressed = write("a.prs", sketched("a.pac=1,2 b.pac="), true);
    const std::string other = write("c.bin", sketched("a.pac=1,3 b.pac="));
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
    };
    // The plain and compressed files hold the same descriptor, so the form alone is no difference.
    // Status 2 covers a missing file, standard input named for both sides, a missing operand, an
    // unknown format, and a plain file read as PRS.
    const std::vector<Case> cases{
        {{"diff", plain, compressed}, 0, ""},
        {{"diff", "-", compressed}, 0, ""},
        {{"diff", "--format", "json", plain, compressed}, 0, "{\n  \"same\": true,\n  \"entries\": []\n}\n"},
        {{"diff", "-q", plain, other}, 1, "Descriptors " + plain + " and " + other + " differ\n"},
        {{"-q", "diff", plain, compressed}, 0, ""},
        {{"diff", plain, dir.file("missing.bin")}, 2, ""},
        {{"diff", "-", "-"}, 2, ""},
        {{"diff", plain}, 2, ""},
        {{"diff", "--format", "xml", plain, other}, 2, ""},
        {{"diff", "--from", "bin", plain, other}, 1, "entry 0 \"a.pac\": row 1: sampleID 2 -> 3\n"},
        {{"diff", "--prs", plain, compressed}, 2, ""},
    };
    for (const Case &c : cases) {
        // Each run is fed the plain file, which is what a single "-" stands for in the second
        // case.
        const ToolRun run = runTool(c.args, RunSetup().fed(textOf(plain)));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[1] << " " << run.err;
        EXPECT_EQ(run.out, c.out) << c.args[1];
        EXPECT_EQ(run.err.empty(), c.exitCode < 2) << run.err;
    }
}

// JSON holds a name as the text it is in the encoding, or as its bytes
// where it is none; the text form escapes the bytes.
TEST_F(VersionControlCommandsTest, DiffOfTextThatIsNotUtf8)
{
    const std::string before = write("a.bin", sketched("a.pac=1"));
    // The byte e9 followed by a dot is not valid UTF-8, so that encoding gives the whole name in
    // hex: 63 61 66 e9 2e 70 61 63. In 1252 the same byte is U+00E9, which JSON output carries as
    // the UTF-8 bytes c3 a9.
    const std::string after = write("b.bin", sketched("caf\xe9.pac=1"));
    for (const auto &[encoding, name] :
         {std::pair<std::string, Json>{"utf-8", {{"bytes", "636166e92e706163"}}},
          {"1252", "caf\xc3\xa9.pac"}}) {
        const ToolRun json = runTool({"diff", "--format", "json", "--encoding", encoding, before, after});
        EXPECT_EQ(json.exitCode, 1) << json.err;
        // Index 0 is the removed a.pac; the added entry follows it.
        EXPECT_EQ(Json::parse(json.out)["entries"][1]["fileName"], name) << encoding;
    }
    const ToolRun text = runTool({"diff", before, after});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_EQ(text.out, "entry 0 \"a.pac\": removed, 1 sample\nentry 0 \"caf\\xe9.pac\": added, 1 sample\n");
}

// A name or description holds any bytes but NUL; the text form carries
// them all, escaped, so that a textconv never fails.
TEST_F(VersionControlCommandsTest, TextDumpIsALinePerEntryAndSample)
{
    sampledex model;
    model.setDescription("say \"hi\"\\");
    model.addSampledex(entryNamed("a\nb\x1b\xff.pac", {row(1, 1, 20), row(2)}), 0);
    model.addSampledex(entryNamed("empty.pac"), 1);
    const ToolRun run = runTool({"dump", "--format", "text", write("a.bin", model)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The newline becomes \x0a and the b after it is the name's own letter: the escape has two
    // digits, so "\x0ab" reads back as two characters. Escaping the newline also keeps the entry
    // on one line.
    EXPECT_EQ(run.out, "description \"say \\\"hi\\\"\\\\\"\n"
                       "entry \"a\\x0ab\\x1b\\xff.pac\"\n"
                       "  sampleID=1 category=0 subID=0 loop=1 startLoop=0 endLoop=20\n"
                       "  sampleID=2 category=0 subID=0 loop=0 startLoop=0 endLoop=0\n"
                       "entry \"empty.pac\"\n");
}

// Inserting one sample anywhere adds exactly that one line.
TEST_F(VersionControlCommandsTest, OneSampleInsertedIsOneLineMore)
{
    const sampledex before = sketched("a.pac=1,2,3 b.pac=4");
    const std::string old = runTool({"dump", "--format", "text", write("a.bin", before)}).out;
    // Inserts before the first sample, between the second and third, and after the last one of the
    // second entry. Each round starts from a fresh copy of the original, so insertions do not add
    // up.
    for (const auto &[entry, at] : {std::pair{0u, 0u}, {0u, 2u}, {1u, 1u}}) {
        sampledex after = before;
        after.addSampleDetail(entry, at, row(99));
        const std::string now = runTool({"dump", "--format", "text", write("b.bin", after)}).out;
        const std::string line = "  sampleID=99 category=0 subID=0 loop=0 startLoop=0 endLoop=0\n";
        const std::size_t found = now.find(line);
        // Must stop the test here, since erase throws when given npos as its position.
        ASSERT_NE(found, std::string::npos);
        EXPECT_EQ(std::string(now).erase(found, line.size()), old) << entry << " " << at;
    }
}

// Their exit status is diff's, not the other commands'.
TEST(VersionControlHelpTest, SaysTheExitStatus)
{
    for (const auto &[command, status] :
         {std::pair{"diff", "Exit status: 0 the same, 1 different, 2 trouble."},
          {"merge", "Exit status: 0 merged, 1 merged with conflicts"}}) {
        const ToolRun run = runTool({command, "--help"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_NE(run.out.find(std::string("Example:\n  sampledex ") + command), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find(status), std::string::npos) << run.out;
        std::istringstream lines(run.out);
        // Help has to fit a terminal 80 columns wide.
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 80u) << line;
    }
}

class MergeCommandTest : public VersionControlCommandsTest {
protected:
    // Saves base plain, theirs compressed and ours in the form asked for. Ours has no extension,
    // so its name does not tell the form. The names are fixed, so a second call in one test
    // overwrites the files of the first, including an earlier merge result.
    ToolRun merge(const sampledex &base, const sampledex &ours, const sampledex &theirs, bool oursCompressed,
                  std::vector<std::string> more = {})
    {
        std::vector<std::string> args{"merge", write("base.bin", base), write("ours", ours, oursCompressed),
                                      write("theirs.prs", theirs, true)};
        args.insert(args.end(), more.begin(), more.end());
        return runTool(args);
    }
    std::string oursPath() const { return dir.file("ours"); }
};

// The result replaces OURS in the form OURS was in, without a word.
TEST_F(MergeCommandTest, CleanMergeReplacesOursInItsForm)
{
    for (const bool compressed : {false, true}) {
        // Ours turns sample 2 into 7 and adds b.pac, theirs turns 3 into 8. The changes touch
        // different rows, so both are taken and 1,2,3 becomes 1,7,8.
        const ToolRun run = merge(sketched("a.pac=1,2,3"), sketched("a.pac=1,7,3 b.pac="),
                                  sketched("a.pac=1,2,8"), compressed);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out + run.err, "");
        // A plain image begins with these four bytes, so finding them must coincide with ours
        // having been saved uncompressed.
        EXPECT_EQ(textOf(oursPath()).substr(0, 4) == "SDEX", !compressed);
        sampledex merged;
        EXPECT_EQ(descriptorfile::read(merged, oursPath().c_str(), compressed).message(), "");
        EXPECT_EQ(sketchOf(merged), "a.pac=1,7,8 b.pac=");
    }
}

// The report names an entry as dump does, in the encoding.
TEST_F(MergeCommandTest, ReportNamesTheEntryInTheEncoding)
{
    for (const auto &[encoding, name] : {std::pair<std::string, Json>{"1252", "caf\xc3\xa9.pac"},
                                         {"utf-8", {{"bytes", "636166e92e706163"}}}}) {
        // Both sides change row 1 of the same entry, 2 to 5 and 2 to 6, to force a conflict that
        // puts the name into the report.
        const ToolRun run =
            merge(sketched("caf\xe9.pac=1,2"), sketched("caf\xe9.pac=1,5"), sketched("caf\xe9.pac=1,6"),
                  false, {"--report", dir.file("report.json"), "--encoding", encoding});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_EQ(Json::parse(textOf(dir.file("report.json")))["conflicts"][0]["fileName"], name) << encoding;
    }
}

// A conflict keeps OURS's version and is said on stderr and in the report.
TEST_F(MergeCommandTest, ConflictKeepsOursAndIsReported)
{
    const ToolRun run = merge(sketched("a.pac=1,2"), sketched("a.pac=1,5"), sketched("a.pac=1,6"), false,
                              {"--report", dir.file("report.json")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "sampledex: conflict: entry 0 \"a.pac\" row 1 (base row 1): ours sampleID=5 category=0 "
              "subID=0 loop=0 startLoop=0 endLoop=0, theirs sampleID=6 category=0 subID=0 loop=0 "
              "startLoop=0 endLoop=0 (base sampleID=2 category=0 subID=0 loop=0 startLoop=0 "
              "endLoop=0); ours kept\n"
              "sampledex: " +
                  oursPath() + ": merged with 1 conflict, ours kept there\n");
    const Json report = Json::parse(textOf(dir.file("report.json")));
    EXPECT_EQ(report["conflicts"][0]["kind"], "row");
    EXPECT_EQ(report["conflicts"][0]["fileName"], "a.pac");
    EXPECT_EQ(report["conflicts"][0]["ours"]["sampleID"], 5);
    EXPECT_EQ(report["conflicts"][0]["theirs"]["sampleID"], 6);
    // Exit status 1 still leaves a complete descriptor in place of OURS, holding 5 from ours
    // rather than 6 from theirs or the base's 2.
    sampledex merged;
    descriptorfile::read(merged, oursPath().c_str(), false);
    EXPECT_EQ(sketchOf(merged), "a.pac=1,5");
}

// Trouble leaves OURS as it was, with exit status 2.
TEST_F(MergeCommandTest, TroubleLeavesOursAsItWas)
{
    const std::string ours = write("ours.bin", sketched("a.pac=1"));
    const std::string before = textOf(ours);
    // OURS is the second operand. The cases are a missing THEIRS, a report in a folder that does
    // not exist, standard input as OURS, where there is no file to replace, and plain files
    // declared to be PRS. The report case shows that a merge without conflicts still counts as
    // trouble when its report cannot be written.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"merge", ours, ours, dir.file("missing.prs")},
          {"merge", ours, ours, ours, "--report", dir.file("no/folder/report.json")},
          {"merge", ours, "-", ours},
          {"merge", "--from", "prs", ours, ours, ours}}) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.exitCode, 2) << args.back();
        EXPECT_NE(run.err, "");
        EXPECT_EQ(textOf(ours), before);
    }
}

} // namespace
