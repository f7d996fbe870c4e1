#pragma once
// Any byte sequence is one tunnel name to the stand-ins, line breaks and tabs included: a name
// must never match another one, or a part of one. The rows are instantiated beside the test;
// those whose installed names Windows cannot hold as a file's are in posix/.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "standin_fixture.hpp"

namespace tunnel_names {

struct NameCase {
    const char* label;
    std::vector<std::string> installed;
    std::vector<std::pair<std::string, const char*>> statuses;
};

inline void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.label;
}

class OddNames : public standin::StandinTest, public testing::WithParamInterface<NameCase> {};

}  // namespace tunnel_names
