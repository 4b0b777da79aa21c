#pragma once
// Opening the main window on the first draw attempt that starts; each
// attempt starts GLFW afresh. A context whose adapter the attempt does not
// want is refused before any shader is compiled on it. A guarded attempt
// leaves a start marker while it starts and is watched to its first frame.
// An attempt that fails is logged, recorded when guarded, and the next is
// tried with its failure as the reason.

#include <expected>
#include <functional>
#include <memory>

#include "ui/host/host_error.h"
#include "ui/host/renderer/backend_choice.h"
#include "ui/host/renderer/failure_records.h"
#include "ui/host/window/window_description.h"
#include "ui/host/window_host.h"

namespace harvel::ui::host {

struct OpenedWindow {
    std::unique_ptr<WindowHost> host;
    DrawAttempt attempt = DrawAttempt::Hardware;
};

// The main window's description, asked once GLFW runs (it looks at the
// monitors).
using DescribeMainWindow = std::function<WindowDescription()>;

// The last attempt's error when none starts.
std::expected<OpenedWindow, HostError> open_on_a_renderer(const BackendChoice& choice,
                                                          const DescribeMainWindow& describe, double zoom,
                                                          FailureRecords& records);

}  // namespace harvel::ui::host
