#pragma once
// How much longer than on an idle machine a test's bound on a wait lasts:
// the same rule as the python tests' PATIENCE (testing/python/checks.py),
// the load average over the cores this run may use, 1 to 3, or
// HARVEL_TEST_PATIENCE when that is more. Read once, at the first call.

#include <chrono>

namespace harvel::testing {

double patience();

// The bound of a wait that an idle machine ends within `idle`.
std::chrono::milliseconds within(std::chrono::milliseconds idle);

}  // namespace harvel::testing
