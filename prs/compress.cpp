// The PRS compressor: a greedy LZ77 matcher over an 8192-byte window with a
// one-position look-ahead.
//
// The stream is fixed by its search rule: at position p, every earlier
// position q at most 8192 back that starts with the same byte pair is a
// candidate; its length is the full (uncapped) agreement of the bytes from q
// and from p. Below 256 the longest candidate wins, the nearest among equals;
// once candidates reach 256, the farthest of those wins. A candidate exactly
// 8192 back agreeing for 10 bytes or more is passed over, since a length-byte
// copy at that distance would be the end marker's word.
//
// This file holds the entry points: their checks, the output buffer and the
// search tables. The match finder, which finds the winner without comparing
// candidates one by one, is private/matchfinder.h, with its trees and the
// parse over its answers in matchfinder.cpp and its runs in runfinder.cpp;
// private/streamwriter.h writes the tokens.
#include "matchfinder.h"
#include "prs.h"
#include "prsbuffer.h"
#include "streamwriter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace prs::compressor;

template <class T> using Owned = std::unique_ptr<T, prs::Free>;

int32_t allocationError()
{
    return -(errno != 0 ? errno : ENOMEM);
}

// The all-literal stream's length, without the saturation of the public
// function, so that the largest input can be checked against it.
constexpr uint64_t allLiteralLength(uint64_t length)
{
    return length + 2 + (length + 2 + 7) / 8;
}
static_assert(allLiteralLength(PRS_MAX_INPUT) <= INT32_MAX &&
                  allLiteralLength(PRS_MAX_INPUT + 1ull) > INT32_MAX,
              "PRS_MAX_INPUT is the longest input whose stream a result can count");

// The checks both compressors make first, in their order.
int32_t checkArguments(const uint8_t *src, uint8_t **dst, uint32_t src_len)
{
    if (!src || !dst)
        return PRS_NULL_POINTER;
    if (src_len == 0)
        return PRS_ZERO_LENGTH;
    return src_len > PRS_MAX_INPUT ? PRS_NO_SPACE : 0;
}

Owned<uint8_t> allocateOutput(uint32_t src_len)
{
    errno = 0;
    return Owned<uint8_t>(static_cast<uint8_t *>(std::malloc(prs_max_compressed_size(src_len))));
}

} // namespace

extern "C" uint32_t prs_max_compressed_size(uint32_t len)
{
    return static_cast<uint32_t>(std::min<uint64_t>(allLiteralLength(len), UINT32_MAX));
}

extern "C" int32_t prs_archive(const uint8_t *src, uint8_t **dst, uint32_t src_len)
{
    int32_t result = checkArguments(src, dst, src_len);
    if (result != 0)
        return result;
    Owned<uint8_t> buffer = allocateOutput(src_len);
    if (!buffer)
        return allocationError();
    StreamWriter out(buffer.get());
    for (uint32_t i = 0; i < src_len; ++i)
        out.literal(src[i]);
    out.end();
    *dst = buffer.release();
    return static_cast<int32_t>(out.length());
}

extern "C" int32_t prs_compress(const uint8_t *src, uint8_t **dst, uint32_t src_len)
{
    int32_t result = checkArguments(src, dst, src_len);
    if (result != 0)
        return result;
    if (src_len <= 3)
        return prs_archive(src, dst, src_len);
    errno = 0;
    Owned<SearchTables> tables(static_cast<SearchTables *>(std::malloc(sizeof(SearchTables))));
    if (!tables)
        return allocationError();
    std::memset(tables.get(), 0, clearedTables);
    Owned<uint8_t> buffer = allocateOutput(src_len);
    if (!buffer)
        return allocationError();
    const uint32_t length = encode(buffer.get(), src, src_len, *tables);
    tables.reset();
    uint8_t *stream = buffer.release();
    if (auto *shrunk = static_cast<uint8_t *>(std::realloc(stream, length)))
        stream = shrunk;
    *dst = stream;
    return static_cast<int32_t>(length);
}