/*
 * Builds the whole fatal report as one string, writes it to standard error in a single call and
 * flushes, so none of it stays in a buffer.
 */
#include <cstdio>

#include "platform/fatal.hpp"

namespace platform {

void write_fatal_report(std::string_view thread_name, std::string_view message,
                        const std::source_location& where) {
    std::string report = "thread '" + std::string(thread_name) + "' stopped at " +
                         where.file_name() + ":" + std::to_string(where.line()) + ":" +
                         std::to_string(where.column()) + ":\n" + std::string(message) + "\n";
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
}

}  // namespace platform
