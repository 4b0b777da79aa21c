#pragma once
// The download panels' site list written to a text file and merged back
// from one. Export writes one site a line (LF ends) through the atomic
// save, so a failed export leaves no half file; import reads at most the
// first MiB, which must be UTF-8 as it stands (a cut inside a character
// fails the whole import), and adds only the valid new sites. Each answers
// with the window's message line. The file work runs on a job of its own;
// the window takes its outcome from the shared slot once.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/launch/spawn.h"

namespace harvel::app::options {

inline constexpr std::size_t panel_import_limit = 1'048'576;  // bytes

struct PanelFileOutcome {
    std::optional<std::string> sites;  // the merged list, for an import that worked
    std::string message;
    bool operator==(const PanelFileOutcome&) const = default;
};

PanelFileOutcome export_panel_sites(const std::filesystem::path& path, std::string_view sites);
PanelFileOutcome import_panel_sites(const std::filesystem::path& path, std::string_view sites);

// The outcome of the job under way, taken once by the window.
class PanelFileWork {
public:
    // False while a job runs: one file at a time.
    bool begin();
    bool busy() const;
    std::optional<PanelFileOutcome> take();
    void deliver(PanelFileOutcome outcome);

private:
    mutable std::mutex mutex_;
    bool busy_ = false;
    std::optional<PanelFileOutcome> done_;
};

// Runs `work` on the thread "panel-sites" unless one runs (false then); `wake` asks the window for a
// frame once the outcome is in.
bool start_panel_file_job(const std::shared_ptr<PanelFileWork>& slot, std::function<PanelFileOutcome()> work,
                          std::function<void()> wake, const launch::ThreadStart& start = launch::start_detached_thread);

}  // namespace harvel::app::options
