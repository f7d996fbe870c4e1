// Writes the application icon files from the program's icon picture: icon.png, the picture
// itself, and icon.ico with the sizes Windows asks of a program's icon: 16, 32 and 48 pixels,
// scaled down smoothly, and 256, the picture with each pixel made a 4 x 4 block. Each image of
// the icon file is stored as PNG, which Windows reads at every size.
// Usage: make_icons OUTPUT_FOLDER
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "context/default_window_icon.hpp"
#include "platform/unique_handle.hpp"

namespace {

using ErrorPtr = platform::UniqueHandle<GError*, g_error_free>;
using PicturePtr = platform::UniqueHandle<GdkPixbuf*, g_object_unref>;

constexpr int kIcoSizes[] = {16, 32, 48, 256};

bool save(GdkPixbuf* picture, const std::string& path, const char* type) {
    GError* raw_error = nullptr;
    const bool saved = gdk_pixbuf_save(picture, path.c_str(), type, &raw_error, nullptr);
    ErrorPtr error(raw_error);
    if (!saved) {
        std::fprintf(stderr, "make_icons: cannot write %s: %s\n", path.c_str(),
                     error.get()->message);
        return false;
    }
    return true;
}

std::vector<std::uint8_t> png_bytes(GdkPixbuf* picture) {
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* raw_error = nullptr;
    if (!gdk_pixbuf_save_to_buffer(picture, &buffer, &size, "png", &raw_error, nullptr)) {
        ErrorPtr error(raw_error);
        std::fprintf(stderr, "make_icons: cannot encode a PNG: %s\n", error.get()->message);
        return {};
    }
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    g_free(buffer);
    return bytes;
}

void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// An icon file: its directory (a 6-byte header, a 16-byte entry per image), then the images.
bool write_ico(GdkPixbuf* picture, const std::string& path) {
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : kIcoSizes) {
        const bool enlarged = size > static_cast<int>(veltaro::icon::kSize);
        PicturePtr scaled(gdk_pixbuf_scale_simple(
            picture, size, size, enlarged ? GDK_INTERP_NEAREST : GDK_INTERP_HYPER));
        images.push_back(png_bytes(scaled.get()));
        if (images.back().empty())
            return false;
    }
    std::vector<std::uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon, not a cursor
    put16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = kIcoSizes[i];
        out.push_back(size == 256 ? 0 : size);  // 0 stands for 256
        out.push_back(size == 256 ? 0 : size);
        out.push_back(0);  // no palette
        out.push_back(0);  // reserved
        put16(out, 1);     // planes
        put16(out, 32);    // bits per pixel
        put32(out, static_cast<std::uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file.flush()) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_FOLDER\n");
        return 2;
    }
    using namespace veltaro::icon;
    PicturePtr picture(gdk_pixbuf_new_from_data(kPixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, kSize,
                                                kSize, kSize * kBytesPerPixel, nullptr, nullptr));
    const std::string folder = argv[1];
    const bool written = save(picture.get(), folder + "/icon.png", "png") &&
                         write_ico(picture.get(), folder + "/icon.ico");
    return written ? 0 : 1;
}
