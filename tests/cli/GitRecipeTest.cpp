/*
 * Runs git itself on a repository whose attributes hand descriptors to the tool, as merge driver
 * and as text converter for diffs. Tests commit models written in a short notation, in which
 * a.pac=1,2 is an entry with sample IDs 1 and 2, then merge, diff, log or blame. They check the
 * exit status, the captured output and the merged file read back into that notation. Captured
 * output belongs to the latest git run and must be read before the next.
 */
#include "DescriptorSketch.h"
#include "ToolRun.h"
#include "descriptorfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include <sys/wait.h>

namespace {

// git itself, in a repository of a temporary folder set up as the tool's
// guide says, with nothing of the user's or the system's configuration.
class GitRecipeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::system("git --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "git is not installed";
        // The single quotes outlast the shell that runs git config, which takes off the double
        // ones around a setting, and are there for the shell in which git starts the tool.
        const std::string tool = std::string("'").append(SAMPLEDEX_TOOL).append("'");
        ASSERT_EQ(git("init -q -b main"), 0) << err();
        writeText(dir.file(".gitattributes"), "*.prs diff=sampledex merge=sampledex\n"
                                              "*.bin diff=sampledex merge=sampledex\n");
        // git replaces %O, %A and %B with files for base, ours and theirs and takes the result
        // from the %A one. %P is the path in the repository, so messages can name sound.prs.
        for (const std::string &setting : std::vector<std::string>{
                 "user.name Tester", "user.email tester@example.org", "diff.sampledex.binary true",
                 "diff.sampledex.textconv \"" + tool + " dump --format text\"",
                 "merge.sampledex.name \"sample descriptors\"",
                 "merge.sampledex.driver \"" + tool + " merge %O %A %B --name %P\""})
            ASSERT_EQ(git("config " + setting), 0) << err();
    }

    // Runs git in the repository; its output in out() and err().
    int git(const std::string &arguments)
    {
        const std::string command = "cd '" + dir.path().string() + "' && HOME='" + dir.path().string() +
                                    "' GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null git " + arguments +
                                    " >'" + capture.file("out") + "' 2>'" + capture.file("err") + "'";
        const int status = std::system(command.c_str());
        // -1 means that the shell did not exit by itself; no exit status has that value.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string out() const { return textOf(capture.file("out")); }
    std::string err() const { return textOf(capture.file("err")); }

    // A failed ASSERT leaves just this helper; the calling test goes on.
    void commit(const std::string &file, const std::string &sketch, const std::string &message)
    {
        sampledex model = sketched(sketch);
        writeDescriptor(dir.file(file), model, file.ends_with(".prs"));
        ASSERT_EQ(git("add -A"), 0) << err();
        ASSERT_EQ(git("commit -q -m '" + message + "'"), 0) << err();
    }

    // A base commit on main, one change on a branch, one on main, then the
    // branch merged into main: git's exit status.
    int mergeBranches(const std::string &base, const std::string &theirs, const std::string &ours)
    {
        // EXPECT is used here because ASSERT needs a function returning void. The merge runs on
        // main, which makes the commit there "ours".
        commit("sound.prs", base, "base");
        EXPECT_EQ(git("checkout -q -b other"), 0) << err();
        commit("sound.prs", theirs, "theirs");
        EXPECT_EQ(git("checkout -q main"), 0) << err();
        commit("sound.prs", ours, "ours");
        return git("merge -q --no-edit other");
    }

    std::string merged()
    {
        sampledex model;
        EXPECT_EQ(descriptorfile::read(model, dir.file("sound.prs").c_str(), true).message(), "");
        return sketchOf(model);
    }

    TempDir dir;
    // Kept apart from the repository, where `git add -A` would commit the captured output.
    TempDir capture;
};

TEST_F(GitRecipeTest, EntriesAddedOnTwoBranchesMergeCleanly)
{
    EXPECT_EQ(mergeBranches("a.pac=1", "a.pac=1 theirs.pac=2", "ours.pac=3 a.pac=1"), 0) << err();
    EXPECT_EQ(merged(), "ours.pac=3 a.pac=1 theirs.pac=2");
}

TEST_F(GitRecipeTest, DifferentRowsOfOneEntryMergeCleanly)
{
    // Counting rows from 0, theirs changes row 3 from 4 to 9 and ours row 1 from 2 to 7; the
    // result has both.
    EXPECT_EQ(mergeBranches("a.pac=1,2,3,4", "a.pac=1,2,3,9", "a.pac=1,7,3,4"), 0) << err();
    EXPECT_EQ(merged(), "a.pac=1,7,3,9");
}

TEST_F(GitRecipeTest, OneRowChangedTwoWaysIsAReportedConflict)
{
    EXPECT_NE(mergeBranches("a.pac=1,2", "a.pac=1,6", "a.pac=1,5"), 0);
    EXPECT_NE(err().find("sampledex: conflict: entry 0 \"a.pac\" row 1 (base row 1): ours sampleID=5"),
              std::string::npos)
        << err();
    EXPECT_NE(err().find("sampledex: sound.prs: merged with 1 conflict, ours kept there\n"),
              std::string::npos)
        << err();
    // The file holds ours, the 5, yet git still lists it as unmerged below, so the conflict cannot
    // be committed unnoticed.
    EXPECT_EQ(merged(), "a.pac=1,5");
    EXPECT_EQ(git("diff --name-only --diff-filter=U"), 0);
    EXPECT_EQ(out(), "sound.prs\n");
}

// Added on both branches, the file has no common ancestor: git hands the
// driver an empty BASE, and the two merge from nothing.
TEST_F(GitRecipeTest, AFileAddedOnBothBranchesMergesFromNothing)
{
    // Gives the branches a common commit that does not hold sound.prs.
    commit("notes.bin", "", "base");
    EXPECT_EQ(git("checkout -q -b other"), 0) << err();
    commit("sound.prs", "a.pac=1,2 theirs.pac=", "theirs");
    EXPECT_EQ(git("checkout -q main"), 0) << err();
    commit("sound.prs", "a.pac=1,2,3", "ours");
    EXPECT_EQ(git("merge -q --no-edit other"), 0) << err();
    EXPECT_EQ(merged(), "a.pac=1,2,3 theirs.pac=");
}

TEST_F(GitRecipeTest, DiffLogAndBlameShowTheTextForm)
{
    commit("sound.bin", "a.pac=1,2", "first");
    commit("sound.bin", "a.pac=1,9,2", "second");
    ASSERT_EQ(git("diff HEAD~1 HEAD"), 0) << err();
    // The first character of a line is the diff's own mark; the two spaces after it are the text
    // form's indentation.
    EXPECT_NE(out().find(" entry \"a.pac\"\n"
                         "   sampleID=1 category=0 subID=0 loop=0 startLoop=0 endLoop=0\n"
                         "+  sampleID=9 category=0 subID=0 loop=0 startLoop=0 endLoop=0\n"
                         "   sampleID=2 category=0 subID=0 loop=0 startLoop=0 endLoop=0\n"),
              std::string::npos)
        << out();
    ASSERT_EQ(git("log -p --format=%s"), 0) << err();
    EXPECT_NE(out().find("second\n"), std::string::npos);
    EXPECT_NE(out().find("+  sampleID=9 "), std::string::npos) << out();
    EXPECT_NE(out().find("+entry \"a.pac\"\n"), std::string::npos) << out();
    // blame gives the inserted sample's line, and only it, to the second commit.
    ASSERT_EQ(git("rev-parse --short=8 HEAD"), 0) << err();
    const std::string second = out().substr(0, 8);
    // blame prints one digit more than --abbrev asks for, so 7 matches the 8 digits in `second`.
    ASSERT_EQ(git("blame -s --abbrev=7 sound.bin"), 0) << err();
    std::istringstream lines(out());
    std::vector<std::string> fromSecond;
    // With -s the hash, line number and a bracket precede the text, which starts after the first
    // ") ".
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(second))
            fromSecond.push_back(line.substr(line.find(") ") + 2));
    EXPECT_EQ(fromSecond,
              std::vector<std::string>{"  sampleID=9 category=0 subID=0 loop=0 startLoop=0 endLoop=0"})
        << out();
}

} // namespace
