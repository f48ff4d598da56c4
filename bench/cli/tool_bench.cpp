// The tool's text forms on a large descriptor, run as a user runs them: one
// process per run, its time and its peak memory (the most resident memory the
// process held), against memcpy of the descriptor's image in the same run.
#include "LargeDescriptor.h"
#include "descriptorfile.h"
#include "descriptorimage.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the tool with `args`, its standard output going to `out`; gives its
// peak resident memory in bytes, or -1 when it did not exit with `succeeded`.
long long runTool(std::vector<std::string> args, const std::string &out, int succeeded = 0)
{
    args.insert(args.begin(), SAMPLEDEX_TOOL);
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        execv(SAMPLEDEX_TOOL, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != succeeded)
        return -1;
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

// The descriptor as a file, and the document dump makes of it, in a folder
// of their own while the program runs.
class Files {
public:
    Files()
        : folder_(fs::temp_directory_path() / ("sampledex-bench-" + std::to_string(std::random_device()())))
    {
        fs::create_directories(folder_);
        sampledex model = largeDescriptor();
        imageSize_ = descriptorimage::write(model).size();
        descriptorfile::write(model, descriptor().c_str(), false);
        runTool({"dump", descriptor()}, json());
        // One row changed in the middle, and for a merge another one beside
        // it, each in a file of its own.
        model.getSampleDetail(13, 20000)->loop ^= 1;
        descriptorfile::write(model, changed().c_str(), false);
        model.getSampleDetail(13, 20000)->loop ^= 1;
        model.getSampleDetail(13, 20001)->endLoop += 1;
        descriptorfile::write(model, theirs().c_str(), false);
    }
    ~Files() { fs::remove_all(folder_); }

    std::string descriptor() const { return (folder_ / "large.bin").string(); }
    std::string json() const { return (folder_ / "large.json").string(); }
    std::string changed() const { return (folder_ / "changed.bin").string(); }
    std::string theirs() const { return (folder_ / "theirs.bin").string(); }
    std::string file(const char *name) const { return (folder_ / name).string(); }
    size_t imageSize() const { return imageSize_; }

private:
    fs::path folder_;
    size_t imageSize_ = 0;
};

const Files &files()
{
    static const Files made;
    return made;
}

void BM_Memcpy(benchmark::State &state)
{
    const std::vector<uint8_t> image = descriptorimage::write(largeDescriptor());
    std::vector<uint8_t> copy(image.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}

// Runs the tool on the descriptor's data; the counters give the process's
// peak memory in MB and as a multiple of the descriptor's size. `succeeded`
// is the exit status that counts as success.
void measureTool(benchmark::State &state, const std::vector<std::string> &args, const std::string &out,
                 int succeeded = 0)
{
    long long peak = 0;
    for (auto _ : state) {
        const long long used = runTool(args, out, succeeded);
        if (used < 0) {
            state.SkipWithError("the tool failed");
            return;
        }
        peak = std::max(peak, used);
    }
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["peak_per_descriptor"] = double(peak) / double(files().imageSize());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files().imageSize()));
}

void BM_DumpJson(benchmark::State &state)
{
    measureTool(state, {"dump", files().descriptor()}, "/dev/null");
}

void BM_DumpCsv(benchmark::State &state)
{
    measureTool(state, {"dump", files().descriptor(), "--format", "csv"}, "/dev/null");
}

void BM_BuildJson(benchmark::State &state)
{
    measureTool(state, {"build", files().json(), files().file("built.bin")}, "/dev/null");
    state.counters["json_MB"] = double(fs::file_size(files().json())) / 1e6;
}

void BM_DumpText(benchmark::State &state)
{
    measureTool(state, {"dump", files().descriptor(), "--format", "text"}, "/dev/null");
}

// The reference for diff: the same two files loaded, by info.
void BM_InfoBoth(benchmark::State &state)
{
    measureTool(state, {"info", files().descriptor(), files().changed()}, "/dev/null");
}

// Two descriptors that differ in one row: exit status 1.
void BM_DiffOneChange(benchmark::State &state)
{
    measureTool(state, {"diff", files().descriptor(), files().changed()}, "/dev/null", 1);
}

// Each side changed one row; the result replaces a copy of OURS.
void BM_MergeOneChangeEach(benchmark::State &state)
{
    const std::string ours = files().file("ours.bin");
    fs::copy_file(files().changed(), ours, fs::copy_options::overwrite_existing);
    measureTool(state, {"merge", files().descriptor(), ours, files().theirs()}, "/dev/null");
}

} // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpJson)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DumpCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BuildJson)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DumpText)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_InfoBoth)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DiffOneChange)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_MergeOneChangeEach)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
