#include "BenchInputs.h"

#include "DescriptorShape.h"
#include "defaultimage.h"
#include "descriptorimage.h"
#include "prs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace bench {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t fourMiB = size_t{4} << 20;
const size_t builtInSize = defaultSampledexImage().size();

// Sentences of common words, Zipf-weighted, with capitals, commas and line
// breaks.
Bytes englishText(size_t length)
{
    // The order is the weighting: a word's place sets how often it is drawn, so moving one changes
    // the text. Each must begin with a lowercase ASCII letter, because the capitals are made by
    // arithmetic on the first character.
    static const char *const words[] = {
        "the",    "of",     "and",   "to",     "a",     "in",      "is",    "it",     "you",      "that",
        "he",     "was",    "for",   "on",     "are",   "with",    "as",    "his",    "they",     "be",
        "at",     "one",    "have",  "this",   "from",  "or",      "had",   "by",     "word",     "but",
        "what",   "some",   "we",    "can",    "out",   "other",   "were",  "all",    "there",    "when",
        "up",     "use",    "your",  "how",    "said",  "an",      "each",  "she",    "which",    "do",
        "their",  "time",   "if",    "will",   "way",   "about",   "many",  "then",   "them",     "write",
        "would",  "like",   "so",    "these",  "her",   "long",    "make",  "thing",  "see",      "him",
        "two",    "has",    "look",  "more",   "day",   "could",   "go",    "come",   "did",      "number",
        "sound",  "no",     "most",  "people", "my",    "over",    "know",  "water",  "than",     "call",
        "first",  "who",    "may",   "down",   "side",  "been",    "now",   "find",   "any",      "new",
        "work",   "part",   "take",  "get",    "place", "made",    "live",  "where",  "after",    "back",
        "little", "only",   "round", "man",    "year",  "came",    "show",  "every",  "good",     "me",
        "give",   "our",    "under", "name",   "very",  "through", "just",  "form",   "sentence", "great",
        "think",  "say",    "help",  "low",    "line",  "differ",  "turn",  "cause",  "much",     "mean",
        "before", "move",   "right", "boy",    "old",   "too",     "same",  "tell",   "does",     "set",
        "three",  "want",   "air",   "well",   "also",  "play",    "small", "end",    "put",      "home",
        "read",   "hand",   "port",  "large",  "spell", "add",     "even",  "land",   "here",     "must",
        "big",    "high",   "such",  "follow", "act",   "why",     "ask",   "men",    "change",   "went",
        "light",  "kind",   "off",   "need",   "house", "picture", "try",   "us",     "again",    "animal",
        "point",  "mother", "world", "near",   "build", "self",    "earth", "father", "head",     "stand",
    };
    constexpr size_t count = std::size(words);
    std::vector<double> weights(count);
    // The weight is one over the rank: "the" gets 1, "of" 0.5 and "that", the tenth, 0.1.
    for (size_t i = 0; i < count; ++i)
        weights[i] = 1.0 / static_cast<double>(i + 1);
    // One generator serves both the word choice and the punctuation, so an added or dropped draw
    // changes all the text after it.
    std::mt19937 random(11);
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    std::string text;
    size_t lineStart = 0;
    bool sentenceStart = true;
    while (text.size() < length) {
        std::string word = words[pick(random)];
        if (sentenceStart)
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        text += word;
        // One word in twelve on average ends a sentence, and the flag capitalises the next word.
        // The comma draw, one in nine, happens only when the sentence goes on.
        sentenceStart = random() % 12 == 0;
        text += sentenceStart ? ". " : random() % 9 == 0 ? ", " : " ";
        // The separator's last character is a space, so overwriting it breaks the line without
        // changing the length: "word. " becomes "word.\n".
        if (text.size() - lineStart > 72) {
            text.back() = '\n';
            lineStart = text.size();
        }
    }
    // The last word may run past the wanted length, so the text is cut to it exactly.
    text.resize(length);
    return Bytes(text.begin(), text.end());
}

Bytes randomBytes(size_t length)
{
    // The seed is the same for each call, so a short result is the beginning of a longer one.
    std::mt19937 random(5);
    Bytes bytes(length);
    for (auto &byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

Bytes periodic(size_t period, size_t length)
{
    // The period must not be zero. A length that is no multiple of it ends in a partial pattern:
    // 4,194,304 bytes with period 1000 end in the pattern's first 304.
    const Bytes pattern = randomBytes(period);
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = pattern[i % period];
    return bytes;
}

// ---- Descriptors unlike the built-in one ----------------------------------
//
// Shapes the search was not tuned on, each with a character of its own: the
// fields that vary, how they vary, and how long the entries are.

// Entries of the built-in's sample counts, each sample as `fill` makes it
// from its number in the image.
Bytes samplesFilled(size_t imageSize, const std::function<void(sampleDetails &, uint32_t)> &fill)
{
    return shape::imageOfSize(imageSize, [&](uint32_t index, uint32_t samplesBefore) {
        sampleDescription entry = shape::builtInEntryAt(index);
        for (uint32_t i = 0; i < entry.details.size(); ++i)
            fill(entry.details[i], samplesBefore + i);
        return entry;
    });
}

// Random identifiers, categories and sub-identifiers; one sample in four
// looped at random points.
Bytes randomIdentifiers(size_t imageSize)
{
    std::mt19937 random(31);
    return samplesFilled(imageSize, [&](sampleDetails &sample, uint32_t) {
        sample.sampleID = static_cast<uint32_t>(random());
        sample.category = static_cast<uint8_t>(random());
        sample.subID = static_cast<uint8_t>(random());
        if (random() % 4 == 0) {
            sample.loop = 1;
            sample.startLoop = random() % 200000;
            sample.endLoop = sample.startLoop + random() % 400000;
        }
    });
}

// Identifiers in steps of 7, every sample looped over a stretch that grows
// with it.
Bytes everyLooped(size_t imageSize)
{
    std::mt19937 random(32);
    return samplesFilled(imageSize, [&](sampleDetails &sample, uint32_t n) {
        sample.sampleID = 5000 + 7 * n;
        sample.category = static_cast<uint8_t>(1 + n / 97 % 6);
        sample.subID = static_cast<uint8_t>(n % 13);
        sample.loop = 1;
        sample.startLoop = 64 * (n % 50);
        sample.endLoop = sample.startLoop + 1000 + random() % 90000;
    });
}

// Identifiers counting down from near the top, loop points far up, between
// 2^30 and 2^31.
Bytes countingDown(size_t imageSize)
{
    std::mt19937 random(33);
    return samplesFilled(imageSize, [&](sampleDetails &sample, uint32_t n) {
        sample.sampleID = 0xFFFFFF00u - n;
        sample.category = static_cast<uint8_t>(2 + n % 3);
        sample.subID = static_cast<uint8_t>(n / 3);
        sample.loop = static_cast<uint16_t>(n % 3 != 0);
        sample.startLoop = (1u << 30) + random() % (1u << 29);
        sample.endLoop = sample.startLoop + random() % (1u << 29);
    });
}

// A name of 31 characters: a path-like stem, a counter, padding.
std::string longName(uint32_t index)
{
    static const char *const stems[] = {"voice_event_", "se_field_obj_", "bgm_area_loop_", "env_ambient_"};
    char name[64];
    std::snprintf(name, sizeof name, "%s%06u_%s", stems[index % 4], index, "abcdefghijklmnopqrstuvwxyz");
    name[31 - 4] = '\0';
    return std::string(name) + ".pac";
}

// Very many entries of one to three samples each, with names that fill
// their field and a description that fills its own.
Bytes smallEntries(size_t imageSize)
{
    std::mt19937 random(34);
    return shape::imageOfSize(
        imageSize,
        [&](uint32_t index, uint32_t samplesBefore) {
            sampleDescription entry;
            std::snprintf(entry.fileName, sizeof entry.fileName, "%s", longName(index).c_str());
            entry.details.resize(1 + random() % 3);
            for (uint32_t i = 0; i < entry.details.size(); ++i) {
                sampleDetails &sample = entry.details[i];
                sample.sampleID = 20000 + samplesBefore + i;
                sample.category = static_cast<uint8_t>(1 + index % 5);
                sample.subID = static_cast<uint8_t>(i);
                if (random() % 3 == 0) {
                    sample.loop = 1;
                    sample.startLoop = random() % 40000;
                    sample.endLoop = sample.startLoop + random() % 200000;
                }
            }
            return entry;
        },
        "A descriptor of many small entries: 39");
}

// A thousand entries of a thousand samples, as an archive set imported and
// then numbered: rising identifiers, a category per entry, few loops.
Bytes thousandByThousand()
{
    std::mt19937 random(35);
    sampledex model;
    model.setDescription("imported");
    for (uint32_t e = 0; e < 1000; ++e) {
        sampleDescription entry;
        std::snprintf(entry.fileName, sizeof entry.fileName, "pack%04u.pac", e);
        entry.details.resize(1000);
        for (uint32_t i = 0; i < 1000; ++i) {
            sampleDetails &sample = entry.details[i];
            sample.sampleID = e * 1000 + i + 1;
            sample.category = static_cast<uint8_t>(e % 7);
            sample.subID = static_cast<uint8_t>(i);
            if (random() % 10 == 0) {
                sample.loop = 1;
                sample.endLoop = 4000 + random() % 60000;
            }
        }
        model.addSampledex(std::move(entry), UINT32_MAX);
    }
    return descriptorimage::write(model);
}

// A descriptor made by another tool: entries of uneven length with names in
// capitals, identifiers numbered per category in the high half, offsets kept
// (in 2 KiB steps), loops on sounds that are long.
Bytes otherTool(size_t imageSize)
{
    std::mt19937 random(36);
    return shape::imageOfSize(
        imageSize,
        [&](uint32_t index, uint32_t) {
            sampleDescription entry;
            std::snprintf(entry.fileName, sizeof entry.fileName, "SND%02u_%c%c.PAC", index,
                          static_cast<char>('A' + random() % 26), static_cast<char>('A' + random() % 26));
            entry.details.resize(5 + random() % 120);
            uint32_t offset = 0;
            for (uint32_t i = 0; i < entry.details.size(); ++i) {
                sampleDetails &sample = entry.details[i];
                sample.category = static_cast<uint8_t>(random() % 8);
                sample.sampleID = 0x8000u + sample.category * 0x400u + i;
                sample.subID = static_cast<uint8_t>(random() % 4);
                sample.offset = offset;
                const uint32_t length = 2048 * (1 + random() % 300);
                offset += length;
                if (length > 300000) {
                    sample.loop = 1;
                    sample.startLoop = length / 8;
                    sample.endLoop = length - 2048;
                }
            }
            return entry;
        },
        "SOUND");
}

// What Create from PAC leaves once someone has begun filling it in: entries
// of 200 to 800 all-zero rows, one row in forty given an identifier, a
// category and its sub-identifier by hand, a few of those looped. The image is
// long runs of zeros broken by a row now and then.
Bytes unfilledRows(size_t imageSize)
{
    std::mt19937 random(37);
    return shape::imageOfSize(
        imageSize,
        [&](uint32_t index, uint32_t) {
            sampleDescription entry;
            std::snprintf(entry.fileName, sizeof entry.fileName, "stage%03u_obj.pac", index);
            entry.details.resize(200 + random() % 601);
            for (uint32_t i = 0; i < entry.details.size(); ++i) {
                if (random() % 40 != 0)
                    continue;
                sampleDetails &sample = entry.details[i];
                sample.sampleID = 1 + random() % 6000;
                sample.category = static_cast<uint8_t>(1 + random() % 6);
                sample.subID = static_cast<uint8_t>(i);
                if (random() % 4 == 0) {
                    sample.loop = 1;
                    sample.startLoop = random() % 30000;
                    sample.endLoop = sample.startLoop + 2000 + random() % 120000;
                }
            }
            return entry;
        },
        "");
}

// Revisions of one area's set, each kept as an entry of its own: every entry
// is the one before with one to four fields changed (an identifier, a
// category, a loop switched or moved), now and then a row added or removed,
// and the revision number in its name bumped. The set grows to 420 rows and
// shrinks to 300 and back over the revisions, so the entry before is within
// the 8 KiB window while an entry has up to 407 rows and out of it beyond.
Bytes nearCopies(size_t imageSize)
{
    std::mt19937 random(38);
    std::vector<sampleDetails> rows(360);
    for (uint32_t i = 0; i < rows.size(); ++i) {
        sampleDetails &sample = rows[i];
        sample.sampleID = 12000 + i;
        sample.category = static_cast<uint8_t>(i < 240 ? 3 : 4);
        sample.subID = static_cast<uint8_t>(i < 240 ? i : i - 240);
        if (random() % 10 < 3) {
            sample.loop = 1;
            sample.startLoop = random() % 50000;
            sample.endLoop = sample.startLoop + 1500 + random() % 90000;
        }
    }
    uint32_t nextID = 12000 + static_cast<uint32_t>(rows.size());
    uint32_t revision = 1;
    bool growing = true;
    return shape::imageOfSize(
        imageSize,
        [&](uint32_t index, uint32_t) {
            if (index != 0) {
                for (uint32_t change = 1 + random() % 4; change != 0; --change) {
                    sampleDetails &sample = rows[random() % rows.size()];
                    const auto field = random() % 5;
                    if (field == 1) {
                        sample.category = static_cast<uint8_t>(sample.category == 3 ? 4 : 3);
                    } else if (field == 2) {
                        // Switched off, a loop keeps its points; switched on
                        // for the first time, it gets some.
                        sample.loop = static_cast<uint16_t>(sample.loop == 0);
                        if (sample.loop != 0 && sample.endLoop == 0)
                            sample.endLoop = static_cast<uint32_t>(1500 + random() % 90000);
                    } else if (field == 3 && sample.loop != 0) {
                        sample.startLoop = std::min(static_cast<uint32_t>(sample.startLoop + random() % 2000),
                                                    sample.endLoop);
                    } else if (field == 4 && sample.loop != 0) {
                        sample.endLoop += static_cast<uint32_t>(1 + random() % 4000);
                    } else {
                        sample.sampleID += static_cast<uint32_t>(1 + random() % 9);
                    }
                }
                if (rows.size() >= 420)
                    growing = false;
                else if (rows.size() <= 300)
                    growing = true;
                // Mostly a row the way the set is going, now and then one the
                // other way.
                const auto step = random() % 10;
                if (step < 5 || step == 9) {
                    if (growing == (step < 5)) {
                        sampleDetails added;
                        added.sampleID = nextID++;
                        added.category = 3;
                        added.subID = static_cast<uint8_t>(random() % 240);
                        rows.insert(rows.begin() + static_cast<ptrdiff_t>(random() % (rows.size() + 1)),
                                    added);
                    } else {
                        rows.erase(rows.begin() + static_cast<ptrdiff_t>(random() % rows.size()));
                    }
                }
            }
            sampleDescription entry;
            std::snprintf(entry.fileName, sizeof entry.fileName, "area_keep_r%03u.pac", revision);
            revision += random() % 6 == 0 ? 2 : 1;
            entry.details = rows;
            return entry;
        },
        "Keep revisions");
}

// A long cue table with an entry for every cue the game may play: four in
// five have no samples yet, the rest one to six; names and identifiers are
// dense counters, the category changes every 20,000 cues. The offset table
// is a large part of the image.
Bytes manyEmpty(size_t imageSize)
{
    std::mt19937 random(39);
    return shape::imageOfSize(
        imageSize,
        [&](uint32_t index, uint32_t samplesBefore) {
            sampleDescription entry;
            std::snprintf(entry.fileName, sizeof entry.fileName, "cue%06u.pac", index);
            if (random() % 5 == 0) {
                entry.details.resize(1 + random() % 6);
                for (uint32_t i = 0; i < entry.details.size(); ++i) {
                    sampleDetails &sample = entry.details[i];
                    sample.sampleID = 100 + samplesBefore + i;
                    sample.category = static_cast<uint8_t>(2 + index / 20000);
                    sample.subID = static_cast<uint8_t>(i);
                }
            }
            return entry;
        },
        "every cue, filled in or not");
}

// Voice sets: an entry per language, character and scene, the names sharing
// a long start and end and differing in the middle; identifiers one counter
// through the file, one category, short entries, no loops.
Bytes voiceLines(size_t imageSize)
{
    static const char *const languages[] = {"en", "ja", "fr", "de", "es"};
    static const char *const scenes[] = {"btl", "evt", "sys"};
    constexpr uint32_t characters = 760;
    constexpr uint32_t sceneCount = std::size(scenes);
    std::mt19937 random(40);
    return shape::imageOfSize(
        imageSize,
        [&](uint32_t index, uint32_t samplesBefore) {
            const char *language = languages[index / (characters * sceneCount) % std::size(languages)];
            sampleDescription entry;
            std::snprintf(entry.fileName, sizeof entry.fileName, "snd/voice/%s/c%04u_%s_all.pac", language,
                          index / sceneCount % characters, scenes[index % sceneCount]);
            entry.details.resize(2 + random() % 12 + random() % 24);
            for (uint32_t i = 0; i < entry.details.size(); ++i) {
                sampleDetails &sample = entry.details[i];
                sample.sampleID = 40000 + samplesBefore + i;
                sample.category = 6;
                sample.subID = static_cast<uint8_t>(i);
            }
            return entry;
        },
        "Voice en ja fr de es");
}

// Stretches of text, a descriptor and random bytes in turn, compressed:
// what compressing a compressed file again meets.
Bytes compressedMix(size_t length)
{
    const Bytes parts[] = {englishText(length), descriptorimage::write(shape::shapedDescriptor(112)),
                           randomBytes(length)};
    Bytes mix;
    for (size_t at = 0; mix.size() < 3 * length; at += 65536)
        for (const Bytes &part : parts)
            mix.insert(mix.end(), part.begin() + static_cast<ptrdiff_t>(at % (length - 65536)),
                       part.begin() + static_cast<ptrdiff_t>(at % (length - 65536) + 65536));
    return prsStream(mix);
}

} // namespace

Bytes prsStream(const Bytes &input)
{
    uint8_t *stream = nullptr;
    const int32_t length = prs_compress(input.data(), &stream, static_cast<uint32_t>(input.size()));
    if (length < 0)
        throw std::runtime_error("prs_compress failed");
    Bytes bytes(stream, stream + length);
    std::free(stream);
    return bytes;
}

const std::vector<Input> &inputs()
{
    static const std::vector<Input> all = {
        {"builtin_37K", Bytes(defaultSampledexImage().begin(), defaultSampledexImage().end())},
        {"descriptor_4M", descriptorimage::write(shape::shapedDescriptor(112))},
        {"sparse_37K", shape::sparseImage(builtInSize)},
        {"sparse_4M", shape::sparseImage(fourMiB)},
        {"zero_records_37K", shape::zeroRecordsImage(builtInSize)},
        {"zero_records_4M", shape::zeroRecordsImage(fourMiB)},
        {"dense_37K", shape::denseImage(builtInSize)},
        {"dense_4M", shape::denseImage(fourMiB)},
        {"builtin_repeated_4M", shape::builtInRepeatedImage(fourMiB)},
        {"text_4M", englishText(fourMiB)},
        {"random_4M", randomBytes(fourMiB)},
        {"one_byte_4M", Bytes(fourMiB, 'a')},
        {"period_2_4M", periodic(2, fourMiB)},
        {"period_8_4M", periodic(8, fourMiB)},
        {"period_64_4M", periodic(64, fourMiB)},
        {"period_1000_4M", periodic(1000, fourMiB)},
        {"period_8192_4M", periodic(8192, fourMiB)},
        {"random_ids_4M", randomIdentifiers(fourMiB)},
        {"every_looped_4M", everyLooped(fourMiB)},
        {"small_entries_4M", smallEntries(fourMiB)},
        {"counting_down_4M", countingDown(fourMiB)},
        {"thousand_by_thousand_20M", thousandByThousand()},
        {"other_tool_37K", otherTool(37500)},
        {"unfilled_rows_4M", unfilledRows(fourMiB)},
        {"near_copies_4M", nearCopies(fourMiB)},
        {"many_empty_4M", manyEmpty(fourMiB)},
        {"voice_lines_4M", voiceLines(fourMiB)},
        {"compressed_mix", compressedMix(fourMiB / 3)},
    };
    return all;
}

} // namespace bench
