#include "app/headless/hand_over.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ipc/client.h"
#include "ipc/data_dir.h"
#include "ipc/data_files.h"

namespace harvel::app {
namespace {

constexpr std::chrono::seconds hand_over_limit{10};
constexpr std::chrono::seconds updated_lock_limit{20};
constexpr std::chrono::milliseconds updated_lock_pause{200};
constexpr int handed_over = 0;
constexpr int not_handed_over = 1;

std::string ascii_lowered(std::string_view text) {
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    return lowered;
}

bool is_local_torrent(std::string_view address) {
    const std::string lowered = ascii_lowered(address);
    return lowered.ends_with(".torrent") && lowered.find("://") == std::string::npos &&
           !lowered.starts_with("magnet:");
}

bool after_update(std::span<const std::string> arguments) {
    return std::ranges::any_of(arguments, [](const std::string& argument) { return ascii_lowered(argument) == "/updated"; });
}

// The old program may still be ending: a try every 200 ms for 20 s.
std::optional<ipc::InstanceLock> wait_for_instance_lock() {
    const auto deadline = std::chrono::steady_clock::now() + updated_lock_limit;
    for (;;) {
        auto lock = ipc::acquire_instance_lock();
        if (lock) return std::move(*lock);
        if (!lock.error().held() || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(updated_lock_pause);
    }
}

int report(std::string_view template_text, std::string_view name, std::string_view value) {
    std::fputs(i18n::format_named(i18n::tr(template_text), {{name, value}}).append("\n").c_str(), stderr);
    return not_handed_over;
}

// The data folder made (0700) or the reason it can't be.
std::optional<std::string> unusable_data_folder() {
    const auto folder = ipc::data_dir();
    if (!folder) return i18n::tr("no data folder was found; give one with QRV_DATA_DIR");
    if (auto made = ipc::create_private_folders(*folder); !made) {
        return folder->string() + ": " + made.error().code.message();
    }
    return std::nullopt;
}

}  // namespace

std::optional<ipc::IpcRequest> start_up_request(std::span<const std::string> arguments) {
    auto request = ipc::IpcRequest::from_args(arguments);
    if (request && request->url && is_local_torrent(*request->url)) {
        request->url = ipc::make_absolute(*request->url).string();
    }
    return request;
}

StartRole take_start_role(std::span<const std::string> arguments) {
    const ipc::IpcRequest offered = start_up_request(arguments).value_or(ipc::IpcRequest{});
    if (after_update(arguments)) {
        if (auto lock = wait_for_instance_lock()) return {.exit_code = std::nullopt, .lock = std::move(lock)};
    } else {
        if (ipc::send_expect_ok(offered)) return {.exit_code = handed_over, .lock = std::nullopt};
        if (offered.exit) return {.exit_code = handed_over, .lock = std::nullopt};
        if (auto reason = unusable_data_folder()) {
            return {.exit_code = report("Error: no usable data folder: {reason}", "reason", *reason),
                    .lock = std::nullopt};
        }
        auto lock = ipc::acquire_instance_lock();
        if (lock) return {.exit_code = std::nullopt, .lock = std::move(*lock)};
        // Not another instance's: waiting for one to answer would only hide why.
        if (!lock.error().held()) {
            const std::string reason = (*ipc::data_dir() / ipc::lock_file_name).string() + ": " + lock.error().error.message();
            return {.exit_code = report("Error: no usable data folder: {reason}", "reason", reason), .lock = std::nullopt};
        }
    }
    auto sent = ipc::send_with_retry(offered, hand_over_limit);
    if (sent) return {.exit_code = handed_over, .lock = std::nullopt};
    return {.exit_code = report("Error: Harvel is running but didn't take the request: {error}", "error", sent.error()),
            .lock = std::nullopt};
}

}  // namespace harvel::app
