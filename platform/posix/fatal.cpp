#include "platform/fatal.hpp"

#include <pthread.h>
#include <unistd.h>

namespace platform {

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
