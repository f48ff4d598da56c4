/*
 * Tests the checks that find mistakes in a sampledex descriptor, and the DescriptorChecker that
 * keeps findings current across edits. Most tests build a small model with descriptorOf, run check
 * through shownFindings and compare the findings as lines of text, order included. Tests about
 * archives write them to a temporary folder and lend check a PacFolder over it. The last test
 * makes random edits and, after each step, compares the kept findings with a fresh whole check.
 */
#include "descriptorcheck.h"
#include "ImageBytes.h"
#include "ModelFixtures.h"
#include "NamedCases.h"
#include "TempDir.h"
#include "defaultimage.h"
#include "descriptorchecker.h"
#include "pacfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>

namespace {

using testcases::PrintTo;

using namespace descriptorcheck;

const char *fieldName(Field field)
{
    // A Field's integer value is the index here, so the names must stand in the order of the
    // enum's values, with the empty one at 0.
    constexpr const char *names[] = {"", "sampleID", "category", "subID", "loop", "startLoop", "endLoop"};
    return names[int(field)];
}

// "entry,row field code: message", the row and field left out where there
// are none: a finding in one line a table can hold.
std::string shown(const Finding &finding)
{
    std::ostringstream line;
    line << finding.entry;
    // This asks whether there is a row, not whether its number is nonzero: row 0 prints as "0,0
    // sampleID ...", a finding about the whole entry as "0 empty-name: ...".
    if (finding.row)
        line << ',' << *finding.row << ' ' << fieldName(finding.field);
    line << ' ' << codeName(finding.code) << ": " << finding.message;
    return line.str();
}

std::vector<std::string> shownFindings(const sampledex &model, PacFolder *folder = nullptr)
{
    std::vector<std::string> lines;
    for (const Finding &finding : check(model, folder))
        lines.push_back(shown(finding));
    return lines;
}

// UINT32_MAX as the position puts an entry behind those already there, so the entry numbers in
// expected lines are places in the list passed in.
sampledex descriptorOf(std::vector<sampleDescription> entries)
{
    sampledex model;
    for (sampleDescription &entry : entries)
        model.addSampledex(std::move(entry), UINT32_MAX);
    return model;
}

// Category, subID and offset keep their defaults. The loop value is a number, so a case can pass
// 2, which LoopRange expects to count as ticked.
sampleDetails looped(uint32_t id, uint16_t loop, uint32_t start, uint32_t end)
{
    return {.sampleID = id, .loop = loop, .startLoop = start, .endLoop = end};
}

// 26 letters, one digit and ".pac" make 31 bytes, the most a 32-byte name field holds with its
// ending zero. Its partner in NamesDifferInCase differs in the last byte alone, so the comparison
// must reach that far.
const std::string name31 = "abcdefghijklmnopqrstuvwxyz0.pac";

struct Case {
    const char *name;
    std::vector<sampleDescription> entries;
    std::vector<std::string> findings;
};

class Checks : public testing::TestWithParam<Case> {};

TEST_P(Checks, FindWhatIsWrongAndNothingElse)
{
    EXPECT_EQ(shownFindings(descriptorOf(GetParam().entries)), GetParam().findings);
}

// A repeated ID gives a finding at each of its rows. With ID 9 in rows 0, 1, 3, 4 and 5, row 0 has
// four others: 1, 3 and 4 are named and row 5 is counted as "1 other". ID 0 is apart: one finding
// for an entry, at its first such row, and no duplicate-id. A ticked loop must end past its start,
// so 10 to 10 fails and 10 to 11 passes. Letter case is folded beyond ASCII too, but the sharp s
// and "ss" stay different names, and two empty names are not duplicates.
INSTANTIATE_TEST_SUITE_P(
    Descriptors, Checks,
    testing::Values(
        Case{"Sound", {entryNamed("a.pac", {looped(1, 1, 0, 10), looped(2, 0, 0, 0)})}, {}},
        Case{"IdsRepeatAcrossEntries",
             {entryNamed("a.pac", {sampleWithID(7)}), entryNamed("b.pac", {sampleWithID(7)})},
             {}},
        Case{"DuplicateId",
             {entryNamed("a.pac", {sampleWithID(5), sampleWithID(6), sampleWithID(5)})},
             {"0,0 sampleID duplicate-id: Sample ID 5 is also at row 2",
              "0,2 sampleID duplicate-id: Sample ID 5 is also at row 0"}},
        Case{"DuplicateHighestId",
             {entryNamed("a.pac", {sampleWithID(UINT32_MAX), sampleWithID(UINT32_MAX)})},
             {"0,0 sampleID duplicate-id: Sample ID 4294967295 is also at row 1",
              "0,1 sampleID duplicate-id: Sample ID 4294967295 is also at row 0"}},
        Case{"ManyDuplicatesNamedInPart",
             {entryNamed("a.pac", {sampleWithID(9), sampleWithID(9), sampleWithID(3), sampleWithID(9),
                                   sampleWithID(9), sampleWithID(9)})},
             {"0,0 sampleID duplicate-id: Sample ID 9 is also at rows 1, 3, 4 and 1 other",
              "0,1 sampleID duplicate-id: Sample ID 9 is also at rows 0, 3, 4 and 1 other",
              "0,3 sampleID duplicate-id: Sample ID 9 is also at rows 0, 1, 4 and 1 other",
              "0,4 sampleID duplicate-id: Sample ID 9 is also at rows 0, 1, 3 and 1 other",
              "0,5 sampleID duplicate-id: Sample ID 9 is also at rows 0, 1, 3 and 1 other"}},
        Case{"UnassignedIdsOncePerEntry",
             {entryNamed("a.pac", {sampleWithID(4), sampleWithID(0), sampleWithID(0)}),
              entryNamed("b.pac", {sampleWithID(0)})},
             {"0,1 sampleID unassigned-id: 2 rows have Sample ID 0 (none assigned), this the first",
              "1,0 sampleID unassigned-id: 1 row has Sample ID 0 (none assigned)"}},
        Case{"LoopRange",
             {entryNamed("a.pac", {looped(1, 1, 10, 10), looped(2, 1, 10, 9), looped(3, 1, 10, 11),
                                   looped(4, 2, 5, 0)})},
             {"0,0 endLoop loop-range: Loop is ticked but End Loop 10 is not past Start Loop 10",
              "0,1 endLoop loop-range: Loop is ticked but End Loop 9 is not past Start Loop 10",
              "0,3 endLoop loop-range: Loop is ticked but End Loop 0 is not past Start Loop 5"}},
        Case{"LoopPointsUnused",
             {entryNamed("a.pac", {looped(1, 0, 2, 9), looped(2, 0, 0, 9), looped(3, 0, 2, 0)})},
             {"0,0 loop loop-points-unused: Start Loop 2 and End Loop 9 are set but Loop is not ticked",
              "0,1 loop loop-points-unused: End Loop 9 is set but Loop is not ticked",
              "0,2 loop loop-points-unused: Start Loop 2 is set but Loop is not ticked"}},
        Case{"DuplicateName",
             {entryNamed("a.pac", {sampleWithID(1)}), entryNamed("b.pac", {sampleWithID(2)}),
              entryNamed("a.pac", {sampleWithID(3)}), entryNamed("a.pac", {sampleWithID(4)})},
             {"0 duplicate-name: entries 2 and 3 have this name too; an import reaches only entry 0",
              "2 duplicate-name: entries 0 and 3 have this name too; an import reaches only entry 0",
              "3 duplicate-name: entries 0 and 2 have this name too; an import reaches only entry 0"}},
        Case{
            "NamesDifferInCase",
            {entryNamed("Forest.pac", {sampleWithID(1)}), entryNamed("forest.PAC", {sampleWithID(2)}),
             entryNamed("\xc3\x89t\xc3\xa9.pac", {sampleWithID(3)}),
             entryNamed("\xc3\xa9t\xc3\xa9.pac", {sampleWithID(4)}), entryNamed(name31, {sampleWithID(5)}),
             entryNamed("abcdefghijklmnopqrstuvwxyz0.paC", {sampleWithID(6)}),
             entryNamed("\xc3\x9f.pac", {sampleWithID(7)}), entryNamed("ss.pac", {sampleWithID(8)})},
            {"0 names-differ-in-case: the name differs from entry 1's, forest.PAC, only in letter case (one "
             "Windows folder cannot hold both archives)",
             "1 names-differ-in-case: the name differs from entry 0's, Forest.pac, only in letter case (one "
             "Windows folder cannot hold both archives)",
             "2 names-differ-in-case: the name differs from entry 3's, \xc3\xa9t\xc3\xa9.pac, only in letter "
             "case (one Windows folder cannot hold both archives)",
             "3 names-differ-in-case: the name differs from entry 2's, \xc3\x89t\xc3\xa9.pac, only in letter "
             "case (one Windows folder cannot hold both archives)",
             "4 names-differ-in-case: the name differs from entry 5's, abcdefghijklmnopqrstuvwxyz0.paC, only "
             "in letter case (one Windows folder cannot hold both archives)",
             "5 names-differ-in-case: the name differs from entry 4's, abcdefghijklmnopqrstuvwxyz0.pac, only "
             "in letter case (one Windows folder cannot hold both archives)"}},
        Case{"EmptyNameAndEntry",
             {entryNamed(""), entryNamed("", {sampleWithID(1)})},
             {"0 empty-name: the entry has no name", "0 empty-entry: the entry has no samples",
              "1 empty-name: the entry has no name"}}),
    [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

// The descriptor the program starts from is real data, checked by people
// who made the game's sound.
TEST(DescriptorCheck, FindsNothingInTheBuiltInDescriptor)
{
    sampledex model;
    const std::span<const uint8_t> image = defaultSampledexImage();
    // A failed load returns 0. The test must stop there, since a model left without entries would
    // give no findings and so pass.
    ASSERT_NE(model.loadSampledex(image.data(), uint32_t(image.size())), 0u);
    EXPECT_EQ(shownFindings(model), std::vector<std::string>{});
}

// A caller that keeps findings between edits gets what one check gives.
TEST(DescriptorCheck, ItsPartsGiveWhatTheWholeGives)
{
    // The eight findings: entry 0 has a duplicate name and one finding for its two rows of ID 0;
    // entry 1 has a duplicate name, a loop from 3 to 3 and two rows with ID 1; entry 2 lacks both
    // name and samples. That is 2 + 4 + 2.
    const sampledex model =
        descriptorOf({entryNamed("a.pac", {sampleWithID(0), sampleWithID(0)}),
                      entryNamed("a.pac", {looped(1, 1, 3, 3), sampleWithID(1)}), entryNamed("")});
    std::vector<Finding> parts = checkNames(model);
    for (uint32_t i = 0; i < model.entries().size(); ++i)
        for (const Finding &finding : checkSamples(model.entries()[i], i))
            parts.push_back(finding);
    std::vector<Finding> whole = check(model);
    const auto byPlace = [](const Finding &a, const Finding &b) { return a.entry < b.entry; };
    // The parts hold the names' findings first, then the samples'. As the comparison looks at the
    // entry alone, the sort must be stable to keep, within an entry, what checkNames found ahead
    // of what checkSamples found.
    std::stable_sort(parts.begin(), parts.end(), byPlace);
    EXPECT_EQ(parts, whole);
    EXPECT_EQ(whole.size(), 8u);
}

TEST(DescriptorCheck, SaysWhichFindingsAreErrors)
{
    const std::vector<std::pair<Code, Severity>> severities{
        {Code::emptyName, Severity::error},           {Code::duplicateName, Severity::error},
        {Code::namesDifferInCase, Severity::warning}, {Code::emptyEntry, Severity::warning},
        {Code::pacMissing, Severity::error},          {Code::pacCount, Severity::warning},
        {Code::unassignedId, Severity::warning},      {Code::duplicateId, Severity::error},
        {Code::loopRange, Severity::error},           {Code::loopPointsUnused, Severity::warning}};
    for (const auto &[code, severity] : severities)
        EXPECT_EQ((Finding{code, 0, std::nullopt, Field::none, ""}.severity()), severity) << codeName(code);
}

// A real folder of archives, looked up as the file system looks names up.
class FolderChecks : public testing::Test {
protected:
    void SetUp() override
    {
        writeBytes(dir.file("three.pac"), pacArchive({100, 4000, 10}));
        writeBytes(dir.file("two.pac"), pacArchive({100, 0, 10}));
        writeBytes(dir.file("Cased.pac"), pacArchive({1}));
    }

    // Each call builds its own PacFolder, so nothing it may hold about the files passes from one
    // call to the next.
    std::vector<std::string> findingsOf(std::vector<sampleDescription> entries)
    {
        PacFolder folder(dir.path().string());
        return shownFindings(descriptorOf(std::move(entries)), &folder);
    }

    TempDir dir;
};

// The IDs start at 1 and are distinct, so these rows bring no unassigned-id or duplicate-id
// finding into the tests about archives.
std::vector<sampleDetails> samples(uint32_t count)
{
    std::vector<sampleDetails> made;
    for (uint32_t id = 1; id <= count; ++id)
        made.push_back(sampleWithID(id));
    return made;
}

TEST_F(FolderChecks, CountItemsAsAnUpdateWould)
{
    // two.pac's second item is empty: an update counts it and stops there.
    EXPECT_EQ(findingsOf({entryNamed("three.pac", samples(3)), entryNamed("two.pac", samples(2))}),
              std::vector<std::string>{});
    EXPECT_EQ(findingsOf({entryNamed("three.pac", samples(1)), entryNamed("two.pac", samples(3))}),
              (std::vector<std::string>{"0 pac-count: the archive holds 3 items, the entry 1 sample",
                                        "1 pac-count: the archive holds 2 items, the entry 3 samples"}));
}

TEST_F(FolderChecks, TellMissingArchives)
{
    std::filesystem::create_directory(dir.path() / "folder.pac");
    std::vector<std::string> expected{
        "0 pac-missing: no such archive in the PAC folder",
        "1 pac-missing: the archive in the PAC folder cannot be read",
        "2 pac-missing: the name holds a folder separator, so it names no archive in the PAC folder",
        "3 pac-missing: the name holds a folder separator, so it names no archive in the PAC folder"};
    // Asks the file system itself whether it tells letter case apart. Where it does not,
    // "cased.pac" reaches Cased.pac, whose one item matches the entry's one sample, so entry 4 has
    // no finding to expect.
    const bool namesHaveCase = !std::filesystem::exists(dir.path() / "cased.pac");
    if (namesHaveCase)
        expected.push_back(
            "4 pac-missing: no such archive in the PAC folder; Cased.pac there differs only in "
            "letter case");
    EXPECT_EQ(findingsOf({entryNamed("none.pac", samples(1)), entryNamed("folder.pac", samples(1)),
                          entryNamed("../three.pac", samples(3)), entryNamed("..", samples(1)),
                          entryNamed("cased.pac", samples(1))}),
              expected);
}

} // namespace

namespace {

std::vector<Finding> allOf(const DescriptorChecker &checker)
{
    std::vector<Finding> findings;
    for (std::size_t i = 0; i < checker.size(); ++i)
        findings.push_back(checker[i]);
    return findings;
}

// Kept findings, updated after each of many random edits (rows changed,
// added and removed, entries renamed, added, removed and moved), are what a
// whole check gives, whether the update looks at every entry or at the one
// whose rows changed.
// With a folder holding a.pac, the archive's item count against the entry's
// samples is kept too.
void keepsWhatAWholeCheckGives(PacFolder *folder)
{
    const unsigned seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // n must not be 0, as it is the divisor. Edits that pick a row test rows first, and the model
    // keeps at least one entry.
    const auto below = [&](uint32_t n) { return uint32_t(random() % n); };
    sampledex model;
    for (uint32_t i = 0; i < 6; ++i)
        model.addSampledex(
            entryNamed(std::string(1, char('a' + i)) += ".pac", {sampleWithID(i + 1), sampleWithID(0)}), i);
    DescriptorChecker checker;
    for (int step = 0; step < 400; ++step) {
        const uint32_t count = uint32_t(model.getPacCount());
        const uint32_t entry = below(count);
        const auto rows = uint32_t(model.getSampleDetailCount(entry));
        // Kinds 0 to 2 change rows of one entry and may go through updateEntry. Kinds 3 to 5
        // change names or places, which touches other entries' findings (a duplicate-name message
        // lists its namesakes' numbers), so they need update.
        const uint32_t change = below(6);
        switch (change) {
        case 0:
            // Small ranges make mistakes frequent: IDs 0 to 3 soon repeat or are unassigned, and
            // loop points 0 to 2 with Loop on or off bring both loop findings. The values stand in
            // field order, offset before the loop points.
            if (rows > 0)
                *model.getSampleDetail(entry, below(rows)) = {below(4), 0,        0,       uint16_t(below(2)),
                                                              0,        below(3), below(3)};
            break;
        case 1:
            model.addSampleDetail(entry, below(rows + 1), sampleWithID(below(4)));
            break;
        case 2:
            if (rows > 0)
                model.removeSampleDetail(entry, below(rows));
            break;
        case 3: {
            sampleDescription renamed;
            model.getSampledex(renamed, entry);
            std::snprintf(renamed.fileName, sizeof renamed.fileName, "%s", below(2) ? "E1.pac" : "e2.pac");
            model.setSampledex(entry, renamed);
            break;
        }
        case 4:
            // Removing only while another entry remains keeps count at 1 or more for the next
            // step. The added entry has no samples, which brings in empty-entry.
            below(2) && count > 1 ? model.removeSampledex(entry)
                                  : model.addSampledex(entryNamed("n.pac"), entry);
            break;
        case 5:
            model.moveUp(entry);
            break;
        }
        // A change of one entry's rows may be told as such.
        const bool changed = change < 3 && below(2) ? checker.updateEntry(model, entry, folder)
                                                    : checker.update(model, folder);
        ASSERT_EQ(allOf(checker), check(model, folder)) << "step " << step;
        // With nothing edited in between, a second update must report no change, which also shows
        // that updateEntry left nothing for it to do.
        EXPECT_FALSE(checker.update(model, folder)) << "step " << step << " changed: " << changed;
    }
}

TEST(DescriptorChecker, KeepsWhatAWholeCheckGivesAcrossEdits)
{
    // First without archives, then with an a.pac of two items. The starting entry of that name has
    // two samples, so the counts agree until edits change its rows.
    keepsWhatAWholeCheckGives(nullptr);
    const TempDir dir;
    writeBytes(dir.file("a.pac"), pacArchive({1, 2}));
    PacFolder folder(dir.path().string());
    keepsWhatAWholeCheckGives(&folder);
}

} // namespace
