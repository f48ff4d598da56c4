// The tool's saves when something stops them: a file-size limit, a signal
// that ends it, another run editing or replacing the same file.
#include "ChildProcess.h"
#include "LockWaits.h"
#include "ModelFixtures.h"
#include "NamedCases.h"
#include "SaveTemporaries.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testcases::PrintTo;

namespace fs = std::filesystem;

// Starts the tool with `args`, its standard error going to `errPath`, after
// `prepare` has run in the child; the child's process id.
pid_t startTool(const std::vector<std::string> &args, const std::string &errPath,
                const std::function<void()> &prepare = {})
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    if (prepare)
        prepare();
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    std::vector<char *> argv{const_cast<char *>(SAMPLEDEX_TOOL)};
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    execv(SAMPLEDEX_TOOL, argv.data());
    _exit(127);
}

int statusOf(pid_t child)
{
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

class InterruptedSave : public ::testing::Test {
protected:
    TempDir dir;
    const std::string out = dir.file("out.bin");
    const std::string err = dir.file("stderr");
    const std::vector<uint8_t> oldBytes = std::vector<uint8_t>(100, 0x22);
};

TEST_F(InterruptedSave, FileSizeLimitFailsTheWriteAndLeavesNoTemporary)
{
    writeBytes(out, oldBytes);
    const pid_t tool = startTool({"default", out}, err, [] {
        const rlimit small{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &small);
    });
    const int status = statusOf(tool);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(textOf(err), "sampledex: " + out + ": cannot write: File too large\n");
    EXPECT_EQ(readBytes(out), oldBytes);
    EXPECT_EQ(saveTemporariesBelow(dir.path()), std::vector<std::string>{});
}

// A plain descriptor of 16 MB, long enough to write that a test can catch its
// temporary file while it is written.
std::string bigDescriptorIn(const TempDir &dir)
{
    sampledex model;
    for (uint32_t entry = 0; entry < 4; ++entry)
        model.addSampledex(entryNamed("big.pac", std::vector<sampleDetails>(200000)), entry);
    const std::string big = dir.file("big/big.bin");
    fs::create_directory(dir.file("big"));
    writeDescriptor(big, model);
    return big;
}

// Starts `convert IN OUT` and gives its process id once its temporary file
// has appeared in OUT's folder (the tool may have got further since).
pid_t convertUntilItsTemporaryAppears(const std::string &in, const std::string &out, const std::string &err)
{
    const int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, fs::path(out).parent_path().c_str(), IN_CREATE);
    const pid_t tool = startTool({"convert", in, out}, err);
    alignas(inotify_event) char events[4096];
    for (bool seen = false; !seen;) {
        const ssize_t got = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            seen = seen || std::string(event->name).starts_with(".sampledex-");
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
        seen = seen || got <= 0;
    }
    close(watch);
    return tool;
}

class SignalledSave : public InterruptedSave, public ::testing::WithParamInterface<int> {};

// The signal comes the moment the temporary file appears, while the tool
// writes it. A save that had already replaced the file when the signal came
// (the tool may still be ending, by the signal then) leaves it whole; such a
// run proves nothing and is tried again.
TEST_P(SignalledSave, RemovesTheTemporaryAndEndsByTheSignal)
{
    const std::string big = bigDescriptorIn(dir);
    const std::vector<uint8_t> converted = readBytes(big);
    bool stopped = false;
    for (int round = 0; round < 20 && !stopped; ++round) {
        fs::remove(out);
        const pid_t tool = convertUntilItsTemporaryAppears(big, out, err);
        kill(tool, GetParam());
        const int status = statusOf(tool);
        const bool signalled = WIFSIGNALED(status) && WTERMSIG(status) == GetParam();
        EXPECT_TRUE(signalled || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << textOf(err);
        EXPECT_EQ(saveTemporariesBelow(dir.path()), std::vector<std::string>{}) << "round " << round;
        const bool saved = fs::exists(out);
        EXPECT_TRUE(saved || signalled) << "round " << round << ": a run that ended well saved";
        EXPECT_TRUE(!saved || readBytes(out) == converted) << "round " << round << ": the saved file, whole";
        stopped = signalled && !saved;
    }
    EXPECT_TRUE(stopped) << "every run had saved before its signal";
}

INSTANTIATE_TEST_SUITE_P(Tool, SignalledSave, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto &info) { return std::string(strsignal(info.param)); });

// Runs the tool with `args` as the first process of a PID namespace of its
// own, as in a container, where no process outside is seen: its exit code, or
// nothing when no such namespace can be made here.
std::optional<int> runInAPidNamespace(const std::vector<std::string> &args, const std::string &errPath)
{
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWPID) != 0)
            _exit(77);
        const int status = statusOf(startTool(args, errPath));
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
    }
    const int status = statusOf(child);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 77)
        return std::nullopt;
    return WEXITSTATUS(status);
}

// Two containers sharing a folder: a save in one, which sees no process of
// the id in the other's temporary file name, leaves that live temporary
// alone. The outer save is stopped while its temporary is there.
TEST_F(InterruptedSave, ASaveInAnotherPidNamespaceLeavesALiveTemporaryAlone)
{
    const std::string big = bigDescriptorIn(dir);
    bool met = false;
    for (int round = 0; round < 10 && !met; ++round) {
        fs::remove(out);
        const pid_t outer = convertUntilItsTemporaryAppears(big, out, err);
        kill(outer, SIGSTOP);
        met = !saveTemporariesBelow(dir.path()).empty();
        std::optional<int> inner = 0;
        if (met)
            inner = runInAPidNamespace({"default", dir.file("other.bin")}, dir.file("err-inner"));
        kill(outer, SIGCONT);
        const int status = statusOf(outer);
        if (!inner)
            GTEST_SKIP() << "no PID namespace can be made here (needs root or user namespaces)";
        EXPECT_EQ(*inner, 0) << textOf(dir.file("err-inner"));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << textOf(err);
        EXPECT_TRUE(readBytes(out) == readBytes(big)) << "round " << round;
    }
    EXPECT_TRUE(met) << "every save finished before it was stopped";
}

// The names in `folder` that begin with `prefix`, as paths.
std::vector<std::string> namesBeginning(const fs::path &folder, const std::string &prefix)
{
    std::vector<std::string> found;
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(prefix))
            found.push_back(entry.path().string());
    return found;
}

// A bind-mounted file (which no rename can replace) whose write in place
// fails half way: it holds neither version then, and the whole new one is
// kept beside it, named in the message, where no later save removes it.
TEST_F(InterruptedSave, AFailedWriteInPlaceKeepsTheNewFileWholeAndNamesIt)
{
    const std::string host = dir.file("host.bin"), data = dir.file("data"), target = data + "/sound.bin";
    fs::create_directory(data);
    writeBytes(host, oldBytes);
    writeBytes(target, {});
    const std::string expected = dir.file("expected.bin");
    ASSERT_EQ(runTool({"default", expected}).exitCode, 0);
    // In a mount namespace of the child's own, so that no mount outlives it.
    const std::optional<std::string> outcome = inChild([&]() -> std::string {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(host.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "no mount";
        const ToolRun failed = runTool({"default", target}, RunSetup().preparedBy([&] {
            const char *asan = std::getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
            setenv("LD_PRELOAD", SAMPLEDEX_FAILING_WRITES, 1);
            setenv("SAMPLEDEX_FAILING_FILE", target.c_str(), 1);
        }));
        const ToolRun later = runTool({"default", data + "/other.bin"});
        return std::to_string(failed.exitCode) + "|" + failed.err + "|" + std::to_string(later.exitCode);
    });
    if (outcome == "no mount")
        GTEST_SKIP() << "cannot bind-mount a file here (needs root and mount namespaces)";
    const std::vector<std::string> kept = namesBeginning(data, "sound.bin.unsaved-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(outcome, "1|sampledex: " + target +
                           ": cannot write: Input/output error; the new file is kept whole as " + kept[0] +
                           "\n|0");
    EXPECT_TRUE(readBytes(kept[0]) == readBytes(expected)) << "the new file, whole";
    EXPECT_TRUE(readBytes(host) != readBytes(expected) && readBytes(host) != oldBytes) << "the mounted file";
    EXPECT_EQ(saveTemporariesBelow(data), std::vector<std::string>{});
}

std::vector<uint8_t> oneItemArchive()
{
    std::vector<uint8_t> archive(64, 0);
    archive[28] = 32; // one item of 32 bytes after its header
    return archive;
}

// Each import loads the descriptor, adds its archive and saves: without the
// lock, the later save would drop the earlier import.
TEST_F(InterruptedSave, TwoImportsAtOnceBothLand)
{
    writeBytes(dir.file("a.pac"), oneItemArchive());
    writeBytes(dir.file("b.pac"), oneItemArchive());
    for (int round = 0; round < 10; ++round) {
        sampledex empty;
        writeDescriptor(out, empty);
        const pid_t first = startTool({"import-pac", out, dir.file("a.pac")}, dir.file("err-a"));
        const pid_t second = startTool({"import-pac", out, dir.file("b.pac")}, dir.file("err-b"));
        EXPECT_EQ(statusOf(first), 0) << textOf(dir.file("err-a"));
        EXPECT_EQ(statusOf(second), 0) << textOf(dir.file("err-b"));
        sampledex model;
        ASSERT_NE(model.loadSampledex(out.c_str(), false), 0u);
        EXPECT_EQ(model.getPacCount(), 2) << "round " << round;
    }
}

// Whether `process` waits in flock for the lock of the file `path` names
// now, not of one that was replaced there.
bool waitsForTheLockOf(pid_t process, const std::string &path)
{
    const std::string task = "/proc/" + std::to_string(process);
    std::ifstream call(task + "/syscall");
    long number = -1;
    std::string descriptor;
    if (!(call >> number >> descriptor) || number != SYS_flock)
        return false;
    std::error_code error;
    const fs::path locked =
        fs::read_symlink(task + "/fd/" + std::to_string(std::stol(descriptor, nullptr, 16)), error);
    return !error && locked == fs::weakly_canonical(path);
}

// An import that waited for the lock of a descriptor that another save
// replaced meanwhile waits again, for the lock of the file saved, before it
// reads it: the one it waited for guards nothing now, and what the holder of
// the new lock writes is not lost.
TEST_F(InterruptedSave, AnEditThatWaitedLocksTheFileSavedMeanwhile)
{
    writeBytes(dir.file("a.pac"), oneItemArchive());
    sampledex empty;
    writeDescriptor(out, empty);
    const int oldFile = open(out.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(oldFile, LOCK_EX), 0);
    const pid_t tool = startTool({"import-pac", out, dir.file("a.pac")}, err);
    ASSERT_TRUE(becomesTrue([&] { return waitsForTheLockOf(tool, out); }));
    sampledex saved;
    saved.setDescription("saved meanwhile");
    writeDescriptor(dir.file("saved.bin"), saved);
    const int newFile = open(dir.file("saved.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(newFile, LOCK_EX), 0);
    fs::rename(dir.file("saved.bin"), out);
    close(oldFile);
    int status = 0;
    bool ended = false;
    const bool waitsAgain = becomesTrue([&] {
        ended = ended || waitpid(tool, &status, WNOHANG) == tool;
        return ended || waitsForTheLockOf(tool, out);
    });
    ASSERT_TRUE(waitsAgain && !ended) << "the import went on without the saved file's lock";
    sampledex edited; // by the holder of the saved file's lock, which the import then sees
    edited.setDescription("edited under the lock");
    writeDescriptor(dir.file("edited.bin"), edited);
    fs::rename(dir.file("edited.bin"), out);
    close(newFile);
    status = statusOf(tool);
    EXPECT_EQ(status, 0) << textOf(err);
    sampledex model;
    ASSERT_NE(model.loadSampledex(out.c_str(), false), 0u);
    EXPECT_STREQ(model.getDescription(), "edited under the lock");
    EXPECT_EQ(model.getPacCount(), 1);
}

class IgnoredSignal : public InterruptedSave, public ::testing::WithParamInterface<int> {};

// A signal ignored when the tool starts (under nohup, or in a background job)
// stays ignored: sent while an import waits for the descriptor's lock, it
// neither ends the import nor keeps it from landing.
TEST_P(IgnoredSignal, StaysIgnored)
{
    writeBytes(dir.file("a.pac"), oneItemArchive());
    sampledex empty;
    writeDescriptor(out, empty);
    const int held = open(out.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const int ignored = GetParam();
    const pid_t tool =
        startTool({"import-pac", out, dir.file("a.pac")}, err, [ignored] { std::signal(ignored, SIG_IGN); });
    const bool waits = becomesTrue([tool] { return waitsForAFileLock("/proc/" + std::to_string(tool)); });
    kill(tool, ignored);
    close(held);
    ASSERT_TRUE(waits) << "the import never waited for the lock";
    const int status = statusOf(tool);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << textOf(err);
    sampledex model;
    ASSERT_NE(model.loadSampledex(out.c_str(), false), 0u);
    EXPECT_EQ(model.getPacCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Tool, IgnoredSignal, testing::Values(SIGHUP, SIGINT, SIGTERM),
                         [](const auto &info) { return std::string(strsignal(info.param)); });

// A command that replaces a descriptor, "OUT" standing for it, the inputs
// named "@/other.*" holding a descriptor of its own.
struct Replacement {
    const char *name;
    std::vector<std::string> args;
};

// A descriptor "before" at OUT, and an archive whose import takes long
// enough for another command to meet it in the middle.
class DuringAnImport : public InterruptedSave {
protected:
    void SetUp() override
    {
        sampledex other;
        other.setDescription("other");
        other.addSampledex(entryNamed("other.pac"), 0);
        writeDescriptor(dir.file("other.bin"), other);
        writeDescriptor(dir.file("other.prs"), other, true);
        writeText(dir.file("other.json"), R"({"description": "other", "entries": []})");
        // Empty items, each a header of zeros: walking half a million of them
        // gives another command time to meet the import in the middle.
        writeBytes(slowArchive, {});
        fs::resize_file(slowArchive, 500'000 * 32);
    }

    void startFromScratch(bool compressed = false)
    {
        sampledex before;
        before.setDescription("before");
        writeDescriptor(out, before, compressed);
    }
    ToolRun runWithOut(const std::vector<std::string> &withOut)
    {
        std::vector<std::string> args = expanded(withOut, dir);
        std::replace(args.begin(), args.end(), std::string("OUT"), out);
        return runTool(args);
    }
    ToolRun import() { return runTool({"import-pac", out, slowArchive}); }
    // Starts the import and waits until it holds the descriptor.
    pid_t startImport()
    {
        const pid_t importing = startTool({"import-pac", out, slowArchive}, err);
        EXPECT_TRUE(becomesTrue([&] { return lockedElsewhere(out); })) << "the import holds the descriptor";
        return importing;
    }

    const std::string slowArchive = dir.file("slow.pac");
};

class ReplacingDuringAnImport : public DuringAnImport, public testing::WithParamInterface<Replacement> {
protected:
    ToolRun replace() { return runWithOut(GetParam().args); }
};

// The import loads, walks the archive and saves; a replace that comes
// meanwhile waits for it, so the result is the two in one order or the
// other, never the import's save undoing the replace.
TEST_P(ReplacingDuringAnImport, ComesAfterItNeverInside)
{
    startFromScratch();
    ASSERT_EQ(replace().exitCode, 0);
    ASSERT_EQ(import().exitCode, 0);
    const std::vector<uint8_t> replacedThenImported = readBytes(out);
    startFromScratch();
    ASSERT_EQ(import().exitCode, 0);
    ASSERT_EQ(replace().exitCode, 0);
    const std::vector<uint8_t> importedThenReplaced = readBytes(out);
    ASSERT_TRUE(replacedThenImported != importedThenReplaced);

    startFromScratch();
    const pid_t importing = startImport();
    const ToolRun replaced = replace();
    EXPECT_EQ(statusOf(importing), 0) << textOf(err);
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_TRUE(readBytes(out) == importedThenReplaced) << "the replace came after the import";
}

INSTANTIATE_TEST_SUITE_P(Tool, ReplacingDuringAnImport,
                         testing::Values(Replacement{"Convert", {"convert", "@/other.prs", "OUT"}},
                                         Replacement{"Build", {"build", "@/other.json", "OUT"}},
                                         Replacement{"Default", {"default", "OUT"}},
                                         Replacement{"PrsDecompress",
                                                     {"prs", "decompress", "@/other.prs", "OUT"}}),
                         [](const auto &info) { return std::string(info.param.name); });

// A command that reads the descriptor it replaces, "OUT", stored in the form
// `compressedBefore` and left in the form `compressedAfter`.
struct Rewrite {
    const char *name;
    std::vector<std::string> args;
    bool compressedBefore;
    bool compressedAfter;
};

class RewritingDuringAnImport : public DuringAnImport, public testing::WithParamInterface<Rewrite> {};

// Started while the import walks its archive, the rewrite waits for it before
// it reads, so it rewrites the imported descriptor instead of undoing it.
TEST_P(RewritingDuringAnImport, KeepsWhatTheImportAdded)
{
    startFromScratch(GetParam().compressedBefore);
    const pid_t importing = startImport();
    const ToolRun rewritten = runWithOut(GetParam().args);
    EXPECT_EQ(statusOf(importing), 0) << textOf(err);
    EXPECT_EQ(rewritten.exitCode, 0) << rewritten.err;
    sampledex model;
    ASSERT_NE(model.loadSampledex(out.c_str(), GetParam().compressedAfter), 0u);
    EXPECT_STREQ(model.getDescription(), "before");
    EXPECT_GE(model.findPac("slow.pac"), 0) << "the import's entry is there";
}

INSTANTIATE_TEST_SUITE_P(
    Tool, RewritingDuringAnImport,
    testing::Values(Rewrite{"Convert", {"convert", "OUT", "OUT", "--to", "bin"}, false, false},
                    Rewrite{"PrsCompress", {"prs", "compress", "OUT", "OUT"}, false, true},
                    Rewrite{"PrsDecompress", {"prs", "decompress", "OUT", "OUT"}, true, false},
                    Rewrite{"Merge", {"merge", "OUT", "OUT", "OUT"}, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
