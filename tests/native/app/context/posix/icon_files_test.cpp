// The checked-in icon files hold the program's icon picture.
#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include "context/default_window_icon.hpp"
#include "platform/unique_handle.hpp"

namespace {

// Both icon files are read from this folder, which the build passes in as VELTARO_ICONS_DIR.
const std::string kIconsDir = VELTARO_ICONS_DIR;

using PicturePtr = platform::UniqueHandle<GdkPixbuf*, g_object_unref>;
using ErrorPtr = platform::UniqueHandle<GError*, g_error_free>;
using LoaderPtr = platform::UniqueHandle<GdkPixbufLoader*, g_object_unref>;

// A square picture as size by size pixels, 4 bytes each in row order, so pixel (x, y) starts at (y
// * size + x) * 4. A default Picture with empty rgba is how every helper below reports failure,
// with the reason in its failure argument.
struct Picture {
    int size = 0;
    std::vector<std::uint8_t> rgba;  // rows without padding
};

// The square picture as RGBA, or why it cannot be read.
Picture rgba_of(GdkPixbuf* picture, std::string& failure) {
    // Rows lie stride bytes apart, which can be more than width * channels, so rows are indexed by
    // stride and not by width.
    const int width = gdk_pixbuf_get_width(picture);
    const int channels = gdk_pixbuf_get_n_channels(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture);
    // Only square, 8-bit pictures with at least RGB are read; anything else gives an empty Picture
    // that callers see as a failure.
    if (width != gdk_pixbuf_get_height(picture) || gdk_pixbuf_get_bits_per_sample(picture) != 8 ||
        channels < 3) {
        failure = "unexpected picture format";
        return {};
    }
    // The pixels are only read, so the read-only accessor is enough.
    const guint8* data = gdk_pixbuf_read_pixels(picture);
    Picture out{width, {}};
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            // With stride 256 and 4 channels, pixel (2, 1) starts at byte 256 + 8 = 264.
            const guint8* p = data + y * stride + x * channels;
            // A picture without alpha gets 255 for it, so every Picture holds 4 bytes a pixel
            // whatever its source.
            out.rgba.insert(out.rgba.end(), {p[0], p[1], p[2], channels == 4 ? p[3] : guint8{255}});
        }
    }
    return out;
}

// Loads a picture file through GdkPixbuf and turns it into RGBA.
Picture decode_file(const std::string& path, std::string& failure) {
    GError* raw_error = nullptr;
    PicturePtr picture(gdk_pixbuf_new_from_file(path.c_str(), &raw_error));
    // The GError is owned from here on, so it is freed on every return, whether or not it was set.
    ErrorPtr error(raw_error);
    if (!picture) {
        // A load that gave no picture is reported with the message of the GError the load filled
        // in.
        failure = error.get()->message;
        return {};
    }
    return rgba_of(picture.get(), failure);
}

// Decodes an image held in memory, such as a PNG inside the icon file.
Picture decode_bytes(const std::uint8_t* bytes, std::size_t size, std::string& failure) {
    LoaderPtr loader(gdk_pixbuf_loader_new());
    GError* raw_error = nullptr;
    // All the bytes go in one write; close ends the decoding, and the && skips it once the write
    // has failed, so raw_error holds the first error.
    const bool read = gdk_pixbuf_loader_write(loader.get(), bytes, size, &raw_error) &&
                      gdk_pixbuf_loader_close(loader.get(), &raw_error);
    ErrorPtr error(raw_error);
    // The loader owns this pixbuf, so it is not wrapped; rgba_of copies its pixels out before the
    // loader is freed.
    GdkPixbuf* picture = read ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    if (picture == nullptr) {
        // A loader can end without a picture and without an error, so that case gets its own text.
        failure = error ? error.get()->message : "no picture";
        return {};
    }
    return rgba_of(picture, failure);
}

// The icon file's images, from its directory: a 6-byte header, then 16 bytes per image.
struct IcoImage {
    int size;  // the directory's 0 stands for 256
    // Read from bytes 6 and 7 of the image's directory entry.
    int bitsPerPixel;
    Picture picture;
};

// Reads the whole icon file, walks its directory and decodes each image it points to; any fault
// ends the read with an empty list and a reason in failure.
std::vector<IcoImage> read_ico(std::string& failure) {
    std::ifstream in(kIconsDir + "/icon.ico", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // Values in the file are little-endian: bytes 0x10 0x00 read as 16, and u32 joins two such
    // halves.
    auto u16 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16;
    };
    // A missing or unreadable file gives no bytes and fails here; the type field at offset 2 must
    // be 1, and the image count sits at offset 4.
    if (bytes.size() < 6 || u16(2) != 1) {
        failure = "not an icon file";
        return {};
    }
    const int count = u16(4);
    std::vector<IcoImage> images;
    for (int i = 0; i < count; ++i) {
        // Entry 0 starts at byte 6, entry 1 at byte 22.
        const std::size_t entry = 6 + 16 * std::size_t(i);
        if (entry + 16 > bytes.size()) {
            failure = "the directory is cut short";
            return {};
        }
        // Each entry keeps the image's byte length at +8 and its start in the file at +12.
        const std::uint32_t size = u32(entry + 8);
        const std::uint32_t offset = u32(entry + 12);
        // The offset is checked first, so bytes.size() - offset cannot wrap, and comparing size
        // with that difference avoids the overflow offset + size could cause.
        if (offset > bytes.size() || size > bytes.size() - offset) {
            failure = "an image lies outside the file";
            return {};
        }
        // Only the width byte gives the size; a width of 0 becomes 256.
        IcoImage image{bytes[entry] == 0 ? 256 : bytes[entry], u16(entry + 6), {}};
        // decode_bytes and rgba_of write the reason into failure, so an empty picture ends the
        // read with that reason left in place.
        image.picture = decode_bytes(bytes.data() + offset, size, failure);
        if (image.picture.rgba.empty())
            return {};
        images.push_back(std::move(image));
    }
    return images;
}

// The mean of R, G and B over all pixels; alpha is skipped by stepping 4 bytes a pixel and summing
// only the first three.
std::array<double, 3> mean_colour(const Picture& picture) {
    std::array<double, 3> sum{};
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) sum[c] += picture.rgba[i + c];
    }
    for (double& value : sum) value /= double(picture.rgba.size() / 4);
    return sum;
}

// The 64 by 64 reference picture, copied once from the program's built-in icon pixels and kept for
// every test that asks for it.
const Picture& icon_picture() {
    static const Picture kPicture{64,
                                  {veltaro::icon::kPixels.begin(), veltaro::icon::kPixels.end()}};
    return kPicture;
}

TEST(IconFiles, PngHoldsTheIconPicture) {
    std::string failure;
    const Picture png = decode_file(kIconsDir + "/icon.png", failure);
    ASSERT_FALSE(png.rgba.empty()) << failure;
    ASSERT_EQ(png.size, 64);
    for (std::size_t i = 0; i < png.rgba.size(); i += 4) {
        // The byte offset i becomes a pixel index, then a position: i = 260 is pixel 65, which is
        // (1, 1) in a 64-wide picture.
        const std::size_t pixel = i / 4;
        // ASSERT stops at the first differing pixel, so a wrong file gives one message and not
        // thousands.
        ASSERT_TRUE(std::equal(png.rgba.begin() + i, png.rgba.begin() + i + 4,
                               icon_picture().rgba.begin() + i))
            << "icon.png differs at (" << pixel % 64 << ", " << pixel / 64 << ")";
    }
}

// Windows takes the program's icon from these sizes.
TEST(IconFiles, IcoHoldsTheSizesWindowsUses) {
    std::string failure;
    const auto images = read_ico(failure);
    ASSERT_FALSE(images.empty()) << failure;
    std::vector<int> sizes;
    for (const IcoImage& image : images) {
        sizes.push_back(image.size);
        // The side read from the decoded image must match the width byte in the directory.
        EXPECT_EQ(image.picture.size, image.size) << "the directory and the image disagree";
        EXPECT_EQ(image.bitsPerPixel, 32);
    }
    // The order counts: the directory must list 16, 32, 48 and 256, and the next test takes the
    // last entry as the largest.
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
}

TEST(IconFiles, IcoLargestImageIsThePictureInBlocksOfFour) {
    std::string failure;
    const auto images = read_ico(failure);
    ASSERT_FALSE(images.empty()) << failure;
    // back() is the 256 image only while the directory order checked above holds.
    const Picture& large = images.back().picture;
    ASSERT_EQ(large.size, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const auto at = std::size_t(y * 256 + x) * 4;
            // Each 4 by 4 block repeats one source pixel: (9, 5) comes from (2, 1), so from = (1 *
            // 64 + 2) * 4 = 264.
            const auto from = std::size_t((y / 4) * 64 + x / 4) * 4;
            ASSERT_TRUE(std::equal(large.rgba.begin() + at, large.rgba.begin() + at + 4,
                                   icon_picture().rgba.begin() + from))
                << "differs at (" << x << ", " << y << ")";
        }
    }
}

// Scaled down, the small images keep the picture's colours on the whole: a wrong picture or
// channel order would move them far.
TEST(IconFiles, IcoSmallImagesKeepThePicturesColours) {
    // The 256 image is checked too; every mean must lie within 6 of 255 in each channel of the
    // reference's.
    std::string failure;
    const auto images = read_ico(failure);
    ASSERT_FALSE(images.empty()) << failure;
    const auto expected = mean_colour(icon_picture());
    for (const IcoImage& image : images) {
        const auto mean = mean_colour(image.picture);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(mean[c], expected[c], 6.0) << image.size << " px, channel " << c;
    }
}

}  // namespace
