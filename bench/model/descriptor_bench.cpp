// Reading and writing a large descriptor image in memory, against memcpy of
// the same bytes in the same run.
#include "descriptorimage.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// 26 entries of 40,000 samples each: about 20 MB of image.
const std::vector<uint8_t> &largeImage()
{
    static const std::vector<uint8_t> image = [] {
        sampledex model;
        for (uint32_t entry = 0; entry < 26; ++entry) {
            sampleDescription pac;
            const std::string name = "area" + std::to_string(entry) + ".pac";
            name.copy(pac.fileName, name.size());
            pac.details.resize(40000);
            for (uint32_t i = 0; i < pac.details.size(); ++i)
                pac.details[i] = {entry * 40000 + i,        uint8_t(3 + i % 2), uint8_t(i),
                                  uint16_t(i % 7 == 0),     i * 4096,           i % 7 == 0 ? i : 0,
                                  i % 7 == 0 ? i + 5000 : 0};
            model.addSampledex(std::move(pac), entry);
        }
        return descriptorimage::write(model);
    }();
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

} // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteImage)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
