#pragma once
// Scratch helpers that only POSIX tests use: a file size limit, scripts, file modes.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>

#include "support/scratch.hpp"

namespace scratch {

// Lets this process write files of at most `bytes` until the end of the scope: a write past it
// fails with EFBIG (the signal the system would send instead is ignored meanwhile).
class ScopedFileSizeLimit {
  public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &oldLimit_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = oldLimit_;
        limit.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            throw std::runtime_error("setrlimit failed");
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &oldLimit_);
        signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  private:
    rlimit oldLimit_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

// A shell script that can be started as a program.
inline void write_script(const fs::path& path, const std::string& body) {
    write_file(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

inline unsigned mode_of(const fs::path& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

}  // namespace scratch
