#pragma once
// Grabs the whole X screen through shared memory, fast enough to poll every few milliseconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <memory>
#include <string>

#include "screen_image.hpp"

namespace bench {

class ScreenGrabber {
  public:
    // Opens the display named by DISPLAY; `error` tells why when the result is null.
    static std::unique_ptr<ScreenGrabber> open(std::string& error);
    ~ScreenGrabber();
    ScreenGrabber(const ScreenGrabber&) = delete;
    ScreenGrabber& operator=(const ScreenGrabber&) = delete;

    // The screen as it is now; valid until the next grab. False when the server refused.
    [[nodiscard]] bool grab(ScreenImage& image);

  private:
    ScreenGrabber() = default;

    Display* display_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool attached_ = false;
};

}  // namespace bench
