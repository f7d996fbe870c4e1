#include <gtest/gtest.h>

#include "platform/windows_rules.hpp"

namespace {

using platform::windows::command_line;
using platform::windows::search_name;

TEST(WindowsSearchName, AddsExeOnlyWithoutADot) {
    EXPECT_EQ(search_name("sc"), "sc.exe");
    EXPECT_EQ(search_name("wireguard.exe"), "wireguard.exe");
    EXPECT_EQ(search_name("tool.cmd"), "tool.cmd");
    EXPECT_EQ(search_name("a.b.c"), "a.b.c");
}

struct LineCase {
    const char* label;
    std::vector<std::string> arguments;
    const char* expected;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.label;
}

class WindowsCommandLine : public testing::TestWithParam<LineCase> {};

TEST_P(WindowsCommandLine, QuotesAsTheCRunTimeParses) {
    EXPECT_EQ(command_line("wireguard.exe", GetParam().arguments), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, WindowsCommandLine,
    testing::Values(
        LineCase{"none", {}, R"("wireguard.exe")"},
        LineCase{"plain",
                 {"/uninstalltunnelservice", "veltaro"},
                 R"("wireguard.exe" /uninstalltunnelservice veltaro)"},
        LineCase{"empty", {""}, R"("wireguard.exe" "")"},
        LineCase{"blank", {"vel taro"}, R"("wireguard.exe" "vel taro")"},
        LineCase{"tab", {"a\tb"}, "\"wireguard.exe\" \"a\tb\""},
        LineCase{"line_break_is_not_quoted", {"a\nb"}, "\"wireguard.exe\" a\nb"},
        LineCase{"quote", {R"(a"b)"}, R"("wireguard.exe" a\"b)"},
        LineCase{"backslashes_alone_stay",
                 {R"(C:\Users\x\veltaro.conf)"},
                 R"("wireguard.exe" C:\Users\x\veltaro.conf)"},
        LineCase{"backslashes_before_quote_double", {R"(a\\"b)"}, R"("wireguard.exe" a\\\\\"b)"},
        LineCase{"trailing_backslash_unquoted_stays", {R"(C:\dir\)"}, R"("wireguard.exe" C:\dir\)"},
        LineCase{"trailing_backslashes_before_closing_quote_double",
                 {R"(C:\My Files\\)"},
                 R"("wireguard.exe" "C:\My Files\\\\")"},
        LineCase{
            "path_with_blank",
            {"/installtunnelservice", R"(C:\Users\A B\AppData\Roaming\Veltaro\veltaro.conf)"},
            R"("wireguard.exe" /installtunnelservice "C:\Users\A B\AppData\Roaming\Veltaro\veltaro.conf")"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
