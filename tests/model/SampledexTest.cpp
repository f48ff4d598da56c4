/*
 * Checks how a sampledex changes its list of entries and the samples inside them, and how it
 * treats positions outside the list. modelWith gives each entry one sample whose ID is the first
 * character of the entry's name, so a test can tell by the ID whose samples stand at a position.
 * The EntryEdit table runs one edit on a fresh A, B, C model and compares the names left; the
 * tests after it cover deep copies, lookup, edits of samples and the ID worked out from them.
 */
#include "ModelFixtures.h"
#include "NamedCases.h"

#include <gtest/gtest.h>

#include <functional>

using Names = std::vector<std::string>;

namespace {

using testcases::PrintTo;

// UINT32_MAX is past the end of any list, so each entry is appended and the order of `names` is
// kept. "A" gets a sample with ID 65; names that share a first character share an ID.
sampledex modelWith(const Names &names)
{
    sampledex model;
    for (const auto &name : names)
        model.addSampledex(entryNamed(name, {sampleWithID(uint32_t(name[0]))}), UINT32_MAX);
    return model;
}

} // namespace

// With no samples the highest ID counts as 0, and getMaxID gives one more than the highest, hence
// 1.
TEST(Sampledex, NewModelHasDefaultDescriptionAndNoEntries)
{
    sampledex model;
    EXPECT_STREQ(model.getDescription(), "New Sampledex");
    EXPECT_EQ(model.getPacCount(), 0);
    EXPECT_EQ(model.getMaxID(), 1);
}

// Clearing does not lead back to the state of a new model: the description ends up empty, not "New
// Sampledex".
TEST(Sampledex, ClearEmptiesDescriptionAndEntries)
{
    sampledex model = modelWith({"A", "B"});
    model.clearSampledex();
    EXPECT_STREQ(model.getDescription(), "");
    EXPECT_EQ(model.getPacCount(), 0);
}

// One edit of the A, B, C model and the names it must leave, in order.
struct EntryEdit {
    const char *name;
    std::function<void(sampledex &)> edit;
    Names expected;
};

class EntryEdits : public testing::TestWithParam<EntryEdit> {};

TEST_P(EntryEdits, GiveTheExpectedOrder)
{
    sampledex model = modelWith({"A", "B", "C"});
    GetParam().edit(model);
    EXPECT_EQ(namesOf(model), GetParam().expected);
}

// With three entries, 2 is the last valid position and 3 is the count. Adding past the end
// appends, while the other edits ignore a position that is not there. UINT32_MAX is tried because
// adding 1 to it wraps to 0, which would pass a check such as position + 1 < count.
INSTANTIATE_TEST_SUITE_P(
    PositionsAndClamping, EntryEdits,
    testing::Values(
        EntryEdit{
            "AddAtZero", [](sampledex &m) { m.addSampledex(entryNamed("X"), 0); }, {"X", "A", "B", "C"}},
        EntryEdit{
            "AddInside", [](sampledex &m) { m.addSampledex(entryNamed("X"), 2); }, {"A", "B", "X", "C"}},
        EntryEdit{"AddPastEndAppends",
                  [](sampledex &m) { m.addSampledex(entryNamed("X"), 7); },
                  {"A", "B", "C", "X"}},
        EntryEdit{
            "SetReplacesInPlace", [](sampledex &m) { m.setSampledex(1, entryNamed("X")); }, {"A", "X", "C"}},
        EntryEdit{"SetLastKeepsPosition",
                  [](sampledex &m) { m.setSampledex(2, entryNamed("X")); },
                  {"A", "B", "X"}},
        EntryEdit{"SetAtCountDoesNothing",
                  [](sampledex &m) { m.setSampledex(3, entryNamed("X")); },
                  {"A", "B", "C"}},
        EntryEdit{"RemoveInside", [](sampledex &m) { m.removeSampledex(1); }, {"A", "C"}},
        EntryEdit{"RemoveAtCountDoesNothing", [](sampledex &m) { m.removeSampledex(3); }, {"A", "B", "C"}},
        EntryEdit{"MoveUpAtOne", [](sampledex &m) { m.moveUp(1); }, {"B", "A", "C"}},
        EntryEdit{"MoveUpAtZeroDoesNothing", [](sampledex &m) { m.moveUp(0); }, {"A", "B", "C"}},
        EntryEdit{"MoveUpAtCountDoesNothing", [](sampledex &m) { m.moveUp(3); }, {"A", "B", "C"}},
        EntryEdit{"MoveDownAtOne", [](sampledex &m) { m.moveDown(1); }, {"A", "C", "B"}},
        EntryEdit{"MoveDownAtLastDoesNothing", [](sampledex &m) { m.moveDown(2); }, {"A", "B", "C"}},
        EntryEdit{"MoveDownAtCountDoesNothing", [](sampledex &m) { m.moveDown(3); }, {"A", "B", "C"}},
        EntryEdit{
            "MoveDownAtMaximumDoesNothing", [](sampledex &m) { m.moveDown(UINT32_MAX); }, {"A", "B", "C"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The table compares names only; this shows that the samples travel with their entry, so B's ID 66
// arrives at position 0.
TEST(Sampledex, MovedEntriesKeepTheirSamples)
{
    sampledex model = modelWith({"A", "B", "C"});
    model.moveUp(1);
    EXPECT_EQ(model.getSampleDetail(0, 0)->sampleID, uint32_t('B'));
    EXPECT_EQ(model.getSampleDetail(1, 0)->sampleID, uint32_t('A'));
}

TEST(Sampledex, GetSampledexClampsToTheLastEntryAndCopiesDeeply)
{
    sampledex model = modelWith({"A", "B", "C"});
    sampleDescription copy = entryNamed("old", {sampleWithID(1), sampleWithID(2)});
    // Position 9 is clamped to 2, the entry "C". The copy had two samples and ends with one, so
    // its old samples are replaced, not added to.
    model.getSampledex(copy, 9);
    EXPECT_STREQ(copy.fileName, "C");
    ASSERT_EQ(copy.details.size(), 1u);
    copy.details[0].sampleID = 99;
    copy.details.push_back(sampleWithID(5));
    EXPECT_EQ(model.getSampleDetailCount(2), 1);
    EXPECT_EQ(model.getSampleDetail(2, 0)->sampleID, uint32_t('C'));
}

// Here there is no last entry to clamp to, so nothing is written to the copy.
TEST(Sampledex, GetSampledexOnAnEmptyModelLeavesTheCopyAlone)
{
    sampledex model;
    sampleDescription copy = entryNamed("kept", {sampleWithID(4)});
    model.getSampledex(copy, 0);
    EXPECT_STREQ(copy.fileName, "kept");
    EXPECT_EQ(copy.details.size(), 1u);
}

// Of two entries with the same name the first position is returned. Case, a missing last letter
// and a trailing space each prevent a match.
TEST(Sampledex, FindPacMatchesWholeNamesExactly)
{
    sampledex model = modelWith({"a.pac", "b.pac", "a.pac"});
    EXPECT_EQ(model.findPac("a.pac"), 0);
    EXPECT_EQ(model.findPac("b.pac"), 1);
    EXPECT_EQ(model.findPac("A.PAC"), -1);
    EXPECT_EQ(model.findPac("a.pa"), -1);
    EXPECT_EQ(model.findPac("a.pac "), -1);
    EXPECT_EQ(model.findPac("missing.pac"), -1);
}

TEST(Sampledex, SampleEditsFollowTheirPositionRules)
{
    sampledex model = modelWith({"A"});
    sampleDetails withOffset = sampleWithID(7);
    withOffset.offset = 1234;
    withOffset.loop = 1;
    withOffset.endLoop = 99;

    model.addSampleDetail(0, 1, withOffset); // at n: appends, offset kept
    EXPECT_EQ(model.getSampleDetailCount(0), 2);
    EXPECT_EQ(model.getSampleDetail(0, 1)->offset, 1234u);

    model.addSampleDetail(0, 3, withOffset); // n + 1: nothing
    model.addSampleDetail(1, 0, withOffset); // descIdx = count: nothing
    EXPECT_EQ(model.getSampleDetailCount(0), 2);
    // Asking for the count of an entry that does not exist gives 0.
    EXPECT_EQ(model.getSampleDetailCount(1), 0);

    model.setSampleDetail(0, 0, withOffset); // offset dropped, the rest taken over
    sampleDetails expected = withOffset;
    expected.offset = 0;
    EXPECT_EQ(*model.getSampleDetail(0, 0), expected);

    model.setSampleDetail(0, 2, sampleWithID(1)); // past n: nothing
    model.removeSampleDetail(0, 5);               // invalid: nothing
    model.removeSampleDetail(3, 0);
    EXPECT_EQ(model.getSampleDetailCount(0), 2);
    EXPECT_EQ(model.getSampleDetail(0, 2), nullptr);
    EXPECT_EQ(model.getSampleDetail(1, 0), nullptr);

    // The sample appended earlier moves down to position 0, recognised by its offset of 1234.
    model.removeSampleDetail(0, 0);
    EXPECT_EQ(model.getSampleDetailCount(0), 1);
    EXPECT_EQ(model.getSampleDetail(0, 0)->offset, 1234u);
}

// Compared as signed numbers, UINT32_MAX would be -1 and 7 would win, giving 8. Unsigned it is the
// highest, and one more wraps to 0. The second call shows that asking does not change the answer.
TEST(Sampledex, MaxIDComparesUnsignedAndWraps)
{
    sampledex model;
    model.addSampledex(entryNamed("A", {sampleWithID(3), sampleWithID(UINT32_MAX)}), 0);
    model.addSampledex(entryNamed("B", {sampleWithID(7)}), 1);
    EXPECT_EQ(model.getMaxID(), 0);
    EXPECT_EQ(model.getMaxID(), 0);

    // The pointer leads into the model itself, so this write counts: the IDs are now 3, 41 and 7,
    // which gives 42.
    model.getSampleDetail(0, 1)->sampleID = 41;
    EXPECT_EQ(model.getMaxID(), 42);
    EXPECT_EQ(model.getMaxID(), 42) << "recomputed from the samples, not counted on";
}
