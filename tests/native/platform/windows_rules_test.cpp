/*
 * Checks the Windows naming rules: which file names are unusable because they are device names or
 * hold forbidden characters, how a bare program name gets its search name, which paths count as
 * absolute, and how a program and its arguments are joined into one command line that the C run
 * time splits back into the same arguments. The file-name and command-line cases run as
 * parameterized suites. Each case is printed by its own PrintTo, so a failure shows which input
 * broke.
 */
#include <gtest/gtest.h>

#include "platform/windows_rules.hpp"

namespace {

using platform::win32::command_line;
using platform::win32::is_unusable_file_name;
using platform::win32::search_name;

struct FileNameCase {
    std::string name;
    bool unusable;
};

// gtest finds this overload through argument-dependent lookup. It prints only the escaped name, so
// failures for names holding control bytes stay readable.
void PrintTo(const FileNameCase& c, std::ostream* out) {
    *out << testing::PrintToString(c.name);
}

class WindowsFileName : public testing::TestWithParam<FileNameCase> {};

TEST_P(WindowsFileName, IsUsableOrNot) {
    EXPECT_EQ(is_unusable_file_name(GetParam().name), GetParam().unusable);
}

// Device names match in any case and also with an extension after them, even after a blank as in
// "con .txt", but only as the whole first part: "CONSOLE", "xnul" and "nulx.txt" stay usable, and
// so does " con" with its leading blank. COM and LPT need one digit from 0 to 9, or the
// superscript one or three seen here. "COM10", a bare "COM" and superscript four stay usable.
INSTANTIATE_TEST_SUITE_P(
    Devices, WindowsFileName,
    testing::Values(FileNameCase{"CON", true}, FileNameCase{"con", true}, FileNameCase{"Prn", true},
                    FileNameCase{"aux", true}, FileNameCase{"NUL", true},
                    FileNameCase{"nul.", true}, FileNameCase{"nul.txt", true},
                    FileNameCase{"CON.conf", true}, FileNameCase{"aux.tar.gz", true},
                    FileNameCase{"con .txt", true}, FileNameCase{"COM0", true},
                    FileNameCase{"com1", true}, FileNameCase{"COM9.log", true},
                    FileNameCase{"lpt1", true}, FileNameCase{"LPT9", true},
                    FileNameCase{"COM\u00b9", true}, FileNameCase{"lpt\u00b3.x", true},
                    // Only the device names themselves, not names that start with one.
                    FileNameCase{"CONSOLE", false}, FileNameCase{"con-1", false},
                    FileNameCase{"xnul", false}, FileNameCase{"COM10", false},
                    FileNameCase{"COM", false}, FileNameCase{"LPT", false},
                    FileNameCase{"COM1x", false}, FileNameCase{"COM\u2074", false},
                    FileNameCase{"nulx.txt", false}, FileNameCase{" con", false}));

INSTANTIATE_TEST_SUITE_P(
    Characters, WindowsFileName,
    testing::Values(FileNameCase{"veltaro", false}, FileNameCase{"vel taro", false},
                    FileNameCase{".hidden", false}, FileNameCase{"a.b", false},
                    FileNameCase{"\u00fcber \u65e5\u672c", false}, FileNameCase{"a\x7f", false},
                    FileNameCase{"a'b&c;d[e]", false}, FileNameCase{"trailing.", true},
                    FileNameCase{"trailing ", true}, FileNameCase{".", true},
                    FileNameCase{"..", true}, FileNameCase{std::string("a\0b", 3), true},
                    FileNameCase{"a\tb", true}, FileNameCase{"a\nb", true},
                    FileNameCase{"\x1f", true}, FileNameCase{"a<b", true},
                    FileNameCase{"a>b", true}, FileNameCase{"a:b", true},
                    FileNameCase{"a\"b", true}, FileNameCase{"a/b", true},
                    FileNameCase{"a\\b", true}, FileNameCase{"a|b", true},
                    FileNameCase{"a?b", true}, FileNameCase{"a*b", true}));

// ".exe" is added only when the name has no dot at all, so "a.b.c" counts as already having an
// extension.
TEST(WindowsSearchName, AddsExeOnlyWithoutADot) {
    EXPECT_EQ(search_name("sc"), "sc.exe");
    EXPECT_EQ(search_name("wireguard.exe"), "wireguard.exe");
    EXPECT_EQ(search_name("tool.cmd"), "tool.cmd");
    EXPECT_EQ(search_name("a.b.c"), "a.b.c");
}

// A path is absolute when it has a letter drive, a colon and a separator of either kind, or when
// it starts with two separators, as in the UNC and "\\?\" forms. "C:" and "C:x" lack the separator
// after the drive, "\Users" and "/x" lack a drive, and "1:\x" has no letter drive, so all of them
// count as relative.
TEST(WindowsAbsolutePath, NeedsADriveAndASeparatorOrTwoSeparators) {
    for (const char* path :
         {"C:\\Users\\a", "c:/x", "C:\\", "\\\\server\\share", "\\\\?\\C:\\x", "//server/share"}) {
        EXPECT_TRUE(platform::win32::is_absolute_path(path)) << path;
    }
    for (const char* path :
         {"", ".", "Roaming", "C:", "C:x", "\\Users", "/x", "1:\\x", ".\\Roaming"}) {
        EXPECT_FALSE(platform::win32::is_absolute_path(path)) << path;
    }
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

// The program name is always quoted. An argument is quoted only when it is empty or holds a blank
// or a tab, and a line break alone does not cause quoting.
TEST_P(WindowsCommandLine, QuotesAsTheCRunTimeParses) {
    EXPECT_EQ(command_line("wireguard.exe", GetParam().arguments), GetParam().expected);
}

// Backslashes stay single unless a quote follows them. In a\\"b the two backslashes become four
// and the quote gets one more, giving a\\\\\"b. Inside quotes, trailing backslashes are doubled so
// that the closing quote stays unescaped: "C:\My Files\\" ends in four backslashes before that
// quote. The final lambda names each case by its label, so every label must be a valid and unique
// gtest name.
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
