/*
 * Tests the benchmark's screen scanner on synthetic images. Canvas paints solid rectangles and
 * button shapes into a packed 32-bit pixel buffer, image() hands that buffer to find_buttons or
 * column_runs, and each test checks the boxes or runs that come back. The button cases vary
 * colour, size, label strokes and placement against the one kSignIn shape. parse_colour is checked
 * on its own for the six-hex-digit form.
 */
#include "screen_shapes.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using ::testing::ElementsAre;

constexpr bench::Rgb kGreen{0x00, 0xa8, 0x6b};
constexpr bench::Rgb kSurface{0x12, 0x18, 0x15};
constexpr bench::Rgb kWhite{0xff, 0xff, 0xff};

// A screen in the X server's usual layout: red, green and blue in the low three bytes.
class Canvas {
  public:
    Canvas(int width, int height, bench::Rgb background)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {
        fill(0, 0, width, height, background);
    }

    void fill(int left, int top, int width, int height, bench::Rgb colour) {
        // Packs the colour as 0x00RRGGBB; kGreen becomes 0x0000a86b.
        const std::uint32_t pixel = (colour.red << 16) | (colour.green << 8) | colour.blue;
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) {
                // Row-major indexing with no bounds check: callers keep every rectangle inside the
                // canvas.
                pixels_[static_cast<std::size_t>(y) * width_ + x] = pixel;
            }
        }
    }

    // A filled button with cut corners and a label across its middle: white strokes of the
    // width, three pixels apart.
    void button(int left, int top, int width, int height, bench::Rgb colour, int stroke = 8) {
        // The top and bottom 3-row strips are inset 3 pixels at each end, leaving each 3 by 3
        // corner in the background colour.
        fill(left + 3, top, width - 6, 3, colour);
        fill(left, top + 3, width, height - 6, colour);
        fill(left + 3, top + height - 3, width - 6, 3, colour);
        // Strokes start 40 pixels left of centre and stop before ending past 40 right of it; for a
        // 290-wide button at 100 with stroke 8, x runs 205, 216, up to 271, giving seven strokes
        // 14 rows tall, centred vertically.
        for (int x = left + width / 2 - 40; x + stroke < left + width / 2 + 40; x += stroke + 3) {
            fill(x, top + height / 2 - 7, stroke, 14, kWhite);
        }
    }

    bench::ScreenImage image() const { return {width_, height_, width_, pixels_}; }

  private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

// The sought shape's colour and numbers, used by every find_buttons call in this file.
const bench::ButtonShape kSignIn{kGreen, 250, 330, 20};

TEST(ScreenShapes, FindsAFilledButtonWithItsLabel) {
    Canvas canvas(600, 400, kSurface);
    canvas.button(100, 200, 290, 46, kGreen);
    EXPECT_THAT(bench::find_buttons(canvas.image(), kSignIn),
                ElementsAre(bench::Box{100, 200, 290, 46}));
}

TEST(ScreenShapes, ColoursWithinTheToleranceCount) {
    Canvas canvas(600, 400, kSurface);
    // A colour a few steps from kGreen in each channel still matches; the faded one, far darker in
    // green, does not.
    canvas.button(100, 200, 290, 46, {0x06, 0xa2, 0x71});
    EXPECT_EQ(bench::find_buttons(canvas.image(), kSignIn).size(), 1u);
    Canvas off(600, 400, kSurface);
    off.button(100, 200, 290, 46, {0x0c, 0x6e, 0x48});  // the disabled button, faded
    EXPECT_TRUE(bench::find_buttons(off.image(), kSignIn).empty());
}

struct ShapeCase {
    const char* what;
    int width;
    int height;
    int stroke;
    bool found;
};

TEST(ScreenShapes, OnlyButtonsOfTheShapeAreFound) {
    // Only the 330-wide button is found; wider, narrower, square, thin or wide-stroked shapes are
    // all rejected.
    const std::vector<ShapeCase> cases = {
        {"the dashboard's wider button", 378, 46, 8, false},
        {"a narrower one", 200, 46, 8, false},
        {"a logo-sized mark", 46, 46, 8, false},
        {"a line of text height", 290, 12, 8, false},
        {"a label of strokes wider than a letter", 290, 46, 30, false},
        {"the widest that fits", 330, 46, 8, true},
    };
    for (const ShapeCase& c : cases) {
        Canvas canvas(600, 400, kSurface);
        canvas.button(100, 200, c.width, c.height, kGreen, c.stroke);
        EXPECT_EQ(bench::find_buttons(canvas.image(), kSignIn).empty(), !c.found) << c.what;
    }
}

TEST(ScreenShapes, ButtonsComeTopToBottomAndApart) {
    Canvas canvas(900, 500, kSurface);
    canvas.button(500, 300, 290, 46, kGreen);
    canvas.button(100, 100, 290, 46, kGreen);
    // The first of these ends at row 146, leaving 12 background rows before the next starts at
    // 158.
    canvas.button(100, 158, 290, 46, kGreen);  // a gap of a few rows keeps them apart
    // Results come ordered by top edge, whatever order the buttons were painted in.
    EXPECT_THAT(bench::find_buttons(canvas.image(), kSignIn),
                ElementsAre(bench::Box{100, 100, 290, 46}, bench::Box{100, 158, 290, 46},
                            bench::Box{500, 300, 290, 46}));
}

TEST(ScreenShapes, ColumnRunsOfAColour) {
    Canvas canvas(100, 300, kSurface);
    canvas.fill(10, 20, 50, 40, kGreen);
    canvas.fill(10, 100, 50, 5, kGreen);
    canvas.fill(10, 150, 50, 150, kGreen);  // to the bottom edge
    // Runs are half-open: rows 20 to 59 give Run{20, 60}, and a fill reaching the bottom edge ends
    // at 300.
    EXPECT_THAT(bench::column_runs(canvas.image(), 30, 0, 300, kGreen, 1),
                ElementsAre(bench::Run{20, 60}, bench::Run{100, 105}, bench::Run{150, 300}));
    // With a 30 to 200 range and a minimum length of 10, the first run is clipped to start at 30,
    // the 5-row run is dropped and the last ends at 200.
    EXPECT_THAT(bench::column_runs(canvas.image(), 30, 30, 200, kGreen, 10),
                ElementsAre(bench::Run{30, 60}, bench::Run{150, 200}));
    // A column outside every fill, or beyond the canvas width, gives no runs rather than an error.
    EXPECT_TRUE(bench::column_runs(canvas.image(), 5, 0, 300, kGreen, 1).empty());
    EXPECT_TRUE(bench::column_runs(canvas.image(), 400, 0, 300, kGreen, 1).empty());
}

TEST(ScreenShapes, ColoursAreSixHexDigits) {
    // Parsing accepts an optional leading '#' and either letter case; wrong lengths, non-hex
    // digits and a bare '#' give nothing.
    EXPECT_EQ(bench::parse_colour("00a86b").value().green, 0xa8);
    EXPECT_EQ(bench::parse_colour("#E5484D").value().red, 0xe5);
    for (const char* bad : {"", "00a86", "00a86bb", "00a8g6", "#"}) {
        EXPECT_FALSE(bench::parse_colour(bad)) << bad;
    }
}

}  // namespace
