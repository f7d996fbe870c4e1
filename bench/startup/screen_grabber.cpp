/*
 * Captures the default screen of the X display into one XImage whose pixels live in a System V
 * shared-memory segment that the X server writes into directly. open builds four things in order:
 * the display connection, the image, the segment, and the server's attachment to it. It stops at
 * the first step that fails, and the destructor undoes whichever of them were made. grab refreshes
 * the image from the root window and returns a ScreenImage that points into the segment, so that
 * view changes with the next grab.
 */
#include "screen_grabber.hpp"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>

namespace bench {
namespace {

// The lowest set bit of a channel mask is that channel's shift, e.g. 0x00ff0000 gives 16; an empty
// mask gives 0.
int shift_of(unsigned long mask) {
    return mask == 0 ? 0 : std::countr_zero(mask);
}

}  // namespace

// Each early return drops the half-built grabber, whose destructor releases only what was set up,
// since attached_ stays false until the end.
std::unique_ptr<ScreenGrabber> ScreenGrabber::open(std::string& error) {
    std::unique_ptr<ScreenGrabber> grabber(new ScreenGrabber);
    grabber->display_ = XOpenDisplay(nullptr);
    if (grabber->display_ == nullptr) {
        error = "cannot open the X display";
        return nullptr;
    }
    if (!XShmQueryExtension(grabber->display_)) {
        error = "the X server has no shared-memory extension";
        return nullptr;
    }
    const int screen = DefaultScreen(grabber->display_);
    Visual* visual = DefaultVisual(grabber->display_, screen);
    grabber->image_ =
        XShmCreateImage(grabber->display_, visual, DefaultDepth(grabber->display_, screen), ZPixmap,
                        nullptr, &grabber->segment_, DisplayWidth(grabber->display_, screen),
                        DisplayHeight(grabber->display_, screen));
    // Only 32-bit pixels are accepted, because grab divides the line length by 4 and ScreenImage
    // reads std::uint32_t values.
    if (grabber->image_ == nullptr || grabber->image_->bits_per_pixel != 32) {
        error = "the screen is not 32 bits a pixel";
        return nullptr;
    }
    // The segment is sized as one full image, bytes_per_line times height, so the padding at each
    // row's end is included.
    grabber->segment_.shmid =
        shmget(IPC_PRIVATE,
               static_cast<std::size_t>(grabber->image_->bytes_per_line) * grabber->image_->height,
               IPC_CREAT | 0600);
    if (grabber->segment_.shmid < 0) {
        error = "no shared memory for the screen";
        return nullptr;
    }
    grabber->segment_.shmaddr = static_cast<char*>(shmat(grabber->segment_.shmid, nullptr, 0));
    // Marked for removal now, so that it goes with the last detach however this program ends.
    shmctl(grabber->segment_.shmid, IPC_RMID, nullptr);
    if (grabber->segment_.shmaddr == reinterpret_cast<char*>(-1)) {
        grabber->segment_.shmaddr = nullptr;
        error = "cannot attach the shared memory";
        return nullptr;
    }
    // The image and the server share this memory, so XShmGetImage fills image_->data in place.
    grabber->image_->data = grabber->segment_.shmaddr;
    grabber->segment_.readOnly = False;
    if (!XShmAttach(grabber->display_, &grabber->segment_)) {
        error = "the X server cannot attach the shared memory";
        return nullptr;
    }
    grabber->attached_ = true;
    return grabber;
}

// Undoes the steps in reverse: the server detaches before the local detach, and the display closes
// last.
ScreenGrabber::~ScreenGrabber() {
    if (attached_) {
        XShmDetach(display_, &segment_);
    }
    if (image_ != nullptr) {
        image_->data = nullptr;  // the segment is not the image's to free
        XDestroyImage(image_);
    }
    if (segment_.shmaddr != nullptr) {
        shmdt(segment_.shmaddr);
    }
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

bool ScreenGrabber::grab(ScreenImage& image) {
    if (!XShmGetImage(display_, DefaultRootWindow(display_), image_, 0, 0, AllPlanes)) {
        return false;
    }
    image.width = image_->width;
    image.height = image_->height;
    // Pixels are four bytes, so the stride in pixels is bytes_per_line / 4, e.g. 7680 bytes gives
    // 1920.
    image.stride = image_->bytes_per_line / 4;
    image.pixels = {reinterpret_cast<const std::uint32_t*>(image_->data),
                    static_cast<std::size_t>(image.stride) * image_->height};
    image.redShift = shift_of(image_->red_mask);
    image.greenShift = shift_of(image_->green_mask);
    image.blueShift = shift_of(image_->blue_mask);
    return true;
}

}  // namespace bench
