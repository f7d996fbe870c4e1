#pragma once
// Fatal start-up failures: a report on standard error that names the thread and the source
// position, then exit code 101.
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kFatalExitCode = 101;

// Thrown to leave the entry function; what() is the message, where() its origin.
class FatalError : public std::runtime_error {
  public:
    FatalError(const std::string& message, std::source_location where)
        : std::runtime_error(message), where_(where) {}
    const std::source_location& where() const { return where_; }

  private:
    std::source_location where_;
};

[[noreturn]] inline void fatal(const std::string& message,
                               std::source_location where = std::source_location::current()) {
    throw FatalError(message, where);
}

// "thread 'NAME' stopped at FILE:LINE:COLUMN:\nMESSAGE\n" on standard error.
void write_fatal_report(std::string_view thread_name, std::string_view message,
                        const std::source_location& where);

// The calling thread's name: "main" for the process's main thread, the UI thread; for every
// other thread the name the system keeps.
std::string current_thread_name();

}  // namespace platform
