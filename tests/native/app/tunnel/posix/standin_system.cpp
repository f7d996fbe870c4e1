#include "standin_fixture.hpp"
#include "support/posix/scratch_posix.hpp"

namespace standin {

const std::string kScFile = "sc";
const std::vector<std::string> kToolFiles = {"wireguard.exe", kScFile, "standin-common.sh"};

void StandinTest::use_own_tool(const std::string& name, const std::string& body) {
    scratch::fs::create_directories(ownTools_);
    scratch::write_script(ownTools_ + "/" + name, body);
    use_path(ownTools_);
}

void StandinTest::use_probe_as(const std::string&) {
    ADD_FAILURE() << "the probe program is built for Windows only";
}

void StandinTest::use_not_a_program_as(const std::string& name) {
    // The file is readable only by its owner and has no execute bit, so the program lookup passes
    // it by.
    use_own_tool(name, "exit 0");
    scratch::fs::permissions(ownTools_ + "/" + name, scratch::fs::perms::owner_read);
}

}  // namespace standin
