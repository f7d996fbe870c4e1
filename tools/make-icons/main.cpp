// Writes the application icon files, icon.png and icon.ico, from the program's icon picture.
// Usage: make_icons OUTPUT_FOLDER
#include <cstdio>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "context/default_window_icon.hpp"

namespace {

bool save(GdkPixbuf* picture, const std::string& path, const char* type) {
    g_autoptr(GError) error = nullptr;
    if (!gdk_pixbuf_save(picture, path.c_str(), type, &error, nullptr)) {
        std::fprintf(stderr, "make_icons: cannot write %s: %s\n", path.c_str(), error->message);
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
    g_autoptr(GdkPixbuf) picture =
        gdk_pixbuf_new_from_data(kPixels.data(), GDK_COLORSPACE_RGB, TRUE, 8, kSize, kSize,
                                 kSize * kBytesPerPixel, nullptr, nullptr);
    const std::string folder = argv[1];
    const bool written =
        save(picture, folder + "/icon.png", "png") && save(picture, folder + "/icon.ico", "ico");
    return written ? 0 : 1;
}
