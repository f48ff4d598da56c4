// Compressed descriptor files through the model's load and save: the file is
// the image as one PRS stream, and a file that cannot be decompressed fails
// without a message.
#include "DescriptorShape.h"
#include "ErrorCollector.h"
#include "ModelFixtures.h"
#include "ReferenceCompressor.h"
#include "TempDir.h"
#include "compressedimage.h"
#include "defaultimage.h"
#include "descriptorimage.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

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
