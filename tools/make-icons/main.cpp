// Writes the application icon files, icon.png and icon.ico, from the program's icon picture.
// Usage: make_icons OUTPUT_FOLDER
#include <cstdio>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "context/default_window_icon.hpp"
#include "platform/unique_handle.hpp"

namespace {

using ErrorPtr = platform::UniqueHandle<GError*, g_error_free>;
using PicturePtr = platform::UniqueHandle<GdkPixbuf*, g_object_unref>;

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
                         save(picture.get(), folder + "/icon.ico", "ico");
    return written ? 0 : 1;
}
