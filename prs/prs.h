/*
 * PRS: a byte-oriented LZ77 codec with an 8192-byte window.
 *
 * A PRS stream has no header, length or checksum. Control bits, read least
 * significant first from control bytes that stand where their first bit is
 * needed, introduce four kinds of token:
 *
 *   1            literal      one data byte, appended as it is
 *   0 0 h l      short copy   length 2 + 2h + l, one data byte D: distance 256 - D
 *   0 1          long copy    a little-endian word W: distance 8192 - (W >> 3);
 *                             length (W & 7) + 2, or when W & 7 is 0 one more
 *                             data byte E and length E + 1
 *   0 1, W = 0   end of stream (mandatory; anything after it is ignored)
 *
 * Copies proceed byte by byte, so they may overlap the bytes they produce.
 *
 * Conventions shared by every function:
 *  - Results are signed 32-bit: a byte count (0 or more) or a negative code,
 *    one of the PRS_ codes below or -errno when the allocator or the file
 *    system failed.
 *  - Buffers handed out through a `uint8_t **dst` are allocated with malloc and
 *    belong to the caller, who releases them with free (prsbuffer.h holds
 *    them for C++ callers). On failure nothing is
 *    stored through `dst` and nothing stays allocated.
 *  - No function reads or writes outside the lengths it is given, whatever
 *    the content of the stream. None keeps state between calls; all may run
 *    at once on different data.
 */
#ifndef SAMPLEDEX_PRS_H
#define SAMPLEDEX_PRS_H

#include <stdint.h>

/* A required pointer is null (checked first). */
#define PRS_NULL_POINTER (-14)
/* A length is 0. */
#define PRS_ZERO_LENGTH (-22)
/*
 * No space: the caller's buffer is full, the decoded data would reach 2^31
 * bytes, or an input to compress is longer than PRS_MAX_INPUT; a result cannot
 * count that many bytes.
 */
#define PRS_NO_SPACE (-28)
/*
 * The stream is malformed or truncated: fewer than 3 bytes, input ending
 * before the end marker, a copy reaching before the first output byte, a file
 * shorter than it was when sized.
 */
#define PRS_BAD_STREAM (-104)
/* The stream decodes to other bytes than those it is compared with. */
#define PRS_MISMATCH (-74)

/*
 * The longest input prs_compress and prs_archive take, about 1.78 GiB: the
 * largest whose all-literal stream, prs_max_compressed_size(PRS_MAX_INPUT) =
 * 2^31 - 2 bytes, a signed result can still count. A longer one gives
 * PRS_NO_SPACE before any byte of it is read.
 */
#define PRS_MAX_INPUT 1908874350u

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Compresses src_len bytes of src into a new buffer stored through *dst.
 * Returns the stream's length (at least 4, never more than
 * prs_max_compressed_size(src_len)); PRS_NULL_POINTER when src or dst is null,
 * PRS_ZERO_LENGTH when src_len is 0, PRS_NO_SPACE when src_len is larger than
 * PRS_MAX_INPUT, -errno when memory runs out. The content of src never makes it
 * fail. The same input always gives the same stream.
 */
int32_t prs_compress(const uint8_t *src, uint8_t **dst, uint32_t src_len);

/*
 * Stores src_len bytes of src as literals only, in a new buffer stored through
 * *dst. Returns prs_max_compressed_size(src_len), or the codes prs_compress
 * gives for the same arguments.
 */
int32_t prs_archive(const uint8_t *src, uint8_t **dst, uint32_t src_len);

/*
 * The largest stream either compressor writes for len input bytes (the
 * all-literal encoding): with m = len + 2, m + (m + 7) / 8.
 */
uint32_t prs_max_compressed_size(uint32_t len);

/*
 * Decodes the src_len bytes of src into a new buffer stored through *dst, sized
 * exactly to the result (a decoded size of 0 still hands out a buffer to free).
 * Returns the decoded size, or PRS_NULL_POINTER (null src or dst),
 * PRS_ZERO_LENGTH (src_len 0), PRS_BAD_STREAM, PRS_NO_SPACE (2^31 bytes or
 * more), -errno (out of memory).
 */
int32_t prs_decompress_buf(const uint8_t *src, uint8_t **dst, uint32_t src_len);

/*
 * Decodes the src_len bytes of src into the caller's buffer dst of dst_len
 * bytes; allocates nothing. Returns the decoded size, or PRS_NULL_POINTER
 * (null src or dst), PRS_ZERO_LENGTH (src_len or dst_len 0), PRS_BAD_STREAM,
 * PRS_NO_SPACE (dst is too small). After a failure dst holds the bytes decoded
 * until then: on PRS_NO_SPACE from a full buffer, exactly dst_len bytes.
 */
int32_t prs_decompress_buf2(const uint8_t *src, uint8_t *dst, uint32_t src_len, uint32_t dst_len);

/*
 * The size prs_decompress_buf would return for the same bytes, found without
 * allocating or writing anything: the decoded size, or PRS_NULL_POINTER,
 * PRS_ZERO_LENGTH, PRS_BAD_STREAM, PRS_NO_SPACE as prs_decompress_buf gives.
 */
int32_t prs_decompress_size(const uint8_t *src, uint32_t src_len);

/*
 * Decodes the src_len bytes of src and compares them with the expected_len
 * bytes of expected, writing and allocating nothing: the check that a stream
 * gives its input back, made without a second copy of it. Returns
 * expected_len when the stream decodes to exactly those bytes; PRS_MISMATCH
 * when any byte differs or the stream decodes to fewer or more bytes;
 * otherwise PRS_NULL_POINTER (null src, or null expected with expected_len
 * above 0), PRS_ZERO_LENGTH (src_len 0), PRS_BAD_STREAM.
 */
int32_t prs_decompress_compare(const uint8_t *src, const uint8_t *expected, uint32_t src_len,
                               uint32_t expected_len);

/*
 * Decodes the whole file named fn into a new buffer stored through *dst, as
 * prs_decompress_buf does with the file's bytes. Returns the decoded size, or
 * PRS_NULL_POINTER (null fn or dst), PRS_BAD_STREAM (bad stream, a file under
 * 3 bytes, a file that shrank while read), PRS_NO_SPACE (2^31 bytes or more),
 * -errno (the file cannot be opened, sized or read; out of memory), -EISDIR (a
 * folder), -ESPIPE (a named pipe, a device or a socket, which fail at once,
 * never waiting for a writer). The file is closed on every path.
 */
int32_t prs_decompress_file(const char *fn, uint8_t **dst);

#ifdef __cplusplus
}
#endif

#endif
