#pragma once
// An X server of the test's own (Xvfb, no TCP), for tests of the clipboard
// and other X clients: it picks a free display number itself and tells it,
// and it ends with the handle.

#include <filesystem>
#include <optional>
#include <string>

#include "testing/child_process.h"

namespace harvel::testing {

class XvfbDisplay {
public:
    // Nothing when Xvfb is missing or did not come up; its output goes to
    // `log`. `screen` is Xvfb's "WIDTHxHEIGHTxDEPTH".
    static std::optional<XvfbDisplay> start(const std::filesystem::path& log,
                                            const std::string& screen = "640x480x24");
    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }

private:
    XvfbDisplay(ChildProcess server, std::string name) : server_(std::move(server)), name_(std::move(name)) {}
    ChildProcess server_;
    std::string name_;
};

}  // namespace harvel::testing
