// What a save does on every system: names beyond ASCII, a file the user
// marked read-only, a file another program holds open without sharing it.
#include "TempDir.h"
#include "descriptorfile.h"
#include "sampledex.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// The model takes names as UTF-8; the file must carry the very name, not its
// bytes read in another code page.
TEST(SaveEverywhere, NamesBeyondAsciiAreTheFilesOwn)
{
    const TempDir dir;
    const std::u8string name = u8"Caf\u00e9 \u00fcber \u65e5\u672c.bin";
    const fs::path file = dir.path() / fs::path(name);
    // The UTF-8 bytes are copied one by one into a plain string. On Windows path.string() would
    // convert to the active code page instead, which may lack these characters.
    const std::u8string utf8 = file.u8string();
    const std::string path(utf8.begin(), utf8.end());

    sampledex model;
    model.setDescription("named");
    ASSERT_TRUE(descriptorfile::write(model, path.c_str(), false)) << path;
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "no temporary is left";

    sampledex loaded;
    EXPECT_TRUE(descriptorfile::read(loaded, path.c_str(), false));
    EXPECT_STREQ(loaded.getDescription(), "named");
    EXPECT_TRUE(descriptorfile::write(model, path.c_str(), true)) << "replacing it works as well";
}

// On POSIX, renaming over a file needs write permission on the folder, not on the file, so a save
// that replaces by renaming has to look at the file's own permission to refuse.
TEST(SaveEverywhere, AReadOnlyFileIsNotReplaced)
{
#ifndef _WIN32
    // Permission bits do not stop root from writing, so the refusal expected below would not come.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
#endif
    const TempDir dir;
    const std::string path = dir.file("kept.bin");
    writeBytes(path, {1, 2, 3});
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    sampledex model;
    EXPECT_EQ(descriptorfile::write(model, path.c_str(), false).message(),
              "cannot create: Permission denied");
    EXPECT_EQ(readBytes(path), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "no temporary is left";
    // Windows can refuse to delete a read-only file, so write permission is given back before the
    // folder goes. The checks above are EXPECTs, so this line is reached even when one fails.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
}

TEST(SaveEverywhere, AFileHeldWithoutSharingIsLeftAsItWas)
{
#ifndef _WIN32
    GTEST_SKIP() << "POSIX files have no share modes: another program's open never stops a save";
#else
    const TempDir dir;
    const std::string path = dir.file("held.bin");
    writeBytes(path, {1, 2, 3});
    // The share mode of 0 makes other opens of the file fail for as long as this handle is open.
    const HANDLE held = CreateFileW(fs::path(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    // Without the handle nothing would hold the file, and the test would prove nothing.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    sampledex model;
    EXPECT_EQ(descriptorfile::write(model, path.c_str(), false).message(),
              "cannot create: Permission denied");
    // This has to come before readBytes, because the handle shuts out this process's own reads
    // too.
    CloseHandle(held);
    EXPECT_EQ(readBytes(path), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "no temporary is left";
#endif
}

} // namespace
