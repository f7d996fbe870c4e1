#pragma once
// The deadline tests give a tool that is meant to end: far beyond any run on a loaded machine,
// so that only a tool that hangs ever meets it.
#include <chrono>

namespace test_deadline {

inline constexpr std::chrono::seconds kGenerous{120};

}  // namespace test_deadline
