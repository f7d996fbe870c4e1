#pragma once
// Finding the page's filled buttons and fields on a grabbed screen by their colours.
#include <optional>
#include <string_view>
#include <vector>

#include "screen_image.hpp"

namespace bench {

struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Box&) const = default;
};

// A filled button: a block of rows, each mostly the colour over a width in the range; the
// label inside breaks the colour for short stretches only.
struct ButtonShape {
    Rgb colour;
    int minWidth = 1;
    int maxWidth = 1 << 20;
    int minHeight = 20;
};

// A stretch of rows [top, bottom) down one column.
struct Run {
    int top = 0;
    int bottom = 0;

    bool operator==(const Run&) const = default;
};

// Each channel within this of the wanted colour counts as that colour.
inline constexpr int kColourTolerance = 8;

// "00a86b" or "#00a86b".
[[nodiscard]] std::optional<Rgb> parse_colour(std::string_view text);

// Every such button on the screen, top to bottom.
[[nodiscard]] std::vector<Box> find_buttons(const ScreenImage& image, const ButtonShape& shape);

// The stretches of the colour down the column between the rows [from, to), each at least
// `min_length` rows long, top to bottom.
[[nodiscard]] std::vector<Run> column_runs(const ScreenImage& image, int x, int from, int to,
                                           Rgb colour, int min_length);

}  // namespace bench
