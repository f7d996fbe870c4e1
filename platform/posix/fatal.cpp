#include "platform/fatal.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

void write_fatal_report(std::string_view thread_name, std::string_view message,
                        const std::source_location& where) {
    std::string report = "thread '" + std::string(thread_name) + "' stopped at " +
                         where.file_name() + ":" + std::to_string(where.line()) + ":" +
                         std::to_string(where.column()) + ":\n" + std::string(message) + "\n";
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
}

std::string current_thread_name() {
    // The system gives the main thread the program's name; the start-up calls it "main".
    if (gettid() == getpid())
        return "main";
    char name[64] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0)
        return "<unnamed>";
    return name;
}

}  // namespace platform
