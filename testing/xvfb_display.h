#pragma once
// An X server of the test's own (Xvfb, no TCP), for tests of the clipboard
// and other X clients: it picks a free display number itself and tells it,
// and it ends with the handle.

#include <expected>
#include <filesystem>
#include <string>

#include "testing/child_process.h"

namespace harvel::testing {

// Why a test has no display: a program it needs is not installed (the
// test is skipped, saying which), or the display did not come up in time
// (the test fails: a loaded machine is no reason to pass).
struct DisplayFailure {
    bool missing = false;
    std::string text;
};

class XvfbDisplay {
public:
    // Its output goes to `log`. `screen` is Xvfb's "WIDTHxHEIGHTxDEPTH".
    static std::expected<XvfbDisplay, DisplayFailure> start(const std::filesystem::path& log,
                                                            const std::string& screen = "640x480x24");
    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }

private:
    XvfbDisplay(ChildProcess server, std::string name) : server_(std::move(server)), name_(std::move(name)) {}
    ChildProcess server_;
    std::string name_;
};

}  // namespace harvel::testing
