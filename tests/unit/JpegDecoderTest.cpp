/*
 * Decodes the JPEG stored in the program's resources, first intact and then damaged, to show that
 * DecodeJpeg meets bad input with an empty picture and does not crash. The damage is done to a
 * copy of the valid file, at places found by searching for JPEG markers, so the decoder gets past
 * the start of the file before it meets the fault. A last test damages random bytes and accepts
 * either an empty picture or one whose buffer fits its size.
 */
#include "platform/JpegDecoder.h"
#include "platform/Resources.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

std::string AboutPicture()
{
    return LoadResource("AboutPicture", "JPEG");
}

// Where the frame header's height and width (16 bits each, big-endian) lie.
size_t FrameSizeAt(const std::string& jpeg)
{
    const size_t marker = jpeg.find("\xFF\xC0");
    EXPECT_NE(marker, std::string::npos);
    // Skips the marker (2 bytes), the segment length (2) and the sample precision (1), so height
    // starts at +5 and width at +7.
    return marker + 5;
}

void SetFrameSize(std::string& jpeg, uint16_t height, uint16_t width)
{
    const size_t at = FrameSizeAt(jpeg);
    // High byte first: 60000 is 0xEA60 and is stored as EA, 60.
    jpeg[at] = static_cast<char>(height >> 8);
    jpeg[at + 1] = static_cast<char>(height & 0xFF);
    jpeg[at + 2] = static_cast<char>(width >> 8);
    jpeg[at + 3] = static_cast<char>(width & 0xFF);
}

TEST(JpegDecoder, TheAboutPictureIs128By128OnWhite)
{
    const RgbPicture picture = DecodeJpeg(AboutPicture());
    ASSERT_FALSE(picture.empty());
    EXPECT_EQ(picture.width, 128);
    EXPECT_EQ(picture.height, 128);
    ASSERT_EQ(picture.rgb.size(), 128u * 128u * 3u);
    for (int channel = 0; channel < 3; ++channel) {
        // The first three bytes are one pixel. JPEG is lossy, so white is tested as above 240 and
        // not as exactly 255.
        EXPECT_GT(picture.rgb[channel], 240) << "top left corner";
    }
}

struct JpegDamage
{
    const char* name;
    std::function<void(std::string&)> apply;
};

class DamagedJpegs : public testing::TestWithParam<JpegDamage>
{ };

TEST_P(DamagedJpegs, GiveAnEmptyPicture)
{
    std::string jpeg = AboutPicture();
    GetParam().apply(jpeg);
    EXPECT_TRUE(DecodeJpeg(jpeg).empty());
}

// HugeForItsBytes claims 60000 by 60000 pixels, about 10.8 billion bytes of RGB, from a file that
// holds data for 128 by 128. HeadersOnly ends shortly after the frame size, before the picture
// data.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedJpegs,
    testing::Values(JpegDamage{"Empty", [](std::string& j) { j.clear(); }},
                    JpegDamage{"NotAJpeg", [](std::string& j) { j = "GIF89a not a jpeg at all"; }},
                    JpegDamage{"HeadersOnly", [](std::string& j) { j.resize(FrameSizeAt(j) + 20); }},
                    JpegDamage{"CutInTheMiddle", [](std::string& j) { j.resize(j.size() / 2); }},
                    JpegDamage{"ZeroHeight", [](std::string& j) { SetFrameSize(j, 0, 128); }},
                    JpegDamage{"HugeForItsBytes", [](std::string& j) { SetFrameSize(j, 60000, 60000); }},
                    JpegDamage{"ScanDataScrambled",
                               [](std::string& j) {
                                   const size_t scan = j.find("\xFF\xDA");
                                   // Starts 20 bytes after the scan marker, which clears the scan
                                   // header, and spares the last two bytes, where a JPEG has its
                                   // end marker. Only the compressed data is hit.
                                   for (size_t i = scan + 20; i < j.size() - 2; i += 3) {
                                       j[i] = '\xFF';
                                   }
                               }}),
    [](const testing::TestParamInfo<JpegDamage>& info) { return std::string(info.param.name); });

TEST(JpegDecoder, RandomDamageNeverEndsTheProcess)
{
    // The fixed seed repeats the same damage from run to run, so a failure can be reproduced.
    std::mt19937 random(5);
    const std::string valid = AboutPicture();
    for (int round = 0; round < 300; ++round) {
        std::string jpeg = valid;
        const int changes = std::uniform_int_distribution<int>(1, 6)(random);
        for (int i = 0; i < changes; ++i) {
            jpeg[std::uniform_int_distribution<size_t>(0, jpeg.size() - 1)(random)]
                = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        }
        const RgbPicture picture = DecodeJpeg(jpeg);
        // Some changes leave a decodable file, so a picture is allowed here, but its buffer must
        // match its own dimensions.
        if (!picture.empty()) {
            ASSERT_EQ(picture.rgb.size(), size_t(picture.width) * size_t(picture.height) * 3);
        }
    }
}

} // namespace
