/*
 * Checks a three-way merge of descriptors, first against a table and then with random edits.
 * Inputs are written as short sketches such as "a=1,2 b=", entry names with the IDs of their rows,
 * which are parsed, merged and turned back into a sketch. Conflicts become short strings too, so
 * one comparison covers the merged content and another the conflicts. The random part edits a base
 * and merges it where one side is unchanged or both are the same, because there the right answer
 * is known without a second merge algorithm.
 */
#include "descriptormerge.h"
#include "DescriptorSketch.h"
#include "NamedCases.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using testcases::PrintTo;

using descriptormerge::Conflict;

std::string rowShort(const std::optional<sampleDetails> &row)
{
    return row ? std::to_string(row->sampleID) : "-";
}

// A conflict in short: "row name@entry base>result: base|ours|theirs" (- where
// removed), "removed name by ours|theirs", "moved name@entry", "description".
std::string shortly(const Conflict &conflict)
{
    std::ostringstream text;
    const auto where = [&] {
        text << conflict.entry;
        // The position is an index in the merged result: "removed b@1 by theirs" still has b at 1,
        // while "removed b by ours" has none because b is gone.
        if (conflict.position)
            text << "@" << *conflict.position;
    };
    // A new kind needs its own case here, since without one it would give an empty string and a
    // lone conflict would look like none.
    switch (conflict.kind) {
    case Conflict::Kind::Description:
        text << "description";
        break;
    case Conflict::Kind::Row:
        text << "row ";
        where();
        // Base "a=1,2" with 5 in ours and 6 in theirs gives "row a@0 1>1: 2|5|6": row 1 of the
        // base is row 1 of the result.
        text << " " << conflict.baseRow << ">" << (conflict.row ? std::to_string(*conflict.row) : "-") << ": "
             << rowShort(conflict.base) << "|" << rowShort(conflict.ours) << "|" << rowShort(conflict.theirs);
        break;
    case Conflict::Kind::ChangedAndRemoved:
        text << "removed ";
        where();
        text << " by " << (conflict.removedByOurs ? "ours" : "theirs");
        break;
    case Conflict::Kind::MovedTwoWays:
        text << "moved ";
        where();
        break;
    }
    return text.str();
}

struct MergeCase {
    const char *name;
    const char *base;
    const char *ours;
    const char *theirs;
    const char *merged;
    // A case that leaves this out expects a merge without conflicts, which is checked like any
    // other text.
    const char *conflicts = "";
};

class DescriptorMergeTable : public ::testing::TestWithParam<MergeCase> {};

TEST_P(DescriptorMergeTable, MergesBySense)
{
    const MergeCase &c = GetParam();
    const descriptormerge::Result result =
        descriptormerge::merge(sketched(c.base), sketched(c.ours), sketched(c.theirs));
    EXPECT_EQ(sketchOf(result.merged), c.merged);
    std::string conflicts;
    // Joining them in the order reported makes the comparison sensitive to their number and order
    // as well.
    for (const Conflict &conflict : result.conflicts)
        conflicts.append(conflicts.empty() ? "" : "; ").append(shortly(conflict));
    EXPECT_EQ(conflicts, c.conflicts);
}

// The order in each case is base, ours, theirs, merged. In InsertBesideAChangedRow ours puts 9
// before the 2 that theirs turns into 3, so "1,2" becomes "1,9,3" without a conflict. In
// NamesakesByPlace the first x takes theirs's 5 and the second ours's added 3, so equal names are
// paired by their order. The case names become test names, so they must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptorMergeTable,
    ::testing::Values(
        MergeCase{"AllEmpty", "", "", "", ""}, MergeCase{"AllSame", "a=1 b=", "a=1 b=", "a=1 b=", "a=1 b="},
        MergeCase{"OnlyOursAdded", "", "a=1", "", "a=1"},
        MergeCase{"OnlyTheirsAdded", "a=", "a=", "a= b=2", "a= b=2"},
        MergeCase{"EachAddedAnEntry", "a=1", "a=1 b=2", "a=1 c=3", "a=1 b=2 c=3"},
        MergeCase{"BothAddedAtOnePlaceOursFirst", "a=", "n=1 a=", "m=2 a=", "n=1 m=2 a="},
        MergeCase{"BothAddedTheSameEntry", "a=", "a= n=1", "a= n=1", "a= n=1"},
        MergeCase{"BothAddedOneNameWithSharedRows", "", "x=1,2", "x=1,2,3", "x=1,2,3"},
        MergeCase{"TheirsRemovedUnchanged", "a=1 b=2", "a=1 b=2", "a=1", "a=1"},
        MergeCase{"BothRemoved", "a=1 b=2", "a=1", "a=1", "a=1"},
        MergeCase{"TheirsMovedOursAdded", "a= b= c=", "a= x= b= c=", "c= a= b=", "c= a= x= b="},
        MergeCase{"OursMovedTheirsAdded", "a= b= c=", "c= a= b=", "a= b= c= d=", "c= a= b= d="},
        MergeCase{"TheirsMovedAndAddedAfterIt", "a= b= c=", "a= b= c=", "c= x= a= b=", "c= x= a= b="},
        MergeCase{"BothMovedAlike", "a= b= c=", "c= a= b=", "c= a= b=", "c= a= b="},
        MergeCase{"MovedAndRemoved", "a= b= c=", "c= a= b=", "a= b=", "a= b="},
        MergeCase{"DifferentRowsAdjacent", "a=1,2,3", "a=1,7,3", "a=1,2,8", "a=1,7,8"},
        MergeCase{"RowsOfTwoEntries", "a=1 b=2", "a=5 b=2", "a=1 b=6", "a=5 b=6"},
        MergeCase{"InsertsAtOnePlaceOursFirst", "a=1,2", "a=1,5,2", "a=1,6,2", "a=1,5,6,2"},
        MergeCase{"SameInsertTakenOnce", "a=1,2", "a=1,5,2", "a=1,5,2", "a=1,5,2"},
        MergeCase{"InsertBesideAChangedRow", "a=1,2", "a=1,9,2", "a=1,3", "a=1,9,3"},
        MergeCase{"RemovedBesideAChangedRow", "a=1,2,3", "a=1,3", "a=1,2,4", "a=1,4"},
        MergeCase{"NamesakesByPlace", "x=1 x=2", "x=1 x=2 x=3", "x=5 x=2", "x=5 x=2 x=3"},
        // Conflicts keep OURS's version.
        MergeCase{"OneRowTwoWays", "a=1,2", "a=1,5", "a=1,6", "a=1,5", "row a@0 1>1: 2|5|6"},
        MergeCase{"RowRemovedAndChanged", "a=1,2,3", "a=1,3", "a=1,9,3", "a=1,3", "row a@0 1>-: 2|-|9"},
        MergeCase{"RowChangedAndRemoved", "a=1,2,3", "a=1,9,3", "a=1,3", "a=1,9,3", "row a@0 1>1: 2|9|-"},
        MergeCase{"EntryChangedTheirsRemoved", "a=1 b=2", "a=1 b=3", "a=1", "a=1 b=3",
                  "removed b@1 by theirs"},
        MergeCase{"EntryRemovedTheirsChanged", "a=1 b=2", "a=1", "a=1 b=3", "a=1", "removed b by ours"},
        MergeCase{"MovedTwoWays", "a= b= c= d=", "d= a= b= c=", "a= d= b= c=", "d= a= b= c=", "moved d@0"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DescriptorMergeTest, TheDescriptionIsOneValue)
{
    // The sketches are empty, so a conflict can come from the descriptions alone; the suffix lets
    // one string check both text and conflict.
    const auto mergedDescription = [](const char *base, const char *ours, const char *theirs) {
        const descriptormerge::Result result =
            descriptormerge::merge(sketched("", base), sketched("", ours), sketched("", theirs));
        return result.merged.descriptionText() + (result.conflicts.empty() ? "" : " conflict");
    };
    EXPECT_EQ(mergedDescription("Old", "Old", "Theirs"), "Theirs");
    EXPECT_EQ(mergedDescription("Old", "Ours", "Old"), "Ours");
    EXPECT_EQ(mergedDescription("Old", "New", "New"), "New");
    // Two different changes keep ours and report it, as the rows do.
    EXPECT_EQ(mergedDescription("Old", "Ours", "Theirs"), "Ours conflict");
}

} // namespace

namespace {

// A random descriptor of a few entries (names from a small set, so that some
// repeat) with a few rows each.
sampledex randomDescriptor(std::mt19937 &random)
{
    std::string sketch;
    // Gives 0 to 4 entries, so empty descriptors are tried too.
    for (unsigned entry = random() % 5; entry > 0; --entry) {
        sketch += std::string(sketch.empty() ? "" : " ") + char('a' + random() % 4) + "=";
        // Counting down lets `row > 1` put a comma after each row but the last: three rows give
        // "2,0,3".
        for (unsigned row = random() % 5; row > 0; --row)
            sketch += std::to_string(random() % 4) + (row > 1 ? "," : "");
    }
    return sketched(sketch);
}

// Random edits of `model`: entries and rows removed, added, changed, moved.
sampledex edited(const sampledex &model, std::mt19937 &random)
{
    sampledex result = model;
    for (unsigned edits = random() % 4; edits > 0; --edits) {
        // Read again for each edit, because earlier edits change the number of entries and the
        // indices below must stay under it.
        const auto count = uint32_t(result.getPacCount());
        const unsigned kind = random() % 5;
        // An empty descriptor can only be added to, as `random() % count` would divide by zero. An
        // entry without rows gets one added for the same reason. Insert positions run up to and
        // including the count, so appending is covered.
        if (kind == 0 || count == 0)
            result.addSampledex(entryNamed(std::string(1, char('a' + random() % 4))), random() % (count + 1));
        else if (kind == 1)
            result.removeSampledex(random() % count);
        else if (kind == 2)
            result.moveDown(random() % count);
        else if (const uint32_t entry = random() % count, rows = uint32_t(result.getSampleDetailCount(entry));
                 kind == 3 || rows == 0)
            result.addSampleDetail(entry, random() % (rows + 1), sampleWithID(random() % 6));
        else
            result.removeSampleDetail(entry, random() % rows);
    }
    return result;
}

// What one side alone did is taken whole, and both sides doing the same is
// taken once, whatever the edits and namesakes.
TEST(DescriptorMergeTest, OneSidedAndIdenticalChangesOfRandomDescriptors)
{
    // Differs on each run; the trace prints it on failure, and putting that number here repeats
    // the run.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 2000; ++round) {
        // The base must be declared first: `side` is made from it and draws on the same generator.
        const sampledex base = randomDescriptor(random), side = edited(base, random);
        // Change in theirs alone, in ours alone, and the same in both: `side` is the expected
        // result each time.
        for (const auto &[ours, theirs] : {std::pair{&base, &side}, {&side, &base}, {&side, &side}}) {
            const descriptormerge::Result result = descriptormerge::merge(base, *ours, *theirs);
            // A failed assertion ends the test, so the output shows the first failing round with
            // its three inputs.
            ASSERT_EQ(sketchOf(result.merged), sketchOf(side))
                << "round " << round << ": " << sketchOf(base) << " | " << sketchOf(*ours) << " | "
                << sketchOf(*theirs);
            ASSERT_TRUE(result.conflicts.empty()) << "round " << round;
        }
    }
}

} // namespace
