#pragma once
// The cases of join_path. The rows every system gives alike are instantiated beside the test;
// those with each system's own separator in posix/ and win32/.
#include <gtest/gtest.h>

#include <ostream>

namespace join_path_table {

struct JoinCase {
    const char* folder;
    const char* part;
    const char* expected;
};

inline void PrintTo(const JoinCase& c, std::ostream* out) {
    *out << c.folder << " + " << c.part;
}

class JoinPath : public testing::TestWithParam<JoinCase> {};

}  // namespace join_path_table
