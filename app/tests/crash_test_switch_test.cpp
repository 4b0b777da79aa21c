// The crash test acts only under QRV_CRASH_TEST=1 exactly, and only on its
// own words, compared case for case: anything else leaves the calling
// thread running (a fault here would end this test program).

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/crash/crash_test.h"

namespace harvel::app {
namespace {

void set_switch(const std::optional<std::string>& value) {
    if (value) ::setenv("QRV_CRASH_TEST", value->c_str(), 1);
    else ::unsetenv("QRV_CRASH_TEST");
}

TEST(CrashTestSwitch, OnlyTheExactSwitchAndWordAct) {
    for (const auto& value : {std::optional<std::string>(), std::optional<std::string>(""),
                              std::optional<std::string>("0"), std::optional<std::string>("true"),
                              std::optional<std::string>("1 ")}) {
        set_switch(value);
        crash_test("crash");
        crash_test("panic");
    }
    set_switch("1");
    for (const char* word : {"Crash", "PANIC", "", "crash ", "spin-"}) crash_test(word);
    ::unsetenv("QRV_CRASH_TEST");
    SUCCEED();
}

}  // namespace
}  // namespace harvel::app
