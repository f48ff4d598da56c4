// What a save does with what stands at its path: links, files that are not
// plain ones, files of other users, the temporary file. Real files in a
// temporary folder; what could wait for ever runs in a child with a deadline.
#include "ChildProcess.h"
#include "ErrorCollector.h"
#include "LockWaits.h"
#include "ModelFixtures.h"
#include "NamedCases.h"
#include "SaveTemporaries.h"
#include "TempDir.h"
#include "descriptorfile.h"
#include "fileio.h"
#include "sampledex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

namespace {

using testcases::PrintTo;

namespace fs = std::filesystem;

const std::string creatingFailed = "Error saving file: Error creating file";

// The names in a folder, hidden ones included.
std::set<std::string> namesIn(const fs::path &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Saves `model` to `path`; the messages reported.
std::vector<std::string> saveModel(sampledex &model, const std::string &path)
{
    const ErrorCollector errors;
    model.saveSampledex(path.c_str(), false);
    return errors.messages;
}

// Saves an empty descriptor (80 bytes) to `path`.
std::vector<std::string> saveEmpty(const std::string &path)
{
    sampledex model;
    return saveModel(model, path);
}

// The same in a child, joined into one text; nothing when it did not end
// within the deadline.
std::optional<std::string> saveEmptyInChild(const std::string &path)
{
    return inChild([&] {
        std::string text;
        for (const std::string &message : saveEmpty(path))
            text += message;
        return text;
    });
}

struct stat statusOf(const std::string &path)
{
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

const std::vector<uint8_t> oldBytes(100, 0x11);

// ---- Links: the link stays, the file it names is written.

struct LinkCase {
    const char *name;
    // Makes "mods/sound.bin" lead to the returned file (which may not exist).
    std::function<std::string(const TempDir &)> link;
};

// Makes `from` the first of a chain of `count` links ending at `to`, the
// others beside `to` and relative.
bool chainOfLinks(const fs::path &from, int count, const fs::path &to)
{
    std::error_code error;
    fs::path next = to.filename();
    for (int i = count - 1; i >= 1 && !error; --i) {
        const fs::path link = to.parent_path() / (to.filename().string() + ".link" + std::to_string(i));
        fs::create_symlink(next, link, error);
        next = link.filename();
    }
    if (!error)
        fs::create_symlink(fs::relative(to.parent_path(), from.parent_path()) / next, from, error);
    return !error;
}

// As many links as the system follows in one path.
constexpr int systemLinkLimit = 40;

class SavingThroughLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(SavingThroughLinks, WritesTheFileTheLinkNamesAndKeepsTheLink)
{
    const TempDir dir;
    fs::create_directories(dir.path() / "game");
    fs::create_directories(dir.path() / "mods");
    const std::string linkPath = dir.file("mods/sound.bin");
    const std::string target = GetParam().link(dir);
    const fs::path linkText = fs::read_symlink(linkPath);

    EXPECT_TRUE(saveEmpty(linkPath).empty());
    EXPECT_TRUE(fs::is_symlink(linkPath));
    EXPECT_EQ(fs::read_symlink(linkPath), linkText);
    EXPECT_EQ(readBytes(target).size(), 80u);
    EXPECT_EQ(saveTemporariesBelow(dir.path()), std::vector<std::string>{});
}

const std::vector<LinkCase> linkCases{
    {"Relative",
     [](const TempDir &dir) {
         writeBytes(dir.file("game/sound.bin"), oldBytes);
         fs::create_symlink("../game/sound.bin", dir.file("mods/sound.bin"));
         return dir.file("game/sound.bin");
     }},
    {"Absolute",
     [](const TempDir &dir) {
         writeBytes(dir.file("game/sound.bin"), oldBytes);
         fs::create_symlink(dir.file("game/sound.bin"), dir.file("mods/sound.bin"));
         return dir.file("game/sound.bin");
     }},
    {"ToAMissingFile",
     [](const TempDir &dir) {
         fs::create_symlink("../game/new.bin", dir.file("mods/sound.bin"));
         return dir.file("game/new.bin");
     }},
    {"ThroughAnotherLink",
     [](const TempDir &dir) {
         writeBytes(dir.file("game/sound.bin"), oldBytes);
         fs::create_symlink("sound.bin", dir.file("game/current.bin"));
         fs::create_symlink("../game/current.bin", dir.file("mods/sound.bin"));
         return dir.file("game/sound.bin");
     }},
    {"ThroughAsManyLinksAsTheSystemFollows",
     [](const TempDir &dir) {
         writeBytes(dir.file("game/sound.bin"), oldBytes);
         EXPECT_TRUE(chainOfLinks(dir.file("mods/sound.bin"), systemLinkLimit, dir.file("game/sound.bin")));
         return dir.file("game/sound.bin");
     }},
};

INSTANTIATE_TEST_SUITE_P(SaveTarget, SavingThroughLinks, testing::ValuesIn(linkCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- What is not a plain file is never replaced, and the save does not wait.

struct SpecialCase {
    const char *name;
    // Makes the thing at `path`; false when this system does not let us.
    std::function<bool(const std::string &path)> make;
};

// ---- A save meeting an edit of the same file.

// The editor's Save while another program edits the file, as an import does
// from its load to its save holding the file's lock (here another thread):
// the save waits for the edit to end and comes after it, instead of being
// undone by it.
TEST(SaveTarget, SaveWaitsForAnEditOfTheFileToEnd)
{
    const TempDir dir;
    const std::string path = dir.file("sound.bin");
    saveEmpty(path);
    std::atomic<bool> editing{false}, saved{false};
    const std::string saver = "/proc/self/task/" + std::to_string(gettid());
    std::thread editor([&] {
        const fileio::EditLock lock(path.c_str());
        sampledex edited;
        edited.loadSampledex(path.c_str(), false);
        edited.setDescription("edited");
        editing = true;
        EXPECT_TRUE(becomesTrue([&] { return saved || waitsForAFileLock(saver); }));
        edited.saveSampledex(path.c_str(), false);
    });
    ASSERT_TRUE(becomesTrue([&] { return editing.load(); }));
    sampledex mine;
    mine.setDescription("saved");
    EXPECT_TRUE(saveModel(mine, path).empty());
    saved = true;
    editor.join();

    sampledex loaded;
    ASSERT_NE(loaded.loadSampledex(path.c_str(), false), 0u);
    EXPECT_STREQ(loaded.getDescription(), "saved");
}

// ---- A file that is a mount point of its own, as containers bind single
// files, cannot be renamed over: it is written in place.

TEST(SaveTarget, WritesABindMountedFileInPlace)
{
    const TempDir dir;
    const std::string host = dir.file("host.bin"), target = dir.file("sound.bin");
    writeBytes(host, oldBytes);
    writeBytes(target, std::vector<uint8_t>(10, 0x22));
    // In a mount namespace of the child's own, so that no mount outlives it.
    const std::optional<std::string> saved = inChild([&]() -> std::string {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(host.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "no mount";
        std::string text;
        for (const std::string &message : saveEmpty(target))
            text += message;
        return text + (readBytes(host).size() == 80 ? "" : "host not written");
    });
    if (saved == "no mount")
        GTEST_SKIP() << "cannot bind-mount a file here (needs root and mount namespaces)";
    EXPECT_EQ(saved, "");
    EXPECT_EQ(readBytes(host).size(), 80u) << "the file mounted, written in place";
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"host.bin", "sound.bin"})) << "no temporary left";
}

// A bind-mounted file on a small file system that a larger save may not fit
// on: the save is refused before a byte is overwritten, or fits whole.
struct NearlyFullCase {
    const char *name;
    uint32_t samples; // of the descriptor saved, 20 bytes each
    bool fits;
};

class SavingOntoANearlyFullMount : public testing::TestWithParam<NearlyFullCase> {};

TEST_P(SavingOntoANearlyFullMount, ReservesTheRoomFirst)
{
    const TempDir dir;
    const std::string small = dir.file("small"), target = dir.file("sound.bin");
    const std::string host = small + "/sound.bin";
    const std::vector<uint8_t> old(8192, 0x11);
    fs::create_directory(small);
    writeBytes(target, {});
    sampledex model;
    model.addSampledex(entryNamed("a.pac", std::vector<sampleDetails>(GetParam().samples)), 0);
    const TempDir elsewhere;
    saveModel(model, elsewhere.file("plain.bin"));
    const auto size = fs::file_size(elsewhere.file("plain.bin"));
    // In a mount namespace of the child's own, so that no mount outlives it:
    // 64 KiB, 48 of them taken by the old file and another.
    const std::optional<std::string> saved = inChild([&]() -> std::string {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("small", small.c_str(), "tmpfs", 0, "size=64k") != 0)
            return "no mount";
        writeBytes(host, old);
        writeBytes(small + "/other", std::vector<uint8_t>(40960, 0x33));
        if (mount(host.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "no mount";
        std::string text;
        for (const std::string &message : saveModel(model, target))
            text += message;
        const ErrorCollector quiet; // loading the old bytes fails
        sampledex loaded;
        const bool whole = loaded.loadSampledex(host.c_str(), false) != 0 &&
                           loaded.getSampleDetailCount(0) == int32_t(GetParam().samples);
        return text + (whole ? "|whole" : readBytes(host) == old ? "|old" : "|neither");
    });
    if (saved == "no mount")
        GTEST_SKIP() << "cannot mount a file system here (needs root and mount namespaces)";
    if (GetParam().fits)
        EXPECT_EQ(saved, "|whole");
    else
        EXPECT_EQ(saved,
                  "Error saving file: Error writing file (No space left on device: " + std::to_string(size) +
                      " bytes cannot be reserved to write the mounted file in place, so it is left as "
                      "it was)|old");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"small", "sound.bin"})) << "no temporary left";
}

INSTANTIATE_TEST_SUITE_P(SaveTarget, SavingOntoANearlyFullMount,
                         testing::Values(NearlyFullCase{"LargerThanTheRoomLeft", 2000, false},
                                         NearlyFullCase{"WithinTheRoomLeft", 600, true}),
                         [](const auto &info) { return std::string(info.param.name); });

class SavingOntoSpecialFiles : public testing::TestWithParam<SpecialCase> {};

TEST_P(SavingOntoSpecialFiles, FailsAtOnceAndLeavesThemAsTheyWere)
{
    const TempDir dir;
    const std::string path = dir.file("target");
    if (!GetParam().make(path))
        GTEST_SKIP() << "cannot make a " << GetParam().name << " here";
    const struct stat before = statusOf(path);
    const auto names = namesIn(dir.path());

    EXPECT_EQ(saveEmptyInChild(path), creatingFailed) << "within the deadline";
    const struct stat after = statusOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(namesIn(dir.path()), names);
}

bool makeSocket(const std::string &path)
{
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool bound =
        descriptor >= 0 && bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(descriptor);
    return bound;
}

const std::vector<SpecialCase> specialCases{
    {"NamedPipe", [](const std::string &path) { return mkfifo(path.c_str(), 0644) == 0; }},
    {"DeviceNode",
     [](const std::string &path) { return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
    {"Socket", makeSocket},
    {"LinkToAPipe",
     [](const std::string &path) {
         return mkfifo((path + ".pipe").c_str(), 0644) == 0 && symlink("target.pipe", path.c_str()) == 0;
     }},
    {"OneLinkMoreThanTheSystemFollows",
     [](const std::string &path) {
         writeBytes(path + ".file", oldBytes);
         return chainOfLinks(path, systemLinkLimit + 1, path + ".file");
     }},
    {"LinkLoop",
     [](const std::string &path) {
         return symlink("target.other", path.c_str()) == 0 &&
                symlink("target", (path + ".other").c_str()) == 0;
     }},
};

INSTANTIATE_TEST_SUITE_P(SaveTarget, SavingOntoSpecialFiles, testing::ValuesIn(specialCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// ---- Files of other users and their modes.

// A file as a test leaves it: its owner (root or the unprivileged user) and
// its mode.
struct OwnerCase {
    const char *name;
    bool ownedByNobody;
    mode_t mode;
};

class SavingAsAnotherUser : public testing::TestWithParam<OwnerCase> {};

// The folder lets anyone create files; the file itself is not the user's to
// write, so it is not the user's to replace either.
TEST_P(SavingAsAnotherUser, DoesNotReplaceAFileTheUserMayNotWrite)
{
    if (geteuid() != 0 || !nobody())
        GTEST_SKIP() << "needs root to run a save as the unprivileged user";
    const TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    const std::string path = dir.file("kept.bin");
    writeBytes(path, oldBytes);
    chmod(path.c_str(), GetParam().mode);
    if (GetParam().ownedByNobody) {
        ASSERT_EQ(chown(path.c_str(), nobody()->pw_uid, nobody()->pw_gid), 0);
    }

    const auto saved = inChild([&] {
        if (!becomeNobody())
            return std::string("cannot become nobody");
        sampledex model;
        return descriptorfile::write(model, path.c_str(), false).message() + "|" + saveEmpty(path).at(0);
    });
    EXPECT_EQ(saved, "cannot create: Permission denied|" + creatingFailed);
    EXPECT_EQ(readBytes(path), oldBytes);
    EXPECT_EQ(statusOf(path).st_mode & 07777, GetParam().mode);
    EXPECT_EQ(saveTemporariesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(SaveTarget, SavingAsAnotherUser,
                         testing::Values(OwnerCase{"RootsFile", false, 0644},
                                         OwnerCase{"OwnReadOnlyFile", true, 0444}),
                         [](const auto &info) { return std::string(info.param.name); });

class SavingKeepsOwnerAndMode : public testing::TestWithParam<OwnerCase> {};

TEST_P(SavingKeepsOwnerAndMode, OfTheFileItReplaces)
{
    if (GetParam().ownedByNobody && (geteuid() != 0 || !nobody()))
        GTEST_SKIP() << "needs root to save another user's file";
    const TempDir dir;
    const std::string path = dir.file("kept.bin");
    writeBytes(path, oldBytes);
    if (GetParam().ownedByNobody) {
        ASSERT_EQ(chown(path.c_str(), nobody()->pw_uid, nobody()->pw_gid), 0);
    }
    ASSERT_EQ(chmod(path.c_str(), GetParam().mode), 0);
    const struct stat before = statusOf(path);

    EXPECT_TRUE(saveEmpty(path).empty());
    const struct stat after = statusOf(path);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, GetParam().mode);
    EXPECT_EQ(readBytes(path).size(), 80u);
}

INSTANTIATE_TEST_SUITE_P(SaveTarget, SavingKeepsOwnerAndMode,
                         testing::Values(OwnerCase{"PrivateFileOfAnotherUser", true, 0600},
                                         OwnerCase{"GroupReadable", false, 0640},
                                         OwnerCase{"SetGroupId", false, 02755}),
                         [](const auto &info) { return std::string(info.param.name); });

// A member of a file's group who may write it but not give files away keeps
// the group: the new file becomes the user's own, in the file's group.
TEST(SaveTarget, AMemberOfTheGroupKeepsItsGroup)
{
    const group *shared = getgrnam("users");
    if (geteuid() != 0 || !nobody() || !shared || shared->gr_gid == nobody()->pw_gid)
        GTEST_SKIP() << "needs root and a group the unprivileged user is not in";
    const gid_t sharedGroup = shared->gr_gid;
    const TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    const std::string path = dir.file("shared.bin");
    writeBytes(path, oldBytes);
    ASSERT_EQ(chown(path.c_str(), 0, sharedGroup), 0);
    ASSERT_EQ(chmod(path.c_str(), 0664), 0);

    const auto saved = inChild([&] {
        if (!becomeNobody({sharedGroup}))
            return std::string("cannot become nobody in the group");
        const std::vector<std::string> messages = saveEmpty(path);
        return messages.empty() ? std::string("saved") : messages.front();
    });
    EXPECT_EQ(saved, "saved");
    const struct stat after = statusOf(path);
    EXPECT_EQ(after.st_uid, nobody()->pw_uid);
    EXPECT_EQ(after.st_gid, sharedGroup);
    EXPECT_EQ(after.st_mode & 07777, 0664u);
    EXPECT_EQ(readBytes(path).size(), 80u);
}

TEST(SaveTarget, NewFileGetsTheModeOfAnyNewFile)
{
    const TempDir dir;
    const mode_t previous = umask(027);
    EXPECT_TRUE(saveEmpty(dir.file("new.bin")).empty());
    umask(previous);
    EXPECT_EQ(statusOf(dir.file("new.bin")).st_mode & 07777, 0640u);
}

// The other names of a file keep its old bytes: the new file is a new one.
TEST(SaveTarget, HardLinksAreSplit)
{
    const TempDir dir;
    writeBytes(dir.file("a.bin"), oldBytes);
    fs::create_hard_link(dir.file("a.bin"), dir.file("b.bin"));
    EXPECT_TRUE(saveEmpty(dir.file("a.bin")).empty());
    EXPECT_EQ(readBytes(dir.file("a.bin")).size(), 80u);
    EXPECT_EQ(readBytes(dir.file("b.bin")), oldBytes);
}

// ---- The temporary file.

// A large descriptor, so that its file takes a while to write.
sampledex largeDescriptor()
{
    sampledex model;
    for (uint32_t entry = 0; entry < 8; ++entry) {
        sampleDescription pac;
        pac.details.resize(100000);
        model.addSampledex(std::move(pac), entry);
    }
    return model;
}

// Watches the folder while saves run and looks at each file as it is
// created: the new content is never readable by others, even for a moment.
TEST(SaveTarget, TemporaryIsPrivateFromItsCreation)
{
    const TempDir dir;
    const std::string path = dir.file("private.bin");
    writeBytes(path, oldBytes);
    chmod(path.c_str(), 0644);
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.path().c_str(), IN_CREATE), 0);

    std::atomic<bool> saving = true;
    std::vector<mode_t> seen;
    std::thread watcher([&] {
        alignas(inotify_event) char events[4096];
        while (saving)
            for (ssize_t got = read(watch, events, sizeof events), at = 0; got > 0 && at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                struct stat status {};
                if (event->len && stat((dir.path() / event->name).c_str(), &status) == 0)
                    seen.push_back(status.st_mode & 07777);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
    });
    sampledex model = largeDescriptor();
    for (int save = 0; save < 5; ++save)
        model.saveSampledex(path.c_str(), false);
    saving = false;
    watcher.join();
    close(watch);

    ASSERT_FALSE(seen.empty()) << "no temporary caught while it existed";
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0600), std::ptrdiff_t(seen.size()));
    EXPECT_EQ(statusOf(path).st_mode & 07777, 0644u) << "the target's mode once written";
}

// A process id no process has: one of a child that has ended.
pid_t endedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// A file left where a save makes its temporaries, and whether a save in
// progress still holds it (by its lock, as a saver holds its own).
struct LeftoverCase {
    const char *name;
    std::function<std::string()> fileName;
    bool held;
    bool removed;
};

class LeftoverTemporaries : public testing::TestWithParam<LeftoverCase> {};

// After a SIGKILL, which no program can catch, the temporary stays; the next
// save into its folder removes it once nobody holds it. The process id in
// its name decides nothing: a process of that id may run in another PID
// namespace, or none may run here while its saver runs elsewhere.
TEST_P(LeftoverTemporaries, GoWithTheNextSaveOnceNobodyHoldsThem)
{
    const TempDir dir;
    const std::string leftover = dir.file(GetParam().fileName());
    writeBytes(leftover, oldBytes);
    const int holder = open(leftover.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    if (GetParam().held) {
        ASSERT_EQ(flock(holder, LOCK_EX), 0);
    }
    EXPECT_TRUE(saveEmpty(dir.file("saved.bin")).empty());
    close(holder);
    EXPECT_EQ(fs::exists(leftover), !GetParam().removed);
}

INSTANTIATE_TEST_SUITE_P(
    SaveTarget, LeftoverTemporaries,
    testing::Values(
        LeftoverCase{"OfAnEndedProcess",
                     [] { return ".sampledex-" + std::to_string(endedProcess()) + "-12345.tmp"; }, false,
                     true},
        LeftoverCase{"LetGoByARunningProcess",
                     [] { return ".sampledex-" + std::to_string(getppid()) + "-1.tmp"; }, false, true},
        LeftoverCase{"HeldUnderAnIdNoProcessHasHere",
                     [] { return ".sampledex-" + std::to_string(endedProcess()) + "-2.tmp"; }, true, false},
        LeftoverCase{"HeldByThisProcess", [] { return ".sampledex-" + std::to_string(getpid()) + "-1.tmp"; },
                     true, false},
        LeftoverCase{"NotOurs", [] { return ".sampledex-notes.tmp"; }, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
