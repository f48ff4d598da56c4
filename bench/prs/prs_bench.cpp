// The PRS codec against zlib (inflate; deflate at levels 6 and 9) and memcpy,
// in one run on the same inputs. Each benchmark reports bytes per second of
// decoded data, the compressed size as a share of the input, and the heap in
// use at its peak during one call (output buffers included).
#include "BenchInputs.h"
#include "HeapCounter.h"
#include "prs.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using bench::Input;
using bench::inputs;

const Input &inputOf(const benchmark::State &state)
{
    return inputs().at(static_cast<size_t>(state.range(0)));
}

void report(benchmark::State &state, const Input &input, size_t compressed, size_t peak)
{
    state.SetLabel(input.name);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.bytes.size()));
    state.counters["ratio"] = static_cast<double>(compressed) / static_cast<double>(input.bytes.size());
    state.counters["peak_KiB"] = static_cast<double>(peak) / 1024.0;
}

// ---- PRS -----------------------------------------------------------------

void PRS_compress(benchmark::State &state)
{
    const Input &input = inputOf(state);
    int32_t length = 0;
    size_t peak = 0;
    for (auto _ : state) {
        heap::resetPeak();
        uint8_t *out = nullptr;
        length = prs_compress(input.bytes.data(), &out, static_cast<uint32_t>(input.bytes.size()));
        peak = heap::peakSinceReset();
        std::free(out);
    }
    report(state, input, static_cast<size_t>(length), peak);
}

void PRS_decompress_buf(benchmark::State &state)
{
    const Input &input = inputOf(state);
    const Bytes stream = bench::prsStream(input.bytes);
    size_t peak = 0;
    for (auto _ : state) {
        heap::resetPeak();
        uint8_t *out = nullptr;
        const int32_t length = prs_decompress_buf(stream.data(), &out, static_cast<uint32_t>(stream.size()));
        peak = heap::peakSinceReset();
        if (length != static_cast<int32_t>(input.bytes.size()) ||
            std::memcmp(out, input.bytes.data(), input.bytes.size()))
            state.SkipWithError("prs_decompress_buf did not give the input back");
        std::free(out);
    }
    report(state, input, stream.size(), peak);
}

// Calls one after another in a plain loop, each freeing what the one before
// was handed, with no bookkeeping in between: the allocator's state from call
// to call is then that of a program decoding one file after another, and may
// differ from the framework's loop above.
void PRS_decompress_buf_plain_loop(benchmark::State &state)
{
    const Input &input = inputOf(state);
    const Bytes stream = bench::prsStream(input.bytes);
    constexpr int calls = 8;
    for (auto _ : state)
        for (int i = 0; i < calls; ++i) {
            uint8_t *out = nullptr;
            if (prs_decompress_buf(stream.data(), &out, static_cast<uint32_t>(stream.size())) !=
                static_cast<int32_t>(input.bytes.size()))
                state.SkipWithError("prs_decompress_buf did not decode the whole input");
            std::free(out);
        }
    report(state, input, stream.size(), input.bytes.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * calls * input.bytes.size()));
}

// Into a buffer the caller made once, of the decoded size.
void PRS_decompress_buf2(benchmark::State &state)
{
    const Input &input = inputOf(state);
    const Bytes stream = bench::prsStream(input.bytes);
    Bytes out(input.bytes.size());
    for (auto _ : state) {
        const int32_t length =
            prs_decompress_buf2(stream.data(), out.data(), static_cast<uint32_t>(stream.size()),
                                static_cast<uint32_t>(out.size()));
        if (length != static_cast<int32_t>(input.bytes.size()))
            state.SkipWithError("prs_decompress_buf2 did not decode the whole input");
        benchmark::ClobberMemory();
    }
    if (out != input.bytes)
        state.SkipWithError("prs_decompress_buf2 did not give the input back");
    report(state, input, stream.size(), out.size());
}

// The count alone, which prs_decompress_buf runs over the rest of a stream
// that its guess of the size misses.
void PRS_decompress_size(benchmark::State &state)
{
    const Input &input = inputOf(state);
    const Bytes stream = bench::prsStream(input.bytes);
    for (auto _ : state)
        if (prs_decompress_size(stream.data(), static_cast<uint32_t>(stream.size())) !=
            static_cast<int32_t>(input.bytes.size()))
            state.SkipWithError("prs_decompress_size did not count the input");
    report(state, input, stream.size(), 0);
}

// The check a save of a compressed descriptor makes: the stream decoded
// against its input, storing nothing.
void PRS_decompress_compare(benchmark::State &state)
{
    const Input &input = inputOf(state);
    const Bytes stream = bench::prsStream(input.bytes);
    for (auto _ : state)
        if (prs_decompress_compare(stream.data(), input.bytes.data(), static_cast<uint32_t>(stream.size()),
                                   static_cast<uint32_t>(input.bytes.size())) !=
            static_cast<int32_t>(input.bytes.size()))
            state.SkipWithError("prs_decompress_compare did not find the input");
    report(state, input, stream.size(), 0);
}

// ---- zlib ----------------------------------------------------------------

z_stream countedStream()
{
    z_stream stream{};
    stream.zalloc = heap::zlibAlloc;
    stream.zfree = heap::zlibFree;
    return stream;
}

// Compresses into `out` (deflateBound bytes); returns the stream's length.
size_t zlibDeflate(const Bytes &input, Bytes &out, int level)
{
    z_stream stream = countedStream();
    deflateInit(&stream, level);
    out.resize(deflateBound(&stream, static_cast<uLong>(input.size())));
    stream.next_in = const_cast<Bytef *>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    deflateEnd(&stream);
    return stream.total_out;
}

void zlib_deflate(benchmark::State &state, int level)
{
    const Input &input = inputOf(state);
    Bytes out;
    size_t length = 0;
    size_t peak = 0;
    for (auto _ : state) {
        heap::resetPeak();
        length = zlibDeflate(input.bytes, out, level);
        peak = heap::peakSinceReset() + out.size();
    }
    report(state, input, length, peak);
}

void zlib_deflate_6(benchmark::State &state)
{
    zlib_deflate(state, 6);
}

void zlib_deflate_9(benchmark::State &state)
{
    zlib_deflate(state, 9);
}

// Like prs_decompress_buf, inflate delivers into a new heap buffer each time
// (of the known decoded size), so both pay for fresh memory alike.
void zlib_inflate(benchmark::State &state)
{
    const Input &input = inputOf(state);
    Bytes compressed;
    compressed.resize(zlibDeflate(input.bytes, compressed, 9));
    size_t peak = 0;
    for (auto _ : state) {
        heap::resetPeak();
        auto *out = static_cast<uint8_t *>(std::malloc(input.bytes.size()));
        z_stream stream = countedStream();
        inflateInit(&stream);
        stream.next_in = compressed.data();
        stream.avail_in = static_cast<uInt>(compressed.size());
        stream.next_out = out;
        stream.avail_out = static_cast<uInt>(input.bytes.size());
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END ||
            std::memcmp(out, input.bytes.data(), input.bytes.size()))
            state.SkipWithError("inflate did not give the input back");
        inflateEnd(&stream);
        peak = heap::peakSinceReset();
        std::free(out);
    }
    report(state, input, compressed.size(), peak);
}

void memcpy_copy(benchmark::State &state)
{
    const Input &input = inputOf(state);
    Bytes out(input.bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), input.bytes.data(), input.bytes.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    report(state, input, input.bytes.size(), out.size());
}

void everyInput(benchmark::internal::Benchmark *benchmark)
{
    for (size_t i = 0; i < inputs().size(); ++i)
        benchmark->Arg(static_cast<int64_t>(i));
    benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(PRS_decompress_buf)->Apply(everyInput);
BENCHMARK(PRS_decompress_buf_plain_loop)->Apply(everyInput);
BENCHMARK(PRS_decompress_buf2)->Apply(everyInput);
BENCHMARK(PRS_decompress_size)->Apply(everyInput);
BENCHMARK(PRS_decompress_compare)->Apply(everyInput);
BENCHMARK(zlib_inflate)->Apply(everyInput);
BENCHMARK(memcpy_copy)->Apply(everyInput);
BENCHMARK(PRS_compress)->Apply(everyInput);
BENCHMARK(zlib_deflate_6)->Apply(everyInput);
BENCHMARK(zlib_deflate_9)->Apply(everyInput);

} // namespace

BENCHMARK_MAIN();
