// Which names a write of the file takes for a new file it left behind: exactly its own pattern.
#include "common/new_file_names.hpp"

#include <gtest/gtest.h>

namespace {

TEST(NewFileNames, MatchOnlyThePrefixSixteenHexDigitsAndTheSuffix) {
    struct Case {
        const char* candidate;
        bool expected;
    };
    const Case cases[] = {
        {".veltaro.conf.new-0123456789abcdef", true},
        {".veltaro.conf.new-0123456789abcde", false},    // a digit short
        {".veltaro.conf.new-0123456789abcdef0", false},  // a digit more
        {".veltaro.conf.new-0123456789ABCDEF", false},   // not how they are written
        {".veltaro.conf.new-0123456789abcdeg", false},
        {".veltaro.conf.new-0123456789abcdef.tmp", false},
        {"x.veltaro.conf.new-0123456789abcdef", false},
        {".other.conf.new-0123456789abcdef", false},
        {"veltaro.conf", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::is_new_file_name(c.candidate, ".veltaro.conf.new-", ""), c.expected)
            << c.candidate;
    }
    EXPECT_TRUE(
        platform::is_new_file_name("veltaro.conf.00000000ffffffff.tmp", "veltaro.conf.", ".tmp"));
    EXPECT_FALSE(
        platform::is_new_file_name("veltaro.conf.00000000ffffffff", "veltaro.conf.", ".tmp"));
}

}  // namespace
