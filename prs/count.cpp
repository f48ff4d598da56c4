// The decoded size alone, counted a control byte at a time (see below), with
// the token-by-token loop where a whole control byte cannot be trusted.
#include "decoder.h"

namespace prs::decoder {
namespace {

// ---- Counting -------------------------------------------------------------
//
// The size alone is counted a control byte at a time. The data bytes after a
// control byte belong, in order, to the tokens whose last bit is in it (a
// token whose bits straddle two control bytes has its data after the second),
// so one look-up by the byte and the token it finishes gives all that its
// bits decide: the bytes of its literals and short copies, its data bytes,
// and where each long copy's word stands. Only the words are read; a length
// byte, where a word asks for one, moves the words after it. The plain loop
// counts the first bytes, the last ones, and any control byte holding the
// end marker or a copy that may reach before the first byte.

// What the tokens a control byte finishes add up to. No long copy's word
// starts past the eighth data byte, but for length bytes before it.
struct ControlStep {
    uint64_t words;     // 0xFF in the data byte where each long copy's word starts, but for length bytes
    uint8_t produced;   // the bytes of its literals and short copies, and 2 for each long copy
    uint8_t data;       // its data bytes, but the long copies' length bytes
    uint8_t unfinished; // the kind of token left for the next control byte
};

// The tokens that `count` control bits (least significant first) finish
// after the bits of an unfinished token of kind `kind`.
constexpr ControlStep describe(uint32_t kind, uint32_t bits, uint32_t count)
{
    ControlStep step{};
    auto add = [&](uint32_t produced, uint32_t data) {
        step.produced = static_cast<uint8_t>(step.produced + produced);
        step.data = static_cast<uint8_t>(step.data + data);
    };
    step.unfinished = static_cast<uint8_t>(walkControlBits(
        kind, bits, count, [&] { add(1, 1); },
        [&] {
            step.words |= uint64_t{0xFF} << 8 * step.data;
            add(2, 2);
        },
        [&](uint32_t length) { add(length, 1); }));
    return step;
}

constexpr auto controlSteps =
    controlTable<ControlStep>([](uint32_t kind, uint32_t byte) { return describe(kind, byte, 8); });

// The data bytes countQuickly reads: eight at once, and a length byte up to
// two bytes after them.
constexpr uint32_t quickReach = 10;

// The three low bits and the high bit of each of eight bytes.
constexpr uint64_t lowBits = 0x0707070707070707;
constexpr uint64_t highBits = 0x8080808080808080;

// The most input bytes a step reads (its control byte, its data, its length
// bytes, and the byte after its last word), and the most bytes it counts.
constexpr uint32_t stepReach = [] {
    uint32_t most = 0;
    for (const ControlStep &step : controlSteps)
        most = std::max<uint32_t>(most, 2 + step.data + std::popcount(step.words) / 8);
    return std::max(most, 1 + quickReach);
}();
constexpr uint32_t stepOutput = [] {
    uint32_t most = 0;
    for (const ControlStep &step : controlSteps)
        most = std::max<uint32_t>(most, step.produced + std::popcount(step.words) / 8 * longestCopy);
    return most;
}();

// Where counting stands: the next input byte, the unread bits of the control
// byte being read, the bytes counted.
struct CountPlace {
    const uint8_t *in;
    uint32_t bits;
    uint32_t unread;
    uint32_t produced;
};

// Counts token by token from `place`: one token at least, then on while
// fewer than farthestShortCopy bytes are counted, or to the end. Returns 0 to
// hand back, 1 at the end marker, or the first negative code.
int32_t countPlainly(CountPlace &place, const uint8_t *end, bool toTheEnd)
{
    Decoder<MemorySource, CountingSink> decoder{MemorySource(place.in, static_cast<uint32_t>(end - place.in)),
                                                CountingSink(nullptr, outputLimit)};
    decoder.in.control().restore(place.bits, place.unread);
    decoder.out.advance(place.produced);
    int32_t status = 0;
    do
        status = decodeToken(decoder);
    while (status == 0 && (toTheEnd || decoder.out.produced() < farthestShortCopy));
    place = {end - decoder.in.left(), decoder.in.control().bits(), decoder.in.control().unread(),
             decoder.out.produced()};
    return status;
}

// The next input byte and the bytes counted, or a null byte where counting
// cannot go on.
struct Counted {
    const uint8_t *in;
    uint32_t produced;
};

// Counts the tokens of `step`, whose data start at `data`, a long copy at a
// time, after `produced` bytes; stops at a long copy's word below `lowest`.
[[gnu::noinline]] Counted countExactly(const ControlStep &step, const uint8_t *data, uint32_t lowest,
                                       uint32_t produced)
{
    uint32_t counted = produced + step.produced;
    uint32_t lengthBytes = 0;
    for (uint64_t words = step.words & highBits; words != 0; words &= words - 1) {
        const uint8_t *at = data + std::countr_zero(words) / 8 + lengthBytes;
        const uint32_t word = at[0] | at[1] << 8;
        if (word < lowest)
            return {};
        const bool byteLength = (word & 7) == 0;
        counted += byteLength ? at[2] - 1u : word & 7;
        lengthBytes += byteLength;
    }
    return {data + step.data + lengthBytes, counted};
}

uint64_t littleEndian64(const uint8_t *bytes)
{
    uint64_t value = 0;
    if constexpr (std::endian::native == std::endian::little)
        std::memcpy(&value, bytes, sizeof value);
    else
        for (int i = 0; i < 8; ++i)
            value |= uint64_t{bytes[i]} << 8 * i;
    return value;
}

// 0x80 in each of eight bytes whose three low bits are 0: where a word
// starting there asks for a length byte.
uint64_t askingForLength(uint64_t bytes)
{
    return ~((bytes & lowBits) + 0x7F7F7F7F7F7F7F7F) & highBits;
}

// As countExactly, once no copy can reach too far, for the common step whose
// long copies ask for one length byte at most, reading their words at once
// instead of one after the other; stops at any other step, and at one that
// holds the end marker.
[[gnu::always_inline]] inline Counted countQuickly(const ControlStep &step, const uint8_t *data,
                                                   uint32_t produced)
{
    // Words stand where the step says up to the first that asks for a
    // length byte, and one byte further on after it.
    const uint64_t here = littleEndian64(data);
    const uint64_t further = littleEndian64(data + 1);
    const uint64_t first = askingForLength(here) & step.words;
    const uint64_t upToFirst = first ^ (first - 1); // every bit when none asks
    const uint64_t second = askingForLength(further) & step.words & ~upToFirst;
    const uint32_t at = static_cast<uint32_t>(std::countr_zero(first | uint64_t{1} << 63)) / 8;
    const uint32_t lengthByte = first != 0;
    if ((second != 0) | (lengthByte & ((data[at] | data[at + 1]) == 0)))
        return {};
    // The three low bits of the words, summed over the bytes at once, and
    // the length byte two bytes after the first word that asks for it.
    const uint64_t low = (further ^ ((here ^ further) & upToFirst)) & step.words & lowBits;
    return {data + step.data + lengthByte, produced + step.produced +
                                               static_cast<uint32_t>(low * 0x0101010101010101 >> 56) +
                                               ((data[at + 2] - 1u) & (0u - lengthByte))};
}

// The word of a long copy that reaches no further back than the bytes
// counted, and is not the end marker, is this or more.
uint32_t lowestWord(uint32_t produced)
{
    return produced >= window ? 1 : (window - produced) << 3;
}

// Whether the input holds a step's reach and the count stays a step's output
// below the limit.
bool roomy(Counted at, const uint8_t *end)
{
    return end - at.in >= stepReach && at.produced <= outputLimit - stepOutput;
}

// Passes the control bytes of eight literals from `at` on, as data that does
// not repeat has, while roomy: only the control bytes are read, and the next
// one's place does not wait for them.
Counted passLiterals(Counted at, const uint8_t *end)
{
    while (roomy(at, end) && *at.in == 0xFF) {
        at.in += 9;
        at.produced += 8;
    }
    return at;
}

// Counts whole control bytes from `at`, the first after a token of kind
// `unfinished`, while roomy, and leaves `place` where it stops. Returns true
// when it stops before a step holding the end marker or a long copy reaching
// further back than the bytes counted before the step, false near either end.
[[gnu::noinline]] bool countControlBytes(Counted at, uint32_t unfinished, const uint8_t *end,
                                         CountPlace &place)
{
    bool stopped = false;
    while (roomy(at, end)) {
        const ControlStep &step = controlSteps[unfinished * 256 + *at.in];
        Counted next = at.produced >= window ? countQuickly(step, at.in + 1, at.produced) : Counted{};
        if (!next.in)
            next = countExactly(step, at.in + 1, lowestWord(at.produced), at.produced);
        if (!next.in) {
            stopped = true;
            break;
        }
        at = &step == &controlSteps[0xFF] ? passLiterals(next, end) : next;
        unfinished = step.unfinished;
    }
    place = {at.in, unfinishedBits(unfinished), unfinishedCount(unfinished), at.produced};
    return stopped;
}

// Counts from `place`, first the rest of the control byte the plain loop
// stopped in, then whole control bytes; returns as countControlBytes does.
bool countFast(CountPlace &place, const uint8_t *end)
{
    if (!roomy({place.in, place.produced}, end))
        return false;
    const ControlStep rest = describe(0, place.bits, place.unread);
    Counted at = countExactly(rest, place.in, lowestWord(place.produced), place.produced);
    if (!at.in)
        return true;
    return countControlBytes(at, rest.unfinished, end, place);
}

// The size a stream decodes to, counted from `place` to `end`, or the first
// negative code.
int32_t countFrom(CountPlace place, const uint8_t *end)
{
    bool toTheEnd = false;
    int32_t status = 0;
    while ((status = countPlainly(place, end, toTheEnd)) == 0)
        toTheEnd = !countFast(place, end);
    return status < 0 ? status : static_cast<int32_t>(place.produced);
}

} // namespace

int32_t countRest(MemorySource rest, uint32_t produced)
{
    return countFrom({rest.next(), rest.control().bits(), rest.control().unread(), produced},
                     rest.next() + rest.left());
}

} // namespace prs::decoder

using namespace prs::decoder;

extern "C" int32_t prs_decompress_size(const uint8_t *src, uint32_t src_len)
{
    const int32_t result = checkMemoryStream(src, src_len);
    return result == 0 ? countFrom({src, 0, 0, 0}, src + src_len) : result;
}
