/*
 * Runs the tool's check command on descriptor files written to a temporary folder and compares its
 * exit code, standard output and standard error with exact expectations. A fixture writes one
 * descriptor with five findings and one with none before each test, so a test may overwrite
 * either. Findings are expected on standard output, the summary and unreadable files on standard
 * error. The exit code is 0 for no findings or warnings alone, 1 for errors, and 2 for unreadable
 * files or bad arguments.
 */
#include "DescriptorFixtures.h"
#include "ToolRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::json;

// An entry with a loop that ends where it starts and an identifier twice; one
// with no identifiers yet; one with no samples.
void fillFlawedDescriptor(sampledex &model)
{
    // Three errors come from here: the shared ID 12 is reported once at either row, and the ticked
    // loop from 400 to 400 is empty.
    model.addSampledex(entryNamed("river.pac", {{.sampleID = 12, .loop = 1, .startLoop = 400, .endLoop = 400},
                                                {.sampleID = 12}}),
                       0);
    // Two rows with ID 0 count as unassigned, not as duplicates, and give a single warning at the
    // first of them.
    model.addSampledex(entryNamed("wind.pac", {sampleWithID(0), sampleWithID(0)}), 1);
    model.addSampledex(entryNamed("cave.pac"), 2);
}

class CheckCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sampledex model;
        fillFlawedDescriptor(model);
        writeDescriptor(flawed, model);
        sampledex clean;
        clean.addSampledex(entryNamed("river.pac", {sampleWithID(1), sampleWithID(2)}), 0);
        writeDescriptor(sound, clean);
    }

    // Must stay declared before the two paths: members are initialised in declaration order, and
    // both paths are built from it.
    TempDir dir;
    const std::string flawed = dir.file("flawed.bin");
    const std::string sound = dir.file("sound.bin");
};

TEST_F(CheckCommandTest, WritesOneLineAFindingAndASummary)
{
    const ToolRun run = runTool({"check", flawed});
    EXPECT_EQ(run.exitCode, 1);
    const std::string file = flawed + ": entry ";
    // Findings follow entry order, then row order, so row 0's two errors stand together before row
    // 1's.
    EXPECT_EQ(run.out,
              file + "river.pac (0), row 0: error: Sample ID 12 is also at row 1 [duplicate-id]\n" + file +
                  "river.pac (0), row 0: error: Loop is ticked but End Loop 400 is not past Start Loop "
                  "400 [loop-range]\n" +
                  file + "river.pac (0), row 1: error: Sample ID 12 is also at row 0 [duplicate-id]\n" +
                  file +
                  "wind.pac (1), row 0: warning: 2 rows have Sample ID 0 (none assigned), this the "
                  "first [unassigned-id]\n" +
                  file + "cave.pac (2): warning: the entry has no samples [empty-entry]\n");
    EXPECT_EQ(run.err,
              "sampledex: checked 1 file: 3 errors, 2 warnings; PAC archives not checked (no --pac-dir)\n");
}

TEST_F(CheckCommandTest, WritesOneJsonArrayForAllFiles)
{
    // The file without findings stands on both sides of the flawed one, yet adds nothing: the
    // array holds the flawed file's five findings alone.
    const ToolRun run = runTool({"check", "--format", "json", sound, flawed, sound});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const Json findings = Json::parse(run.out);
    // Stops the test here on a wrong count, since the indexing below would run past a shorter
    // array.
    ASSERT_EQ(findings.size(), 5u);
    // dump() quotes and escapes the path, so that any backslash in it still parses. Whole objects
    // are compared, so an extra or missing key fails too.
    EXPECT_EQ(findings[0],
              Json::parse(R"({"file": )" + Json(flawed).dump() + R"(, "entry": 0, "fileName": "river.pac",
        "row": 0, "field": "sampleID", "severity": "error", "code": "duplicate-id",
        "message": "Sample ID 12 is also at row 1"})"));
    // A finding about a whole entry has no row or field, and says so with null.
    EXPECT_EQ(findings[4]["row"], nullptr);
    EXPECT_EQ(findings[4]["field"], nullptr);
    EXPECT_EQ(findings[4]["code"], "empty-entry");
    EXPECT_EQ(runTool({"check", "--format", "json", sound}).out, "[]\n");
}

// Warnings alone pass; a file that cannot be read is told, and the others are
// still checked.
TEST_F(CheckCommandTest, ExitsBySeverityAndByWhatCouldBeRead)
{
    sampledex warned;
    warned.addSampledex(entryNamed("wind.pac", {sampleWithID(0)}), 0);
    writeDescriptor(dir.file("warned.bin"), warned);
    // This file opens but does not parse, so it is told as "cannot load", where the missing one is
    // "cannot open".
    writeText(dir.file("text.bin"), "not a descriptor");
    EXPECT_EQ(runTool({"check", sound}).exitCode, 0);
    EXPECT_EQ(runTool({"check", dir.file("warned.bin")}).exitCode, 0);
    const ToolRun run = runTool({"check", dir.file("missing.bin"), flawed, dir.file("text.bin")});
    // An unreadable file outranks the errors found in the flawed one, which alone would give 1.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 5);
    EXPECT_NE(run.err.find("missing.bin: cannot open: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("text.bin: cannot load: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("sampledex: checked 1 of 3 files: 3 errors, 2 warnings"), std::string::npos)
        << run.err;
    // No file, an unknown format, a PAC folder that does not exist, and a PAC folder that is a
    // file. The descriptor itself passes with 0, so the 2 comes from the arguments.
    for (const std::vector<std::string> &bad : {std::vector<std::string>{"check"},
                                                {"check", sound, "--format", "xml"},
                                                {"check", sound, "--pac-dir", dir.file("nowhere")},
                                                {"check", sound, "--pac-dir", sound}})
        EXPECT_EQ(runTool(bad).exitCode, 2) << bad.back();
}

TEST_F(CheckCommandTest, ReadsStandardInputAndKeepsQuiet)
{
    // With -q the summary disappears, but the findings and the exit code stay.
    const ToolRun run = runTool({"-q", "check", "-"}, RunSetup().fed(textOf(flawed)));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.substr(0, run.out.find(':')), "standard input");
    EXPECT_EQ(run.err, "");
}

// A form named reads every file in it, and a file not in that form is one
// that cannot be read.
TEST_F(CheckCommandTest, ReadsTheFilesInTheFormNamed)
{
    sampledex model;
    fillFlawedDescriptor(model);
    const std::string compressed = dir.file("flawed.prs");
    writeDescriptor(compressed, model, true);
    // The plain file's output serves as the expected text, so the cases check only that the form
    // changes nothing but the name.
    const std::string findings = runTool({"check", flawed}).out;
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out; // with the compressed file's name in place of the plain one's
    };
    const std::vector<Case> cases{
        {{"check", "--from", "prs", compressed}, 1, findings},
        {{"check", "--prs", compressed}, 1, findings},
        {{"check", "--plain", flawed}, 1, findings},
        {{"check", "--from", "bin", compressed}, 2, ""},
        {{"check", "--from", "prs", flawed}, 2, ""},
        {{"check", "--prs", "--from", "bin", compressed}, 2, ""},
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args[1] << " " << c.args.back() << ": " << run.err;
        std::string out = run.out;
        // The search resumes at the replacement itself; it still ends, because the plain file's
        // path does not contain the compressed one's.
        for (size_t at = out.find(compressed); at != std::string::npos; at = out.find(compressed, at))
            out.replace(at, compressed.size(), flawed);
        EXPECT_EQ(out, c.out) << c.args[1] << " " << c.args.back();
    }
}

TEST_F(CheckCommandTest, LooksUpArchivesInTheFolderGiven)
{
    std::filesystem::create_directory(dir.path() / "pacs");
    writeBytes(dir.file("pacs/river.pac"), pacArchive({100, 200, 300}));
    // Two items for wind.pac's two rows, so the flawed descriptor gets no count warning there.
    writeBytes(dir.file("pacs/wind.pac"), pacArchive({10, 10}));
    const ToolRun run = runTool({"check", sound, "--pac-dir", dir.file("pacs")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, sound +
                           ": entry river.pac (0): warning: the archive holds 3 items, the entry 2 samples "
                           "[pac-count]\n");
    EXPECT_EQ(run.err, "sampledex: checked 1 file: 0 errors, 1 warning\n");
    const ToolRun flawedRun = runTool({"check", flawed, "--pac-dir", dir.file("pacs"), "--format", "json"});
    // river.pac gives its three errors and a count warning (0 to 3), wind.pac one warning (4), so
    // index 5 is the first finding for cave.pac, which the folder lacks.
    EXPECT_EQ(Json::parse(flawedRun.out)[5]["message"], "no such archive in the PAC folder") << flawedRun.out;
}

// A name is shown as info shows it: nothing in it reaches the terminal.
TEST_F(CheckCommandTest, ShowsNamesWithoutControlCharacters)
{
    sampledex model;
    model.addSampledex(entryNamed("\x1b[2J.pac"), 0);
    writeDescriptor(sound, model);
    // The doubled backslash expects four printable characters, \x1b, in place of the single escape
    // byte in the name.
    EXPECT_EQ(runTool({"check", sound}).out,
              sound + ": entry \\x1b[2J.pac (0): warning: the entry has no samples [empty-entry]\n");
}

} // namespace
