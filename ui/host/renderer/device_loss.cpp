/*
 * Turns a lost graphics card into a relaunch, and uses one small file to tell a single loss from a
 * repeated one. on_device_lost reads the stored time, lets lost_recently judge it and writes
 * either a failure record or the new time before it relaunches; without a folder it just
 * relaunches. The test sets a flag and goes through the same function.
 */
#include "ui/host/renderer/device_loss.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "i18n/atomic_save.h"
#include "i18n/text_pieces.h"
#include "ui/host/renderer/creation_report.h"
#include "ui/host/renderer/failure_records.h"
#include "ui/host/renderer/relaunch.h"

namespace harvel::ui::host {
namespace {

constexpr const char* lost_file = "direct3d-lost";

std::atomic<bool> loss_asked{false};

std::int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A missing file gives an empty text, which lost_recently takes as no earlier loss.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

bool lost_recently(std::string_view stored, std::int64_t now) {
    stored = i18n::trim_unicode_space(stored);
    if (stored.starts_with('+')) stored.remove_prefix(1);
    // Other signs are refused here, so from_chars below can fail only on a number too large for 64
    // bits, which also counts as no recent loss.
    if (stored.empty() || stored.find_first_not_of("0123456789") != std::string_view::npos) return false;
    std::int64_t before = 0;
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), before);
    if (error != std::errc{} || end != stored.data() + stored.size()) return false;
    // With 1000 stored, a now of 1599 gives 599 and true, 1600 gives 600 and false.
    const std::int64_t ago = now > before ? now - before : 0;
    return ago < lost_twice_within_seconds;
}

void on_device_lost(std::string_view reason, std::string_view message,
                    const std::optional<std::filesystem::path>& folder) {
    if (reason == "Destroyed" && !loss_asked.load()) return;
    const std::string text = "the graphics card was lost (" + std::string(reason) + ": " + std::string(message) + ")";
    if (folder) {
        const auto path = *folder / lost_file;
        const std::int64_t now = now_seconds();
        if (lost_recently(read_all(path), now)) {
            FailureRecords(folder, renderer_failures())
                .record_failure(drawing_on_cpu() ? 1 : 0, FailureReason::LostTwice, text + ", twice within 10 minutes");
        } else {
            (void)i18n::atomic_write_with(i18n::FileAccess::Private, path, std::to_string(now));
        }
    }
    relaunch(text);
}

void renderer_lost_test(const std::optional<std::filesystem::path>& folder) {
    if (drawing_with_glx() != true) return;
    // Must be set before the call, or on_device_lost returns at its "Destroyed" check.
    loss_asked.store(true);
    on_device_lost("Destroyed", "the test destroyed the device", folder);
}

}  // namespace harvel::ui::host
