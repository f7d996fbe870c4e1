// A key file counts as written only once it is flushed to the disk and closed: either failing
// is a failed write, which leaves the earlier file whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "platform/files.hpp"
#include "support/scratch.hpp"

namespace {

enum class Fault { None, Flush, Close };

Fault armed = Fault::None;
int last_flushed = -1;

}  // namespace

extern "C" int __real_fsync(int fd);
extern "C" int __real_close(int fd);

extern "C" int __wrap_fsync(int fd) {
    if (armed == Fault::Flush) {
        armed = Fault::None;
        errno = EIO;
        return -1;
    }
    last_flushed = fd;
    return __real_fsync(fd);
}

// Fails the close of the file flushed last, as a network file system reports a lost write.
extern "C" int __wrap_close(int fd) {
    if (armed == Fault::Close && fd == last_flushed) {
        armed = Fault::None;
        __real_close(fd);
        errno = EIO;
        return -1;
    }
    return __real_close(fd);
}

namespace {

struct FaultCase {
    const char* label;
    Fault fault;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.label;
}

class FlushAndClose : public testing::TestWithParam<FaultCase> {
  protected:
    void SetUp() override {
        armed = Fault::None;
        last_flushed = -1;
    }
    void TearDown() override { armed = Fault::None; }

    scratch::TempFolder temp_;
};

TEST_P(FlushAndClose, FailureIsAFailedWriteThatKeepsTheOldFile) {
    const std::string path = temp_ / "veltaro.conf";
    scratch::write_file(path, "the earlier configuration");
    armed = GetParam().fault;
    auto written = platform::write_private_file(path, "PrivateKey = new");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error_text(), "Input/output error (os error 5)");
    EXPECT_EQ(armed, Fault::None) << "the fault was never met";
    EXPECT_EQ(scratch::read_file(path), "the earlier configuration");
    EXPECT_EQ(scratch::names_in(temp_.path()), (std::set<std::string>{"veltaro.conf"}));

    ASSERT_TRUE(platform::write_private_file(path, "PrivateKey = new").ok());
    EXPECT_EQ(scratch::read_file(path), "PrivateKey = new");
}

INSTANTIATE_TEST_SUITE_P(Faults, FlushAndClose,
                         testing::Values(FaultCase{"flush", Fault::Flush},
                                         FaultCase{"close", Fault::Close}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
