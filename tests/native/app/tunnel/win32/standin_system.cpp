#include "standin_fixture.hpp"

namespace standin {

const std::string kScFile = "sc.exe";
const std::vector<std::string> kToolFiles = {"wireguard.exe", kScFile};

void StandinTest::use_own_tool(const std::string&, const std::string&) {
    // Marks the test as failed rather than silently running without the tool.
    ADD_FAILURE() << "a tool of the test's own is a shell script: POSIX only";
}

void StandinTest::use_probe_as(const std::string& name) {
    scratch::fs::create_directories(ownTools_);
    scratch::fs::copy_file(std::string(VELTARO_PROBE_DIR) + "/probe.exe", ownTools_ + "\\" + name);
    use_path(ownTools_);
}

void StandinTest::use_not_a_program_as(const std::string& name) {
    scratch::fs::create_directories(ownTools_);
    // The file bears the tool's name but holds plain text, so starting it fails as a bad
    // executable.
    scratch::write_file(scratch::path_of(ownTools_) / name, "not a program");
    use_path(ownTools_);
}

}  // namespace standin
