// The checked-in icon files hold the program's icon picture.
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

// The folder comes from the VELTARO_ICONS_DIR macro, and each file is found as kIconsDir + "/" +
// name.
const std::string kIconsDir = VELTARO_ICONS_DIR;

// The decoded picture as RGBA rows without padding, or empty when it cannot be read.
std::vector<std::uint8_t> decode_rgba(const std::string& path, std::string& failure) {
    GError* raw_error = nullptr;
    platform::UniqueHandle<GdkPixbuf*, g_object_unref> owned(
        gdk_pixbuf_new_from_file(path.c_str(), &raw_error));
    platform::UniqueHandle<GError*, g_error_free> error(raw_error);
    GdkPixbuf* picture = owned.get();
    if (!picture) {
        failure = error.get()->message;
        return {};
    }
    const int width = gdk_pixbuf_get_width(picture);
    const int height = gdk_pixbuf_get_height(picture);
    const int channels = gdk_pixbuf_get_n_channels(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture);
    // Only a 64 by 64 picture with 8-bit samples and at least three channels is unpacked. Any
    // other picture gives an empty result with a failure text, which the caller prints.
    if (width != 64 || height != 64 || gdk_pixbuf_get_bits_per_sample(picture) != 8 ||
        channels < 3) {
        failure = "unexpected picture format";
        return {};
    }
    const guint8* data = gdk_pixbuf_read_pixels(picture);
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are stepped by the row stride rather than by width times channels, because a
            // pixbuf row may carry padding after its pixels.
            const guint8* p = data + y * stride + x * channels;
            // A picture with no alpha channel gets alpha 255, so RGB and RGBA files both yield
            // 64*64*4 = 16384 bytes to compare with kPixels.
            rgba.insert(rgba.end(), {p[0], p[1], p[2], channels == 4 ? p[3] : guint8{255}});
        }
    }
    return rgba;
}

void expect_same_picture(const std::string& file) {
    std::string failure;
    const auto rgba = decode_rgba(kIconsDir + "/" + file, failure);
    ASSERT_FALSE(rgba.empty()) << file << ": " << failure;
    const auto& expected = veltaro::icon::kPixels;
    // Matching sizes are checked first so that the loop never reads past the end of kPixels.
    ASSERT_EQ(rgba.size(), expected.size());
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const std::size_t pixel = i / 4;
        // The byte offset is turned into a position: i = 260 is pixel 65, which is reported as (1,
        // 1).
        ASSERT_TRUE(std::equal(rgba.begin() + i, rgba.begin() + i + 4, expected.begin() + i))
            << file << " differs at (" << pixel % 64 << ", " << pixel / 64 << ")";
    }
}

TEST(IconFiles, PngHoldsTheIconPicture) {
    expect_same_picture("icon.png");
}

TEST(IconFiles, IcoHoldsTheIconPicture) {
    expect_same_picture("icon.ico");
}

TEST(IconFiles, IcoHoldsOne64By64Image) {
    std::ifstream in(kIconsDir + "/icon.ico", std::ios::binary);
    // Reads the whole file; the empty brace is the end iterator.
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    // The 6-byte header and one 16-byte directory entry must be present before bytes 2 to 7 can be
    // read.
    ASSERT_GE(bytes.size(), 6u + 16u);
    // Header fields are little-endian 16-bit values, built as low byte | high byte << 8.
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 1);  // type: icon
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 1);  // one image
    EXPECT_EQ(bytes[6], 64);                 // width
    EXPECT_EQ(bytes[7], 64);                 // height
}

}  // namespace
