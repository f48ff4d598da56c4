// Compressed descriptor files through the model's load and save: the file is
// the image as one PRS stream, and a file that cannot be decompressed fails
// without a message.
#include "DescriptorShape.h"
#include "ErrorCollector.h"
#include "ModelFixtures.h"
#include "NamedCases.h"
#include "ReferenceCompressor.h"
#include "TempDir.h"
#include "Tokens.h"
#include "compressedimage.h"
#include "defaultimage.h"
#include "descriptorimage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

using testcases::PrintTo;

using Bytes = std::vector<uint8_t>;

class CompressedFile : public testing::Test {
protected:
    TempDir dir;
    ErrorCollector errors;
    const std::string prsPath = dir.file("descriptor.prs");
    const std::string binPath = dir.file("descriptor.bin");
};

Bytes bytesOf(const prs::Buffer &buffer)
{
    return Bytes(buffer.bytes().begin(), buffer.bytes().end());
}

Bytes decompressFile(const std::string &path)
{
    return bytesOf(prs::decompressFile(path.c_str()));
}

TEST_F(CompressedFile, SavedAndLoadedBack)
{
    sampledex saved = shape::shapedDescriptor(1);
    saved.saveSampledex(prsPath.c_str(), true);

    sampledex loaded;
    EXPECT_EQ(loaded.loadSampledex(prsPath.c_str(), true), readBytes(prsPath).size()) << "the file's length";
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_STREQ(loaded.getDescription(), "Default Sampledex");
    ASSERT_EQ(loaded.entries().size(), saved.entries().size());
    for (size_t e = 0; e < saved.entries().size(); ++e) {
        const sampleDescription &expected = saved.entries()[e];
        const sampleDescription &actual = loaded.entries()[e];
        EXPECT_STREQ(actual.fileName, expected.fileName);
        ASSERT_EQ(actual.details.size(), expected.details.size());
        for (size_t s = 0; s < expected.details.size(); ++s) {
            sampleDetails withoutOffset = expected.details[s];
            withoutOffset.offset = 0; // offsets are never loaded
            EXPECT_EQ(actual.details[s], withoutOffset) << actual.fileName << " sample " << s;
        }
    }
}

TEST_F(CompressedFile, IsThePlainImageAsOneStream)
{
    const sampledex model = shape::shapedDescriptor(1);
    sampledex(model).saveSampledex(binPath.c_str(), false);
    sampledex(model).saveSampledex(prsPath.c_str(), true);
    const Bytes plain = readBytes(binPath);
    EXPECT_EQ(plain.size(), 37328u);
    EXPECT_LT(readBytes(prsPath).size(), plain.size());
    EXPECT_EQ(decompressFile(prsPath), plain);
    EXPECT_TRUE(errors.messages.empty());
}

Bytes compressedBytes(const Bytes &image)
{
    return bytesOf(compressedimage::compress(image));
}

// Descriptor images are full of short zero runs and repeated fields: the
// search's shortcuts must still give the plain search's stream.
TEST(CompressedImage, DescriptorStreamIsThePlainSearchOne)
{
    const Bytes image = descriptorimage::write(shape::shapedDescriptor(1));
    EXPECT_EQ(compressedBytes(image), reference::compress(image));
}

TEST_F(CompressedFile, BuiltInDescriptorSavedCompressedDecodesToItsPlainImage)
{
    const std::span<const uint8_t> builtIn = defaultSampledexImage();
    sampledex model;
    ASSERT_NE(model.loadSampledex(builtIn.data(), static_cast<uint32_t>(builtIn.size())), 0u);
    model.saveSampledex(binPath.c_str(), false);
    model.saveSampledex(prsPath.c_str(), true);
    EXPECT_EQ(decompressFile(prsPath), readBytes(binPath));
    const Bytes image(builtIn.begin(), builtIn.end());
    EXPECT_EQ(compressedBytes(image), reference::compress(image));
    EXPECT_TRUE(errors.messages.empty());
}

TEST(CompressedImage, FailedCompressionThrowsWithTheCodecsCode)
{
    try {
        compressedimage::compress({});
        FAIL() << "an empty image cannot be compressed";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "The descriptor could not be compressed (PRS error -14)");
    }
}

// Before a save writes a stream, the stream is decoded against the image:
// one that gives other bytes, fewer or more, or is broken, fails the save
// before any file is touched.
TEST(CompressedImage, StreamIsCheckedToGiveTheImageBack)
{
    const Bytes image = descriptorimage::write(shape::shapedDescriptor(1));
    const Bytes stream = compressedBytes(image);
    EXPECT_NO_THROW(compressedimage::checkStream(stream, image));
    Bytes changed = image;
    changed[changed.size() / 2] ^= 1;
    const Bytes longer = [&] {
        Bytes bytes = image;
        bytes.push_back(0);
        return bytes;
    }();
    const Bytes cut(stream.begin(), stream.end() - 1);
    const struct {
        const char *name;
        Bytes stream;
        Bytes image;
        int32_t code;
    } wrong[] = {
        {"a byte differs", stream, changed, PRS_MISMATCH},
        {"one byte more in the image", stream, longer, PRS_MISMATCH},
        {"one byte fewer in the image", stream, Bytes(image.begin(), image.end() - 1), PRS_MISMATCH},
        {"the stream cut short", cut, image, PRS_BAD_STREAM},
    };
    for (const auto &c : wrong) {
        try {
            compressedimage::checkStream(c.stream, c.image);
            ADD_FAILURE() << c.name << ": passed";
        } catch (const compressedimage::Mismatch &error) {
            EXPECT_EQ(error.what(), "The PRS stream does not decode back to the descriptor (PRS error " +
                                        std::to_string(c.code) + "); the file is left as it was")
                << c.name;
        }
    }
}

// A stream's first 64 bytes show whether it may be one, before the rest is
// read: the head of every stream passes, even of the one that gives the
// least per byte (long copies of one byte with a length byte, 26 bits
// each); bytes with a fault in their first tokens do not.
TEST(CompressedImage, FirstBytesTellStreamsFromOtherBytes)
{
    const std::span<const uint8_t> builtIn = defaultSampledexImage();
    StreamBuilder leastPerByte;
    leastPerByte.literal(7);
    for (int i = 0; i < 40; ++i)
        leastPerByte.byteCopy(1, 1);
    const std::vector<Bytes> streams{bytesOf(prs::compress(builtIn)), bytesOf(prs::archive(builtIn)),
                                     leastPerByte.end()};
    for (const Bytes &stream : streams) {
        ASSERT_GT(stream.size(), compressedimage::streamHead);
        EXPECT_TRUE(compressedimage::mayBeStream(std::span(stream).first(compressedimage::streamHead)));
    }
    const Bytes zeros(compressedimage::streamHead, 0);
    EXPECT_FALSE(compressedimage::mayBeStream(zeros)) << "a copy from before the first byte";
    EXPECT_FALSE(compressedimage::mayBeStream(builtIn.first(compressedimage::streamHead))) << "a plain image";
    EXPECT_TRUE(compressedimage::mayBeStream(std::span(zeros).first(10))) << "a short file decides later";
}

// A file that cannot hold a descriptor of its form is refused from its
// first bytes, however long it is: here sparse files of 3 GiB, which are
// neither read nor held (the process's peak memory hardly moves).
struct LongFile {
    const char *name;
    Bytes head;
    bool compressed;
    std::vector<std::string> messages;
};

class LongFiles : public testing::TestWithParam<LongFile> {};

TEST_P(LongFiles, AreRefusedBeforeTheRestIsRead)
{
#ifdef _WIN32
    GTEST_SKIP() << "measured with POSIX getrusage on a sparse file";
#else
    TempDir dir;
    const std::string path = dir.file("sparse");
    writeBytes(path, GetParam().head);
    std::filesystem::resize_file(path, uint64_t(3) << 30);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    ErrorCollector errors;
    sampledex model;
    EXPECT_EQ(model.loadSampledex(path.c_str(), GetParam().compressed), 0u);
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(errors.messages, GetParam().messages);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the peak";
#endif
}

INSTANTIATE_TEST_SUITE_P(CompressedFile, LongFiles,
                         testing::Values(LongFile{"PlainWithoutTheMagic",
                                                  {'N', 'O', 'P', 'E'},
                                                  false,
                                                  {"Error loading file: Invalid file format"}},
                                         // The first token of zeros copies from before the first byte.
                                         LongFile{"CompressedOfZeros", {}, true, {}},
                                         LongFile{
                                             "CompressedThatIsAPlainImage", {'S', 'D', 'E', 'X'}, true, {}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CompressedFile, PlainFileOpenedAsCompressedFailsSilently)
{
    shape::shapedDescriptor(1).saveSampledex(binPath.c_str(), false);
    sampledex model = shape::shapedDescriptor(1);
    EXPECT_EQ(model.loadSampledex(binPath.c_str(), true), 0u);
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(model.getPacCount(), 0) << "left cleared";
}

TEST_F(CompressedFile, CompressedFileOpenedAsPlainIsInvalid)
{
    shape::shapedDescriptor(1).saveSampledex(prsPath.c_str(), true);
    sampledex model;
    EXPECT_EQ(model.loadSampledex(prsPath.c_str(), false), 0u);
    EXPECT_EQ(errors.messages, std::vector<std::string>{"Error loading file: Invalid file format"});
}

// Streams that give no image: nothing at all, too short, cut before the end
// marker, decoding to nothing, or a copy before the first byte.
TEST_F(CompressedFile, UndecodableFilesFailSilently)
{
    const Bytes streams[] = {
        {}, {0x02, 0x00}, {0x17, 0x61, 0x62, 0x63, 0x00}, {0x02, 0x00, 0x00}, {0x00, 0xFF, 0x00}};
    for (const Bytes &stream : streams) {
        writeBytes(prsPath, stream);
        sampledex model;
        EXPECT_EQ(model.loadSampledex(prsPath.c_str(), true), 0u) << stream.size() << " bytes";
    }
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(CompressedFile, EmptyFileOpenedAsPlainIsReported)
{
    writeBytes(binPath, {});
    sampledex model;
    EXPECT_EQ(model.loadSampledex(binPath.c_str(), false), 0u);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0].rfind("Error loading file: ", 0), 0u) << errors.messages[0];
}

TEST_F(CompressedFile, DecodedImageThatIsNotADescriptorIsReported)
{
    writeBytes(prsPath, {0x17, 'a', 'b', 'c', 0x00, 0x00});
    sampledex model;
    EXPECT_EQ(model.loadSampledex(prsPath.c_str(), true), 0u);
    EXPECT_EQ(errors.messages, std::vector<std::string>{"Error loading file: Unexpected end of file"});
}

} // namespace
