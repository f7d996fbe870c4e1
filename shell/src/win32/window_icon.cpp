/*
 * Turns an RGBA picture into an icon. It checks the byte count, then copies the pixels into a
 * 32-bit top-down DIB section in the blue-green-red-alpha byte order that the masks describe. It
 * pairs that bitmap with an all-zero one-bit mask and builds the icon from both. The local bitmap
 * handles are freed on return, since the icon holds its own copies.
 */
#include "win32/window_icon.hpp"

#include <cstdint>
#include <vector>

namespace shell::win32 {
namespace {

using BitmapHandle = platform::UniqueHandle<HBITMAP, DeleteObject>;

}  // namespace

IconHandle make_window_icon(const Image& picture) {
    const auto width = static_cast<LONG>(picture.width);
    const auto height = static_cast<LONG>(picture.height);
    // A 16 by 16 picture needs exactly 16 * 16 * 4 = 1024 bytes; any other count, or a zero side,
    // gives an empty handle.
    if (width == 0 || height == 0 || picture.rgba.size() != std::size_t(width) * height * 4)
        return IconHandle();

    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = width;
    header.bV5Height = -height;  // rows from top to bottom, as the picture holds them
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;

    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    BitmapHandle colour(CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header),
                                         DIB_RGB_COLORS, &bits, nullptr, 0));
    ReleaseDC(nullptr, screen);
    if (!colour || bits == nullptr)
        return IconHandle();
    auto* out = static_cast<std::uint8_t*>(bits);
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        out[i + 0] = picture.rgba[i + 2];
        out[i + 1] = picture.rgba[i + 1];
        out[i + 2] = picture.rgba[i + 0];
        out[i + 3] = picture.rgba[i + 3];
    }
    // With an alpha channel in the colour bitmap, the mask only has to exist.
    const std::vector<std::uint8_t> clear_mask(std::size_t((width + 15) / 16) * 2 * height, 0);
    BitmapHandle mask(CreateBitmap(width, height, 1, 1, clear_mask.data()));
    if (!mask)
        return IconHandle();
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour.get();
    info.hbmMask = mask.get();
    return IconHandle(CreateIconIndirect(&info));  // copies both bitmaps
}

}  // namespace shell::win32
