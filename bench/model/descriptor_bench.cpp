// Reading, writing and checking a large descriptor image in memory, against
// memcpy of the same bytes in the same run; and the peak memory of loading a
// file, an honest one and one crafted to make the model as large as a load
// allows.
#include "ImageBytes.h"
#include "LargeDescriptor.h"
#include "descriptorcheck.h"
#include "descriptordiff.h"
#include "descriptorfile.h"
#include "descriptorimage.h"
#include "descriptormerge.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <new>
#include <string>

namespace {

// Every byte the program holds through new, now and at the most, counted as
// the allocator's blocks are (with their rounding).
std::atomic<size_t> heapNow{0};
std::atomic<size_t> heapPeak{0};

} // namespace

void *operator new(size_t size)
{
    void *block = std::malloc(size);
    if (!block)
        throw std::bad_alloc();
    const size_t now = heapNow += malloc_usable_size(block);
    for (size_t peak = heapPeak; now > peak && !heapPeak.compare_exchange_weak(peak, now);) {
    }
    return block;
}

void operator delete(void *block) noexcept
{
    heapNow -= block ? malloc_usable_size(block) : 0;
    std::free(block);
}

void operator delete(void *block, size_t) noexcept
{
    operator delete(block);
}

namespace {

const std::vector<uint8_t> &largeImage()
{
    static const std::vector<uint8_t> image = descriptorimage::write(largeDescriptor());
    return image;
}

void BM_Memcpy(benchmark::State &state)
{
    const auto &image = largeImage();
    std::vector<uint8_t> copy(image.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}

void BM_ReadImage(benchmark::State &state)
{
    const auto &image = largeImage();
    for (auto _ : state) {
        sampledex model;
        model.clearSampledex();
        benchmark::DoNotOptimize(descriptorimage::read(image, model));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}

void BM_WriteImage(benchmark::State &state)
{
    const auto &image = largeImage();
    sampledex model;
    descriptorimage::read(image, model);
    for (auto _ : state) {
        auto written = descriptorimage::write(model);
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}

// Two large descriptors that differ in one row in the middle, and a third
// that differs from the first in the row beside it.
struct ChangedDescriptors {
    sampledex base = largeDescriptor(), ours = largeDescriptor(), theirs = largeDescriptor();
    ChangedDescriptors()
    {
        ours.getSampleDetail(13, 20000)->loop ^= 1;
        theirs.getSampleDetail(13, 20001)->endLoop += 1;
    }
};

const ChangedDescriptors &changedDescriptors()
{
    static const ChangedDescriptors made;
    return made;
}

void BM_DiffOneChange(benchmark::State &state)
{
    const ChangedDescriptors &d = changedDescriptors();
    for (auto _ : state)
        benchmark::DoNotOptimize(descriptordiff::diff(d.base, d.ours).entries.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(largeImage().size()));
}

void BM_MergeOneChangeEach(benchmark::State &state)
{
    const ChangedDescriptors &d = changedDescriptors();
    for (auto _ : state)
        benchmark::DoNotOptimize(descriptormerge::merge(d.base, d.ours, d.theirs).conflicts.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(largeImage().size()));
}

// The whole check of the large descriptor, which has nothing to find, and of
// one whose every sample shares its identifier with others (the argument's
// count of rows in a row, every row of an entry for the largest) and has its
// loop points wrong, where every row gives findings.
void BM_Check(benchmark::State &state)
{
    const sampledex model = largeDescriptor();
    for (auto _ : state)
        benchmark::DoNotOptimize(descriptorcheck::check(model));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(largeImage().size()));
}

void BM_CheckEveryRowWrong(benchmark::State &state)
{
    sampledex model = largeDescriptor();
    for (uint32_t entry = 0; entry < uint32_t(model.getPacCount()); ++entry)
        for (uint32_t row = 0; row < uint32_t(model.getSampleDetailCount(entry)); ++row)
            *model.getSampleDetail(entry, row) = {uint32_t(row / state.range(0) + 1), 0, 0, 0, 0, 9, 0};
    size_t findings = 0;
    for (auto _ : state)
        findings = descriptorcheck::check(model).size();
    state.counters["findings"] = double(findings);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(largeImage().size()));
}

// A file of `bytes` on disk while the program runs.
class TemporaryFile {
public:
    TemporaryFile(const std::string &name, const std::vector<uint8_t> &bytes)
        : path_(std::filesystem::temp_directory_path() / name)
    {
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    ~TemporaryFile() { std::filesystem::remove(path_); }
    const std::filesystem::path &path() const { return path_; }
    size_t size() const { return std::filesystem::file_size(path_); }

private:
    std::filesystem::path path_;
};

// Half a million table entries, all at one record of 100,000 samples: a 4 MB
// file whose entries, each the whole record, would take 1 TB. The load stops
// once they would take more than twice the file and 1 MiB.
std::vector<uint8_t> sharedRecordImage()
{
    constexpr uint32_t count = 500'000, samples = 100'000;
    constexpr uint32_t record = (descriptorimage::headerSize + 4 * count) / 32 * 32 + 32;
    Bytes image;
    image.text("SDEX", 4).u32(count).zeros(descriptorimage::descriptionField);
    for (uint32_t i = 0; i < count; ++i)
        image.u32(record);
    image.padTo(record).u32(samples).zeros(descriptorimage::nameField);
    return image.zeros(size_t(samples) * descriptorimage::sampleEntrySize).data;
}

// Loads the file again and again, and reports the most the load held at once
// against the file's size.
void loadMeasuringPeak(benchmark::State &state, const TemporaryFile &file)
{
    double peakPerFileByte = 0;
    size_t entries = 0;
    for (auto _ : state) {
        const size_t before = heapNow;
        heapPeak = before;
        {
            sampledex model;
            benchmark::DoNotOptimize(descriptorfile::read(model, file.path().c_str(), false));
            entries = model.entries().size();
        }
        peakPerFileByte = double(heapPeak - before) / double(file.size());
    }
    state.counters["peak_per_file_byte"] = peakPerFileByte;
    state.counters["entries"] = double(entries);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
}

void BM_LoadLargeFile(benchmark::State &state)
{
    static const TemporaryFile file("sampledex-bench-large.bin", largeImage());
    loadMeasuringPeak(state, file);
}

void BM_LoadSharedRecordFile(benchmark::State &state)
{
    static const TemporaryFile file("sampledex-bench-shared-record.bin", sharedRecordImage());
    loadMeasuringPeak(state, file);
}

} // namespace

BENCHMARK(BM_LoadLargeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSharedRecordFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffOneChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeOneChangeEach)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckEveryRowWrong)->Arg(2)->Arg(1 << 30)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
