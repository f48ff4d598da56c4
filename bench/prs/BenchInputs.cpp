/*
 * Builds one table of named byte buffers that the codec benchmarks run over, from text, noise and
 * repeating patterns made here and descriptor images made elsewhere. The generators use fixed
 * seeds, so a build gives the same bytes on each run and its figures can be compared. inputs()
 * makes the table on its first call and returns that same table afterwards; callers pick an entry
 * by its position.
 */
#include "BenchInputs.h"

#include "DescriptorShape.h"
#include "defaultimage.h"
#include "descriptorimage.h"

#include <iterator>
#include <random>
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

} // namespace

const std::vector<Input> &inputs()
{
    // The benchmarks take an entry's index as their argument, so inserting one in the middle
    // renumbers those after it.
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
    };
    return all;
}

} // namespace bench
