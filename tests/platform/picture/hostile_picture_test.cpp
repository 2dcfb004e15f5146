// Pictures from outside: hostile files, sizes that lie, formats named wrongly, and the layouts of
// our own BMP reader. The files are the picture fuzz target's seeds.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/picture/picture.hpp"
#include "platform/rt/rt_error.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tiny_bmp.hpp"

namespace {

using tw::test::TempDir;
namespace fs = std::filesystem;

// Seed files live in the source tree under fuzz/corpus/pictures, so these tests read the same
// bytes the fuzz target starts from; TW_SOURCE_DIR has to be defined when this file is compiled.
const fs::path kSeeds = fs::path(TW_SOURCE_DIR) / "fuzz" / "corpus" / "pictures";

std::string seed(const char* name) { return TempDir::read(kSeeds / name); }

// Runs decode_picture on bytes in memory with the given pixel budget. It returns the number of the
// runtime error raised, or 0 when the bytes decode. Any other exception escapes and fails the
// test.
int decode_error(const std::string& bytes, std::size_t max_pixels = platform::kScreenPicturePixels) {
    try {
        platform::decode_picture(bytes, max_pixels);
    } catch (const rt::RuntimeError& e) {
        return e.number;
    }
    return 0;
}

TEST(HostilePictures, AreRefusedAsNoPicture) {
    for (const char* name : {
             "huffman_counts_over_256.jpg",      // code counts that overrun a Huffman table
             "progressive_undefined_table.jpg",  // a scan that uses a table never defined
             "empty_idat.png",                   // image data of no bytes at all
             "lying_size.gif",                   // 35 bytes that claim 16384 x 16384
             "lying_size.bmp",                   // 58 bytes that claim the same
             "lying_size.png",
         }) {
        SCOPED_TRACE(name);
        const std::string bytes = seed(name);
        // An empty read would let every refusal below pass for the wrong reason, so a missing seed
        // stops this case.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(decode_error(bytes), rt::ErrInvalidPicture);
        // The same bytes are checked twice: once decoded from memory and once loaded from a file
        // that carries the seed's own extension.
        TempDir dir;
        EXPECT_THROW(platform::load_picture(dir.write(name, bytes)), rt::RuntimeError);
    }
}

TEST(HostilePictures, TheFormatIsToldByTheBytesNotTheName) {
    TempDir dir;
    // Each file is named for a different format than its bytes hold. load_picture still has to
    // give the size of what the bytes really are: 12 x 9 for the JPEG and 5 x 3 for the PNG.
    const auto jpeg_as_gif = platform::load_picture(dir.write("art.gif", seed("baseline.jpg")));
    EXPECT_EQ(std::pair(jpeg_as_gif->width, jpeg_as_gif->height), std::pair(12, 9));
    const auto png_as_bmp = platform::load_picture(dir.write("frame.bmp", seed("rgba.png")));
    EXPECT_EQ(std::pair(png_as_bmp->width, png_as_bmp->height), std::pair(5, 3));
    // Text that merely begins like a picture is still no picture.
    EXPECT_EQ(decode_error("BM and then some text"), rt::ErrInvalidPicture);
    // Six bytes of GIF signature with nothing after them are refused the same way.
    EXPECT_EQ(decode_error("GIF89a"), rt::ErrInvalidPicture);
}

TEST(HostilePictures, APictureOverThePixelsOfItsUseIsRefused) {
    for (const char* name : {"frame.gif", "baseline.jpg", "progressive.jpg", "rgba.png", "mono.bmp"}) {
        SCOPED_TRACE(name);
        const std::string bytes = seed(name);
        // The budget is set to the picture's own pixel count. For rgba.png at 5 x 3 that is 15,
        // which must decode, while 14 must be refused. So a picture exactly at its budget passes.
        const auto pic = platform::decode_picture(bytes);
        // Both sides are widened before multiplying, so the product of two ints cannot overflow.
        const auto pixels = static_cast<std::size_t>(pic->width) * static_cast<std::size_t>(pic->height);
        EXPECT_EQ(decode_error(bytes, pixels), 0);
        EXPECT_EQ(decode_error(bytes, pixels - 1), rt::ErrInvalidPicture);
    }
}

TEST(HostilePictures, CardPicturesHaveASmallerBudgetThanScreenPictures) {
    const std::string big = tw::test::MonoBmp(2049, 2048);  // just over the card budget
    // 2049 x 2048 is 4,196,352 pixels. The card budget refuses it, but the default screen budget
    // decodes it whole, down to its last pixel.
    EXPECT_EQ(decode_error(big, platform::kCardPicturePixels), rt::ErrInvalidPicture);
    const auto wallpaper = platform::decode_picture(big);
    EXPECT_EQ(wallpaper->width, 2049);
    EXPECT_EQ(wallpaper->pixels.back(), 0xFFFFFFFFu);
}

TEST(OwnBmpReader, DecodesEveryUncompressedLayout) {
    const std::uint32_t K = 0xFF000000, W = 0xFFFFFFFF;
    // nib(i) and pal(i) build the opaque ARGB colour expected for palette index i. For example,
    // nib(1) is 0xFF08EF10 and pal(2) is 0xFFFD0202.
    auto nib = [](std::uint32_t i) { return 0xFF000000u | (i * 8) << 16 | (255 - i * 16) << 8 | (i * 16); };
    auto pal = [](std::uint32_t i) { return 0xFF000000u | (255 - i) << 16 | i << 8 | i; };
    const struct {
        const char* name;
        int w, h;
        std::vector<std::uint32_t> pixels;
    } cases[] = {
        {"mono.bmp", 3, 2, {K, W, K, W, K, W}},
        {"nibbles.bmp", 3, 2, {nib(15), nib(14), nib(13), nib(1), nib(2), nib(3)}},
        // An index past the colours the file lists is black.
        {"bytes_3colours.bmp", 2, 2, {pal(2), K, pal(0), pal(1)}},
        {"rgb555.bmp", 2, 1, {0xFFFF0000, 0xFF00FFFF}},
        {"topdown24.bmp", 1, 2, {0xFF030201, 0xFF060504}},
        {"argb_bitfields.bmp", 2, 1, {0x80030201, 0xFF060504}},
        {"core_header.bmp", 2, 1, {0xFF070809, 0xFF040506}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pic = platform::decode_picture(seed(c.name));
        EXPECT_EQ(std::pair(pic->width, pic->height), std::pair(c.w, c.h));
        EXPECT_EQ(pic->pixels, c.pixels);
    }
}

TEST(OwnBmpReader, RefusesFilesThatEndBeforeTheirPixelsOrLieInTheirHeader) {
    const std::string good = seed("topdown24.bmp");
    // patched copies the good file and writes v into the four bytes at offset at, lowest byte
    // first. For example, patched(18, 0) zeroes those four bytes.
    auto patched = [&](std::size_t at, std::uint32_t v) {
        std::string b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    // Offsets 10, 14, 18, 22 and 30 hold the BMP fields for pixel data start, header size, width,
    // height and compression, so each case breaks exactly one field.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in its last row", good.substr(0, good.size() - 1)},
        {"pixels said to start past the end", patched(10, 0xFFFFFFF0)},
        {"a header longer than the file", patched(14, 0x7FFFFFFF)},
        {"no width", patched(18, 0)},
        {"the most negative height", patched(22, 0x80000000)},
        {"run-length compression", patched(30, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode_error(c.bytes), rt::ErrInvalidPicture);
    }
}

TEST(GifFirstFrame, IsPlacedOnItsScreenDeinterlacedWithItsTransparency) {
    // A 6 x 11 screen; a 4 x 9 interlaced frame at (1, 1) whose pixel (x, y) has colour index
    // (x + y) % 4: black, red, green, and 3 transparent.
    const auto pic = platform::decode_picture(seed("interlaced_offset.gif"));
    // This is an ASSERT so that the indexing below stays inside the pixel vector.
    ASSERT_EQ(std::pair(pic->width, pic->height), std::pair(6, 11));
    const std::uint32_t colour[] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0};
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 10;
            // Take pixel (3, 5): it is frame position (2, 4), so its index is (2 + 4) % 4 = 2,
            // which is green. Everything outside the frame is 0, fully transparent, and so is
            // index 3 inside it.
            const std::uint32_t want = inside ? colour[((x - 1) + (y - 1)) % 4] : 0;
            EXPECT_EQ(pic->pixels[static_cast<std::size_t>(y * 6 + x)], want) << x << "," << y;
        }
}

TEST(JpegColourSpaces, GreyAndCmykComeOutAsOpaqueColours) {
    for (const char* name : {"grey.jpg", "cmyk.jpg", "progressive.jpg"}) {
        SCOPED_TRACE(name);
        const auto pic = platform::decode_picture(seed(name));
        ASSERT_GT(pic->pixels.size(), 0u);
        // The top byte is alpha, so every decoded JPEG pixel must be fully opaque whatever colour
        // space the file used.
        for (const auto px : pic->pixels) ASSERT_EQ(px >> 24, 0xFFu);
    }
    const auto grey = platform::decode_picture(seed("grey.jpg"));
    // A grey picture has to give equal red, green and blue in every pixel.
    for (const auto px : grey->pixels) {
        ASSERT_EQ((px >> 16) & 0xFF, (px >> 8) & 0xFF);
        ASSERT_EQ((px >> 8) & 0xFF, px & 0xFF);
    }
}

}  // namespace
