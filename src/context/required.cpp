#include "context/required.hpp"

namespace veltaro {
namespace {

// The position relative to the source tree, not to wherever it was built.
std::string_view source_relative(std::string_view file) {
    const std::size_t at = file.rfind("/src/");
    return at == file.npos ? file : file.substr(at + 1);
}

}  // namespace

void stop_context_build(const std::string& error, std::source_location where) {
    throw ContextBuildError(error + " at " + std::string(source_relative(where.file_name())) + ":" +
                            std::to_string(where.line()) + ":" + std::to_string(where.column()));
}

}  // namespace veltaro
