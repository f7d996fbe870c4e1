// Linked into every Windows test program: its output goes to CTest as lines ended by a bare
// line break, as on Linux, so that the listing of its tests reads the same (no CR in a name).
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

const bool kBinaryOutput = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();

}  // namespace
