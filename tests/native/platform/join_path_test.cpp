#include "join_path_table.hpp"
#include "platform/files.hpp"

namespace {

using join_path_table::JoinCase;
using join_path_table::JoinPath;

// The rows with each system's own separator are in posix/ and win32/.
TEST_P(JoinPath, Joins) {
    EXPECT_EQ(platform::join_path(GetParam().folder, GetParam().part), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Everywhere, JoinPath, testing::Values(JoinCase{"", "Veltaro", "Veltaro"}));

}  // namespace
