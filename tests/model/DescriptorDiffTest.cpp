/*
 * Tests the diff of two descriptors and the row alignment beneath it. Models are written as short
 * sketches, and shortly turns their diff into one line of text, so a case is two sketches and the
 * expected line. The alignment is then tested by itself: on short random lists against a plain
 * dynamic programme, and on two long lists whose common length is known from how they are built.
 */
#include "descriptordiff.h"
#include "DescriptorSketch.h"
#include "rowalignment.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using descriptordiff::EntryChange;
using descriptordiff::RowChange;

// A diff in short: "+name@new", "-name@old", "~name@old>new" (moved), and
// per row "name:+new=id", "name:-old=id", "name:old>new=id>id".
std::string shortly(const sampledex &before, const sampledex &after)
{
    const descriptordiff::DescriptorDiff diff = descriptordiff::diff(before, after);
    std::string text = diff.descriptionChanged ? "description" : "";
    const auto add = [&text](const std::string &item) { text += (text.empty() ? "" : "; ") + item; };
    for (const EntryChange &entry : diff.entries) {
        const bool removed = entry.kind == EntryChange::Kind::Removed;
        // A removed entry has a place in the old descriptor alone, so its name is looked up there;
        // the others are named by their place in the new one.
        const std::string name =
            (removed ? before : after).entries()[removed ? entry.before : entry.after].fileName;
        if (entry.kind == EntryChange::Kind::Added)
            add("+" + name + "@" + std::to_string(entry.after));
        if (removed)
            add("-" + name + "@" + std::to_string(entry.before));
        if (entry.moved)
            add("~" + name + "@" + std::to_string(entry.before) + ">" + std::to_string(entry.after));
        for (const RowChange &row : entry.rows) {
            if (row.kind == RowChange::Kind::Added)
                add(name + ":+" + std::to_string(row.after) + "=" + std::to_string(row.now.sampleID));
            if (row.kind == RowChange::Kind::Removed)
                add(name + ":-" + std::to_string(row.before) + "=" + std::to_string(row.old.sampleID));
            if (row.kind == RowChange::Kind::Changed)
                add(name + ":" + std::to_string(row.before) + ">" + std::to_string(row.after) + "=" +
                    std::to_string(row.old.sampleID) + ">" + std::to_string(row.now.sampleID));
        }
    }
    return text;
}

// In a sketch, entries are parted by spaces and sample IDs by commas: "a=1,2 b=" is entry a with
// two samples and entry b with none.
struct DiffCase {
    const char *before;
    const char *after;
    const char *diff;
};

class DescriptorDiffTable : public ::testing::TestWithParam<DiffCase> {};

TEST_P(DescriptorDiffTable, FindsEachChangeByItsSense)
{
    EXPECT_EQ(shortly(sketched(GetParam().before), sketched(GetParam().after)), GetParam().diff);
}

// Rows between two aligned ones are paired from the front. From "1,2,3,4" to "1,7,4", rows 1 and 4
// align; 2 pairs with 7 as a change, and 3, left without a partner, is removed. A row that changes
// place is a removal and an addition, as the 5 in the last case. Entries match by name before
// content: in "x=1 x=2" to "x=2" the first x is changed and the second removed.
INSTANTIATE_TEST_SUITE_P(
    Changes, DescriptorDiffTable,
    ::testing::Values(
        DiffCase{"", "", ""}, DiffCase{"a=1,2 b=", "a=1,2 b=", ""}, DiffCase{"", "a=1", "+a@0"},
        DiffCase{"a=1 b=2", "", "-a@0; -b@1"}, DiffCase{"a=1 b=2 c=", "a=1 c=", "-b@1"},
        DiffCase{"a= c=", "a= b=5 c=", "+b@1"},
        // Of the entries kept, the fewest are moved: here only c.
        DiffCase{"a= b= c=", "c= a= b=", "~c@2>0"}, DiffCase{"a= b=1", "b=1,2 a=", "~b@1>0; b:+1=2"},
        // Namesakes match by their place among themselves.
        DiffCase{"x=1 x=2", "x=2", "x:0>0=1>2; -x@1"}, DiffCase{"x=1 y= x=2", "x=1 x=2", "-y@1"},
        // Rows align as diff aligns lines.
        DiffCase{"a=1,2,3", "a=1,9,2,3", "a:+1=9"}, DiffCase{"a=1,2,3", "a=1,3", "a:-1=2"},
        DiffCase{"a=1,2,3", "a=1,5,3", "a:1>1=2>5"}, DiffCase{"a=1,2,3,4", "a=1,7,4", "a:1>1=2>7; a:-2=3"},
        DiffCase{"a=1,2", "a=0,1,2,3", "a:+0=0; a:+3=3"}, DiffCase{"a=1,2,3", "a=", "a:-0=1; a:-1=2; a:-2=3"},
        DiffCase{"a=5,1,2,3", "a=1,2,3,5", "a:-0=5; a:+3=5"}));

TEST(DescriptorDiffTest, TheDescriptionIsOneValue)
{
    EXPECT_EQ(shortly(sketched("a=1", "Old"), sketched("a=1", "New")), "description");
    EXPECT_TRUE(descriptordiff::diff(sketched("a=1", "Same"), sketched("a=1", "Same")).same());
}

// Every field but the offset, which no file gives back, makes a row differ.
TEST(DescriptorDiffTest, RowsCompareAllShownFieldsButNotTheOffset)
{
    const sampleDetails row{
        .sampleID = 1, .category = 2, .subID = 3, .loop = 1, .startLoop = 5, .endLoop = 6};
    EXPECT_TRUE(rowalignment::sameRow(row, sampleDetails{row}));
    sampleDetails moved = row;
    moved.offset = 99;
    EXPECT_TRUE(rowalignment::sameRow(row, moved));
    // The fields are tried in groups because a braced list in a range-based for needs one element
    // type, and member pointers to different field types do not share one.
    for (auto field : {&sampleDetails::sampleID, &sampleDetails::startLoop, &sampleDetails::endLoop}) {
        sampleDetails other = row;
        ++(other.*field);
        EXPECT_FALSE(rowalignment::sameRow(row, other));
    }
    for (auto field : {&sampleDetails::category, &sampleDetails::subID}) {
        sampleDetails other = row;
        ++(other.*field);
        EXPECT_FALSE(rowalignment::sameRow(row, other));
    }
    sampleDetails other = row;
    other.loop = 0;
    EXPECT_FALSE(rowalignment::sameRow(row, other));
}

// ---- the alignment against the plain dynamic programme

std::vector<sampleDetails> rowsOf(const std::vector<uint32_t> &ids)
{
    std::vector<sampleDetails> rows;
    for (uint32_t id : ids)
        rows.push_back(sampleWithID(id));
    return rows;
}

// table[i][j] is the answer for the first i rows of a and the first j of b; row and column 0 stay
// 0 for empty lists. For IDs 1,2 against 2, table[2][1] is table[1][0] + 1 = 1.
std::size_t longestCommonLength(const std::vector<sampleDetails> &a, const std::vector<sampleDetails> &b)
{
    std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
            table[i][j] =
                a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1 : std::max(table[i - 1][j], table[i][j - 1]);
    return table[a.size()][b.size()];
}

// Checks that the matches are valid: within range, equal in content and strictly rising on both
// sides, so no row is used twice. Whether they are as many as possible is left to the caller.
void expectCommonSubsequence(const std::vector<sampleDetails> &a, const std::vector<sampleDetails> &b,
                             const std::vector<rowalignment::Match> &matches)
{
    for (std::size_t k = 0; k < matches.size(); ++k) {
        ASSERT_LT(matches[k].before, a.size());
        ASSERT_LT(matches[k].after, b.size());
        EXPECT_EQ(a[matches[k].before], b[matches[k].after]);
        if (k > 0) {
            EXPECT_LT(matches[k - 1].before, matches[k].before);
            EXPECT_LT(matches[k - 1].after, matches[k].after);
        }
    }
}

TEST(RowAlignmentTest, FindsALongestCommonSubsequenceOfRandomLists)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 500; ++round) {
        std::vector<uint32_t> a(random() % 40), b(random() % 40);
        const uint32_t values = 1 + random() % 6;
        for (uint32_t &id : a)
            id = random() % values;
        for (uint32_t &id : b)
            id = random() % values;
        const std::vector<sampleDetails> before = rowsOf(a), after = rowsOf(b);
        const std::vector<rowalignment::Match> matches = rowalignment::commonRows(before, after);
        expectCommonSubsequence(before, after, matches);
        // Several longest subsequences can exist, so the lengths are compared and not the matches
        // themselves.
        ASSERT_EQ(matches.size(), longestCommonLength(before, after)) << "round " << round;
    }
}

// Two long lists that differ in every other row: more edits than the exact
// search takes on, so the rows found once in each anchor the alignment, and
// every row kept is still matched.
TEST(RowAlignmentTest, AnchorsOnUniqueRowsWhereTheListsDifferEverywhere)
{
    std::vector<uint32_t> a(60000), b(60000);
    for (uint32_t i = 0; i < a.size(); ++i) {
        // At even i both lists hold 2i; at odd i the second holds an odd number, which the first
        // has nowhere: i = 3 gives 6 against 7. So 30,000 rows are common, a count had without a
        // table of 60,001 by 60,001 cells.
        a[i] = 2 * i;
        b[i] = i % 2 ? 2 * i + 1 : 2 * i;
    }
    const std::vector<sampleDetails> before = rowsOf(a), after = rowsOf(b);
    const std::vector<rowalignment::Match> matches = rowalignment::commonRows(before, after);
    expectCommonSubsequence(before, after, matches);
    EXPECT_EQ(matches.size(), 30000u);
}

} // namespace
