/*
 * Recognises filled buttons and coloured stretches on a ScreenImage by colour alone; a pixel
 * matches when each channel is within kColourTolerance. find_buttons works row by row:
 * button_segments cuts a row into stretches of the colour, bridging a label's gaps. A stretch that
 * overlaps a box ending on the row above extends that box. A box the row did not extend is closed
 * and kept if tall enough. column_runs walks one column for vertical stretches.
 */
#include "screen_shapes.hpp"

#include <algorithm>
#include <cstdlib>

#include "encoding/hex_byte.hpp"

namespace bench {
namespace {

// The widest stretch of a label's strokes inside a button: wider gaps end the button.
constexpr int kLabelGap = 24;

// The channels promote to int, so the differences are signed; e.g. 0xa0 against 0xa8 differs by 8
// and matches.
bool matches(Rgb seen, Rgb wanted) {
    return std::abs(seen.red - wanted.red) <= kColourTolerance &&
           std::abs(seen.green - wanted.green) <= kColourTolerance &&
           std::abs(seen.blue - wanted.blue) <= kColourTolerance;
}

struct Segment {
    int first = 0;
    int last = 0;  // inclusive
};

// The row's stretches of the colour that a button of the shape could fill.
std::vector<Segment> button_segments(const ScreenImage& image, int y, const ButtonShape& shape) {
    std::vector<Segment> segments;
    int first = -1;
    int last = -1;
    int count = 0;
    const auto close = [&] {
        const int span = last - first + 1;
        // A stretch is kept only if its span fits the width range and at least half its pixels
        // match. For example, matches at x 10 to 19 and 40 to 49 form one stretch, since the gap
        // of 21 is at most kLabelGap. It spans 40 pixels, and its 20 matches meet half.
        if (first >= 0 && span >= shape.minWidth && span <= shape.maxWidth && count * 2 >= span) {
            segments.push_back({first, last});
        }
        first = -1;
        count = 0;
    };
    for (int x = 0; x < image.width; ++x) {
        if (!matches(image.at(x, y), shape.colour)) {
            continue;
        }
        if (first >= 0 && x - last > kLabelGap) {
            close();
        }
        if (first < 0) {
            first = x;
        }
        last = x;
        ++count;
    }
    close();
    return segments;
}

struct OpenBox {
    int left = 0;
    int right = 0;  // inclusive
    int top = 0;
    int lastRow = 0;
};

}  // namespace

// The leading "#" is optional, and exactly six characters must remain, each pair read by
// shell::hex_byte.
std::optional<Rgb> parse_colour(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    if (text.size() != 6) {
        return std::nullopt;
    }
    const auto red = shell::hex_byte(text.substr(0, 2));
    const auto green = shell::hex_byte(text.substr(2, 2));
    const auto blue = shell::hex_byte(text.substr(4, 2));
    if (!red || !green || !blue) {
        return std::nullopt;
    }
    return Rgb{*red, *green, *blue};
}

std::vector<Box> find_buttons(const ScreenImage& image, const ButtonShape& shape) {
    std::vector<OpenBox> open;
    std::vector<Box> found;
    const auto finish = [&](const OpenBox& box) {
        const int height = box.lastRow - box.top + 1;
        const int width = box.right - box.left + 1;
        // A box can widen as rows merge into it, so maxWidth is checked again on the whole box.
        if (height >= shape.minHeight && width <= shape.maxWidth) {
            found.push_back({box.left, box.top, width, height});
        }
    };
    for (int y = 0; y < image.height; ++y) {
        for (const Segment& segment : button_segments(image, y, shape)) {
            // The first open box that ended on the row above and overlaps the stretch takes it.
            // Once extended, its lastRow is y, so a second overlapping stretch on the same row
            // opens a box of its own.
            auto continued = std::find_if(open.begin(), open.end(), [&](const OpenBox& box) {
                return box.lastRow == y - 1 && segment.first <= box.right &&
                       segment.last >= box.left;
            });
            if (continued != open.end()) {
                continued->left = std::min(continued->left, segment.first);
                continued->right = std::max(continued->right, segment.last);
                continued->lastRow = y;
            } else {
                open.push_back({segment.first, segment.last, y, y});
            }
        }
        // A box that this row did not continue is complete.
        std::erase_if(open, [&](const OpenBox& box) {
            if (box.lastRow == y) {
                return false;
            }
            finish(box);
            return true;
        });
    }
    // Boxes still open at the bottom edge are finished too.
    for (const OpenBox& box : open) {
        finish(box);
    }
    std::sort(found.begin(), found.end(), [](const Box& a, const Box& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    return found;
}

std::vector<Run> column_runs(const ScreenImage& image, int x, int from, int to, Rgb colour,
                             int min_length) {
    std::vector<Run> runs;
    if (x < 0 || x >= image.width) {
        return runs;
    }
    from = std::max(from, 0);
    to = std::min(to, image.height);
    int start = -1;
    // The loop runs one row past the last, where inside is false, so a run that reaches the end is
    // closed. For example, from 0 to 10 with rows 3 to 6 matching gives {3, 7}, 4 rows long.
    for (int y = from; y <= to; ++y) {
        const bool inside = y < to && matches(image.at(x, y), colour);
        if (inside && start < 0) {
            start = y;
        } else if (!inside && start >= 0) {
            if (y - start >= min_length) {
                runs.push_back({start, y});
            }
            start = -1;
        }
    }
    return runs;
}

}  // namespace bench
