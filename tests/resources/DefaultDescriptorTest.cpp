// The built-in default descriptor: the committed default.bin holds exactly the data the program is known to
// carry, the program embeds it unchanged, and the model loads and saves it as any other image.
#include "defaultimage.h"
#include "sampledex.h"

#include "ErrorCollector.h"
#include "ImageBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The file is 12 bytes longer than its records: zero bytes fill it from recordsEnd up to this
// length.
constexpr size_t imageLength = 37328;
// One past the last record: 160 bytes before the first record, 26 record heads of 36 bytes and
// 1,811 samples of 20 bytes give 160 + 936 + 36,220 = 37,316.
constexpr size_t recordsEnd = 37316;
// Within a 20-byte sample the identifier takes 4 bytes, the category and sub-identifier 1 each and
// the loop flag 2, so the offset begins at byte 8.
constexpr size_t offsetFieldInSample = 8;

// What one record is expected to hold, kept apart from the parsed data so that the two can be
// compared field by field.
struct EntryFigures {
    std::string name;
    uint32_t samples;
    uint32_t lowestID;
    uint32_t highestID;
    std::vector<std::pair<uint8_t, uint32_t>> blocks; // category, samples, in record order
    // Samples whose loop field is 1; over all rows these add up to the 347 that the loop point
    // test expects.
    uint32_t looped;
};

// Rows stand in the order of the image's offset table, since the tests compare row i with record
// i. The block counts of a row add up to its sample count (55 + 25 = 80 for ancient.pac), but the
// identifier range may be wider than the count: city.pac has 8 samples between 1047 and 1056.
const std::vector<EntryFigures> entryTable = {
    {"ancient.pac", 80, 459, 1165, {{3, 55}, {4, 25}}, 21},
    {"boss01.pac", 19, 788, 806, {{3, 19}}, 3},
    {"boss02.pac", 19, 807, 825, {{3, 19}}, 5},
    {"boss03.pac", 35, 826, 860, {{3, 35}}, 10},
    {"boss04.pac", 53, 861, 998, {{3, 53}}, 12},
    {"cave.pac", 75, 237, 1112, {{3, 49}, {4, 26}}, 21},
    {"city.pac", 8, 1047, 1056, {{4, 8}}, 4},
    {"common.pac", 214, 1, 1423, {{0, 34}, {1, 98}, {2, 50}, {5, 32}}, 8},
    {"duel01.pac", 76, 185, 1373, {{3, 59}, {4, 17}}, 12},
    {"duel02.pac", 75, 185, 1388, {{3, 59}, {4, 16}}, 11},
    {"forest.pac", 64, 185, 1082, {{3, 39}, {4, 25}}, 15},
    {"machine.pac", 57, 293, 1136, {{3, 33}, {4, 24}}, 16},
    {"beach.pac", 81, 525, 1355, {{3, 46}, {4, 35}}, 20},
    {"boss05.pac", 21, 922, 942, {{3, 21}}, 5},
    {"boss06.pac", 99, 948, 1471, {{3, 51}, {6, 48}}, 21},
    {"boss07.pac", 26, 999, 1024, {{3, 26}}, 4},
    {"boss08.pac", 22, 1025, 1046, {{3, 22}}, 4},
    {"jungle.pac", 104, 525, 1246, {{3, 69}, {4, 35}}, 22},
    {"ruin.pac", 81, 185, 1368, {{3, 59}, {4, 22}}, 15},
    {"ship.pac", 77, 209, 1211, {{3, 54}, {4, 23}}, 15},
    {"tower.pac", 121, 532, 1319, {{3, 86}, {4, 35}}, 27},
    {"water.pac", 84, 597, 1284, {{3, 48}, {4, 36}}, 17},
    {"wilds.pac", 91, 1472, 1562, {{3, 61}, {4, 30}}, 17},
    {"crater.pac", 91, 1563, 1653, {{3, 61}, {4, 30}}, 17},
    {"desert.pac", 94, 1654, 1747, {{3, 56}, {4, 38}}, 24},
    {"boss09.pac", 44, 1748, 1791, {{3, 44}}, 1},
};

// One PAC record as the file holds it, offsets included (the model's readers drop them).
struct RawEntry {
    // Counted from the start of the image; the record's name begins 4 bytes further and its
    // samples 36 bytes further.
    uint32_t recordOffset;
    std::string name;
    std::vector<sampleDetails> samples;
};

// A count of items of `bytesEach` bytes that the image could hold.
uint32_t countAt(std::span<const uint8_t> bytes, size_t at, uint64_t bytesEach)
{
    const uint32_t count = u32At(bytes, at);
    // The 64-bit `bytesEach` makes the product 64 bits wide. In 32 bits a count of 0x40000000 with
    // 4 bytes each would wrap to 0 and pass. The check bounds the vectors sized from the count; it
    // does not say where the items lie.
    if (count * bytesEach > bytes.size())
        throw std::out_of_range("count " + std::to_string(count) + " at " + std::to_string(at) +
                                " too large");
    return count;
}

// Reads an image's records through its offset table; the file's layout is checked separately.
std::vector<RawEntry> rawEntriesOf(std::span<const uint8_t> image)
{
    // The entry count stands at byte 4, after the four-letter mark, and each entry needs 4 bytes
    // in the offset table, hence the second 4.
    std::vector<RawEntry> entries(countAt(image, 4, 4));
    for (size_t i = 0; i < entries.size(); ++i) {
        RawEntry &entry = entries[i];
        // The table begins at 48, after the mark (4), the count (4) and the description (40). With
        // 26 entries it ends at 48 + 104 = 152.
        entry.recordOffset = u32At(image, 48 + 4 * i);
        // The name field is 32 bytes after the record's sample count. Reading stops at the first
        // zero byte or at the field's end, so a name that fills all 32 bytes needs no terminator.
        for (size_t at = entry.recordOffset + 4; at < entry.recordOffset + 36 && byteAt(image, at); ++at)
            entry.name += char(image[at]);
        entry.samples.resize(countAt(image, entry.recordOffset, 20));
        for (size_t s = 0; s < entry.samples.size(); ++s) {
            // Samples follow the 4-byte count and 32-byte name without gaps: the second sample of
            // the record at 160 starts at 160 + 36 + 20 = 216.
            const size_t at = entry.recordOffset + 36 + 20 * s;
            sampleDetails &sample = entry.samples[s];
            // The fields lie at fixed positions 0, 4, 5, 6, 8, 12 and 16 of the sample, with
            // widths of 4, 1, 1, 2, 4, 4 and 4 bytes. They are read one by one, so the padding and
            // member order of sampleDetails don't matter.
            sample.sampleID = u32At(image, at);
            sample.category = byteAt(image, at + 4);
            sample.subID = byteAt(image, at + 5);
            sample.loop = u16At(image, at + 6);
            sample.offset = u32At(image, at + 8);
            sample.startLoop = u32At(image, at + 12);
            sample.endLoop = u32At(image, at + 16);
        }
    }
    return entries;
}

const std::vector<uint8_t> &committedFile()
{
    // Read at the first call and kept until the program ends, so callers may hold the reference
    // and iterators into it.
    static const std::vector<uint8_t> bytes = readBytes(SAMPLEDEX_DEFAULT_BIN);
    return bytes;
}

const std::vector<RawEntry> &committedEntries()
{
    // Parsed once from the cached file. The entries stay in place for the whole run, which lets
    // the spans of blocksOf and the reference from committedEntry outlive the call that made them.
    static const std::vector<RawEntry> entries = rawEntriesOf(committedFile());
    return entries;
}

std::vector<sampleDetails> allSamples()
{
    // Copies of all 1,811 samples, entry after entry in record order; an identifier used by
    // several entries appears once for each use.
    std::vector<sampleDetails> samples;
    for (const RawEntry &entry : committedEntries())
        samples.insert(samples.end(), entry.samples.begin(), entry.samples.end());
    return samples;
}

// The records of an entry, split where the category changes.
std::vector<std::span<const sampleDetails>> blocksOf(const std::vector<sampleDetails> &samples)
{
    // The spans point into `samples` and copy nothing, so the vector passed in must outlive the
    // result. A category that came back after another one would form a second block rather than
    // join the first.
    std::vector<std::span<const sampleDetails>> blocks;
    for (auto begin = samples.begin(); begin != samples.end();) {
        // The search starts at `begin`, which matches its own category, so the end found is always
        // past it. No block is empty, which the callers' front() and back() rely on, and the loop
        // always advances.
        auto end = std::find_if(begin, samples.end(),
                                [&](const sampleDetails &s) { return s.category != begin->category; });
        blocks.emplace_back(begin, end);
        begin = end;
    }
    return blocks;
}

std::set<uint32_t> basesOf(std::span<const sampleDetails> block)
{
    // The base is the identifier minus the sub-identifier: sample 467 of ancient.pac with subID 8
    // gives 459. A block numbered from one base therefore yields a set of one element.
    std::set<uint32_t> bases;
    for (const sampleDetails &s : block)
        bases.insert(s.sampleID - s.subID);
    return bases;
}

// How many entries use each identifier, counting only the entries named in `only` when it is not empty.
std::map<uint32_t, int> entriesPerIdentifier(const std::set<std::string> &only = {})
{
    std::map<uint32_t, int> uses;
    for (const RawEntry &entry : committedEntries()) {
        if (!only.empty() && !only.contains(entry.name))
            continue;
        // The set counts an identifier once per entry even if several of its samples use it; the
        // result is the number of entries, not of samples.
        std::set<uint32_t> ids;
        for (const sampleDetails &s : entry.samples)
            ids.insert(s.sampleID);
        for (uint32_t id : ids)
            ++uses[id];
    }
    return uses;
}

const RawEntry &committedEntry(const std::string &name)
{
    const auto &entries = committedEntries();
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const RawEntry &e) { return e.name == name; });
    // An unknown name throws, which fails the calling test with the name in the message instead of
    // dereferencing the end iterator.
    if (found == entries.end())
        throw std::out_of_range("no entry " + name);
    return *found;
}

// A sample's seven fields, in record order, for messages that show what differs.
std::string fieldsOf(const sampleDetails &s)
{
    std::string text;
    // The casts give the braced list one element type, without which it would not compile. They
    // also make the narrow fields print as numbers, as in 467/3/8/1/239680/7872/43965.
    for (uint32_t field : {s.sampleID, uint32_t(s.category), uint32_t(s.subID), uint32_t(s.loop), s.offset,
                           s.startLoop, s.endLoop}) {
        if (!text.empty())
            text += '/';
        text.append(std::to_string(field));
    }
    return text;
}

// The committed file.

TEST(DefaultDescriptorFile, HasTheImageLayout)
{
    const std::vector<uint8_t> &file = committedFile();
    // A fatal check, because the comparisons below index the file at fixed positions up to its
    // end.
    ASSERT_EQ(file.size(), imageLength);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "SDEX");
    EXPECT_EQ(u32At(file, 4), 26u);

    std::vector<uint8_t> description(40, 0);
    // Copies the 17 letters without a terminator; the zero-filled vector supplies it and the rest
    // of the 40-byte field, so stray bytes after the text would fail the comparison.
    std::memcpy(description.data(), "Default Sampledex", 17);
    EXPECT_TRUE(std::equal(description.begin(), description.end(), file.begin() + 8));

    // Each step is the size of the record before it, 36 + 20 bytes per sample: ancient.pac with 80
    // samples takes 1,636 bytes, so the next record is at 160 + 1,636 = 1,796.
    const std::vector<uint32_t> table = {160,   1796,  2212,  2628,  3364,  4460,  5996,  6192,  10508,
                                         12064, 13600, 14916, 16092, 17748, 18204, 20220, 20776, 21252,
                                         23368, 25024, 26600, 29056, 30772, 32628, 34484, 36400};
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(u32At(file, 48 + 4 * i), table[i]) << "offset " << i;

    const auto zero = [](uint8_t b) { return b == 0; };
    // The offset table ends at 152, and 8 zero bytes separate it from the first record.
    EXPECT_TRUE(std::all_of(file.begin() + 152, file.begin() + 160, zero));
    EXPECT_TRUE(std::all_of(file.begin() + recordsEnd, file.end(), zero));

    // Records back to back, names zero-filled after their text.
    size_t expectedOffset = 160;
    for (const RawEntry &entry : committedEntries()) {
        EXPECT_EQ(entry.recordOffset, expectedOffset) << entry.name;
        const auto field = file.begin() + entry.recordOffset + 4;
        // The name was read up to its first zero byte, so this shows that nothing follows that
        // zero within the field.
        EXPECT_TRUE(std::all_of(field + entry.name.size(), field + 32, zero)) << entry.name;
        expectedOffset += 36 + 20 * entry.samples.size();
    }
    // The sum of all record sizes must meet the start of the closing zero bytes, so no gap is left
    // between the last record and the end.
    EXPECT_EQ(expectedOffset, recordsEnd);
}

TEST(DefaultDescriptorFile, EachEntryHasItsSamplesIdentifiersCategoriesAndLoops)
{
    const auto &entries = committedEntries();
    // Fatal, since the loop indexes both lists with the same i.
    ASSERT_EQ(entries.size(), entryTable.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const RawEntry &entry = entries[i];
        const EntryFigures &figures = entryTable[i];
        SCOPED_TRACE(figures.name);
        EXPECT_EQ(entry.name, figures.name);
        // Also fatal: the expected counts are all above zero, so passing it guarantees samples for
        // the lowest and highest lookups below to dereference.
        ASSERT_EQ(entry.samples.size(), figures.samples);

        const auto [lowest, highest] = std::minmax_element(
            entry.samples.begin(), entry.samples.end(),
            [](const sampleDetails &a, const sampleDetails &b) { return a.sampleID < b.sampleID; });
        EXPECT_EQ(lowest->sampleID, figures.lowestID);
        EXPECT_EQ(highest->sampleID, figures.highestID);

        // Listing the blocks in record order also shows that each category is one block, in ascending order.
        std::vector<std::pair<uint8_t, uint32_t>> blocks;
        for (auto block : blocksOf(entry.samples))
            blocks.emplace_back(block.front().category, uint32_t(block.size()));
        EXPECT_EQ(blocks, figures.blocks);

        EXPECT_EQ(uint32_t(std::count_if(entry.samples.begin(), entry.samples.end(),
                                         [](const sampleDetails &s) { return s.loop == 1; })),
                  figures.looped);
    }
}

TEST(DefaultDescriptorFile, CategoryTotals)
{
    std::map<int, int> totals;
    for (const sampleDetails &s : allSamples())
        ++totals[s.category];
    // The totals add up to 1,811, the number of samples in all entries; a category missing here or
    // an extra one in the file fails as well.
    const std::map<int, int> expected = {{0, 34}, {1, 98}, {2, 50}, {3, 1124}, {4, 425}, {5, 32}, {6, 48}};
    EXPECT_EQ(totals, expected);
}

TEST(DefaultDescriptorFile, IdentifiersAndTheirSharing)
{
    const std::map<uint32_t, int> uses = entriesPerIdentifier();
    // Identifiers have gaps: 1,468 distinct ones lie between 1 and 1,791, so 323 numbers in that
    // range are unused.
    EXPECT_EQ(uses.size(), 1468u);
    // The map is ordered by identifier, so its first and last keys are the lowest and highest.
    EXPECT_EQ(uses.begin()->first, 1u);
    EXPECT_EQ(uses.rbegin()->first, 1791u);
    EXPECT_EQ(std::count_if(uses.begin(), uses.end(), [](const auto &use) { return use.second > 1; }), 232);

    const std::map<uint32_t, int> inArenas =
        entriesPerIdentifier({"duel01.pac", "duel02.pac", "forest.pac", "ruin.pac"});
    // Four entries are counted and each adds at most one per identifier, so a count of 4 means the
    // identifier is in all four of them.
    EXPECT_EQ(
        std::count_if(inArenas.begin(), inArenas.end(), [](const auto &use) { return use.second == 4; }), 17);
}

TEST(DefaultDescriptorFile, LoopPoints)
{
    int looped = 0;
    std::vector<uint32_t> starts, ends;
    for (const sampleDetails &s : allSamples()) {
        ASSERT_LE(s.loop, 1u) << s.sampleID;
        // The flag alone tells whether a sample loops. A start of 0 is no sign of the contrary, as
        // looped samples may begin there; samples without a loop have both points at 0.
        if (s.loop) {
            ++looped;
            EXPECT_LT(s.startLoop, s.endLoop) << s.sampleID;
            // Collected from looped samples only, as the zeros of the others would hide the real
            // lowest end point, 3,984.
            starts.push_back(s.startLoop);
            ends.push_back(s.endLoop);
        } else {
            EXPECT_EQ(s.startLoop, 0u) << s.sampleID;
            EXPECT_EQ(s.endLoop, 0u) << s.sampleID;
        }
    }
    EXPECT_EQ(looped, 347);
    EXPECT_EQ(*std::min_element(starts.begin(), starts.end()), 0u);
    EXPECT_EQ(*std::max_element(starts.begin(), starts.end()), 62821u);
    EXPECT_EQ(*std::min_element(ends.begin(), ends.end()), 3984u);
    EXPECT_EQ(*std::max_element(ends.begin(), ends.end()), 159247u);
}

TEST(DefaultDescriptorFile, SubIDsCountUpFromZeroWithinEachBlock)
{
    int blocksWithGaps = 0;
    for (const RawEntry &entry : committedEntries()) {
        for (auto block : blocksOf(entry.samples)) {
            SCOPED_TRACE(entry.name + " category " + std::to_string(block.front().category));
            EXPECT_EQ(block.front().subID, 0);
            // Strictly rising but not necessarily by one, so sub-identifiers are unique within a
            // block and may skip numbers.
            for (size_t i = 1; i < block.size(); ++i)
                EXPECT_LT(block[i - 1].subID, block[i].subID);
            // Numbers counted from 0 without a skip end at size - 1. Three samples numbered 0, 1,
            // 3 give 3 + 1 > 3, and the comparison adds 1 to the count.
            blocksWithGaps += block.back().subID + 1u > block.size();
        }
    }
    // At least one block does skip numbers, so a sample's position in its block can't stand in for
    // its subID.
    EXPECT_GT(blocksWithGaps, 0);
}

TEST(DefaultDescriptorFile, IdentifiersAreABasePlusTheSubID)
{
    const struct {
        const char *entry;
        uint8_t category;
        uint32_t base;
    } namedBases[] = {{"ancient.pac", 3, 459}, {"ancient.pac", 4, 1137}, {"common.pac", 0, 1},
                      {"common.pac", 1, 35},   {"common.pac", 2, 135},   {"common.pac", 5, 1391}};
    for (const auto &named : namedBases) {
        // The spans refer to the cached entries, not to a temporary, so they stay valid through
        // the loop.
        for (auto block : blocksOf(committedEntry(named.entry).samples)) {
            if (block.front().category == named.category) {
                EXPECT_EQ(basesOf(block), std::set<uint32_t>{named.base}) << named.entry << " " << named.base;
            }
        }
    }

    // Most blocks have one base; a block with more takes runs of identifiers that other entries use too.
    const std::map<uint32_t, int> uses = entriesPerIdentifier();
    size_t blocks = 0, singleBase = 0;
    for (const RawEntry &entry : committedEntries()) {
        for (auto block : blocksOf(entry.samples)) {
            ++blocks;
            if (basesOf(block).size() == 1) {
                ++singleBase;
                continue;
            }
            // One shared identifier in the block is enough here; the samples that have the block's
            // main base need not be shared.
            EXPECT_TRUE(std::any_of(block.begin(), block.end(),
                                    [&](const sampleDetails &s) { return uses.at(s.sampleID) > 1; }))
                << entry.name << " category " << int(block.front().category);
        }
    }
    // More than half, in whole numbers: the table lists 45 blocks, so at least 23 must have a
    // single base.
    EXPECT_GT(2 * singleBase, blocks);
}

TEST(DefaultDescriptorFile, OffsetsStartAtZeroAndAscendInMultiplesOf32)
{
    for (const RawEntry &entry : committedEntries()) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.samples.front().offset, 0u);
        for (size_t i = 1; i < entry.samples.size(); ++i) {
            // The order runs through the whole entry and does not restart with a new category:
            // common.pac's category 1 opens at 882272, not at 0.
            EXPECT_LT(entry.samples[i - 1].offset, entry.samples[i].offset) << i;
            // For example, the second sample of ancient.pac is at 9248 = 289 * 32. The first
            // sample is left out because it was already shown to be at 0.
            EXPECT_EQ(entry.samples[i].offset % 32, 0u) << i;
        }
    }
}

TEST(DefaultDescriptorFile, TypicalRecords)
{
    // Positions count from 0 while the failure message counts from 1. Several rows sit at an edge:
    // position 34 of common.pac follows the 34 samples of category 0, and position 51 of
    // boss06.pac the 51 of category 3.
    const struct {
        const char *entry;
        size_t position;
        sampleDetails sample;
    } typical[] = {
        {"ancient.pac", 0, {459, 3, 0, 0, 0, 0, 0}},
        {"ancient.pac", 1, {460, 3, 1, 0, 9248, 0, 0}},
        {"ancient.pac", 8, {467, 3, 8, 1, 239680, 7872, 43965}},
        {"common.pac", 34, {35, 1, 0, 0, 882272, 0, 0}},
        {"city.pac", 0, {1047, 4, 0, 1, 0, 576, 60287}},
        {"boss06.pac", 51, {1424, 6, 0, 0, 5127936, 0, 0}},
        {"boss09.pac", 43, {1791, 3, 43, 1, 7861088, 0, 52728}},
    };
    for (const auto &row : typical) {
        const auto &samples = committedEntry(row.entry).samples;
        ASSERT_LT(row.position, samples.size()) << row.entry;
        // Compared as text so that a failure shows all seven fields of both samples side by side.
        EXPECT_EQ(fieldsOf(samples[row.position]), fieldsOf(row.sample))
            << row.entry << " record " << row.position + 1;
    }
    // With 44 samples, position 43 above is the entry's last record, and the last of the file.
    EXPECT_EQ(committedEntry("boss09.pac").samples.size(), 44u);
}

// The embedded image.

TEST(DefaultSampledexImage, IsTheCommittedFile)
{
    const std::span<const uint8_t> image = defaultSampledexImage();
    const std::vector<uint8_t> &file = committedFile();
    // Given both ends of both ranges, the comparison also fails when the lengths differ.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin(), file.end()));
}

TEST(DefaultSampledexImage, LoadsThroughTheMemoryReader)
{
    ErrorCollector errors;
    const std::span<const uint8_t> image = defaultSampledexImage();
    sampledex model;
    // The reader returns where the records end, not the image's length: the 12 closing zero bytes
    // are left out.
    EXPECT_EQ(model.loadSampledex(image.data(), uint32_t(image.size())), recordsEnd);

    ASSERT_EQ(model.getPacCount(), 26);
    size_t samples = 0;
    for (size_t i = 0; i < entryTable.size(); ++i) {
        const sampleDescription &entry = model.entries()[i];
        EXPECT_EQ(std::string(entry.fileName), entryTable[i].name);
        samples += entry.details.size();
        // Loading drops the offsets: the image has nonzero ones for all but the first sample of
        // each entry, yet the model shows 0 throughout.
        EXPECT_TRUE(std::all_of(entry.details.begin(), entry.details.end(), [](const sampleDetails &s) {
            return s.offset == 0;
        })) << entry.fileName;
    }
    EXPECT_EQ(samples, 1811u);
    EXPECT_STREQ(model.getDescription(), "Default Sampledex");
    EXPECT_EQ(model.getMaxID(), 1791 + 1); // the next free identifier after the highest, 1791

    const sampleDetails &first = model.entries()[0].details[0];
    EXPECT_EQ(first.sampleID, 459u);
    EXPECT_EQ(first.category, 3);
    EXPECT_EQ(first.subID, 0);
    EXPECT_EQ(first.loop, 0);
    EXPECT_TRUE(errors.messages.empty());
}

TEST(DefaultSampledexImage, SavedPlainIsTheImageWithEveryOffsetCleared)
{
    ErrorCollector errors;
    const std::span<const uint8_t> image = defaultSampledexImage();
    sampledex model;
    model.loadSampledex(image.data(), uint32_t(image.size()));
    TempDir folder;
    const std::string path = folder.file("default.bin");
    model.saveSampledex(path.c_str(), false);

    std::vector<uint8_t> expected(image.begin(), image.end());
    // The positions come from the image's own records. For the first sample of the first record
    // the cleared bytes are 160 + 36 + 8 = 204 to 207; everything else, zero padding included,
    // must be saved as it was.
    for (const RawEntry &entry : rawEntriesOf(image))
        for (size_t s = 0; s < entry.samples.size(); ++s)
            std::fill_n(expected.begin() + entry.recordOffset + 36 + 20 * s + offsetFieldInSample, 4, 0);
    const std::vector<uint8_t> saved = readBytes(path);
    EXPECT_EQ(saved.size(), imageLength);
    // A plain truth check keeps a mismatch from printing two vectors of 37,328 bytes.
    EXPECT_TRUE(saved == expected);
    EXPECT_TRUE(errors.messages.empty());
}

} // namespace
