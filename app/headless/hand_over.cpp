/*
 * Decides whether a start passes its request to a running instance and ends, or goes on as the
 * instance itself. take_start_role builds the request, offers it once and tries for the instance
 * lock when it was not taken; a start after an update waits for the lock first. If another process
 * keeps the lock, the same request is offered again until it is taken, refused or the time is up.
 * Each failure is printed to standard error by report, whose result is the exit code handed back
 * in the role.
 */
#include "app/headless/hand_over.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "ipc/answers/answer_reading.h"
#include "ipc/client.h"
#include "ipc/connection.h"
#include "ipc/data_dir.h"
#include "ipc/data_files.h"

namespace harvel::app {
namespace {

// Looked at between offers only, so the whole wait can last longer than this by the time the last
// exchange takes.
constexpr std::chrono::seconds hand_over_limit{10};
constexpr std::chrono::milliseconds updated_lock_pause{200};
constexpr int handed_over = 0;
constexpr int not_handed_over = 1;

// What the running instance said to the request.
enum class Offer : std::uint8_t { Taken, Refused, NotTaken };

struct OfferOutcome {
    Offer offer = Offer::NotTaken;
    std::string text;  // the refusal, or why it was not taken
};

// A refusal (an add that was not made) is final: offering the request again
// would only be refused again.
OfferOutcome offer_to_instance(const ipc::IpcRequest& request) {
    // A failed exchange counts as NotTaken, not Refused, so offer_with_retry may try again: an
    // instance that is still starting can't answer yet.
    auto answer = ipc::exchange(request, ipc::answer_wait);
    if (!answer) return {Offer::NotTaken, answer.error().user_text()};
    if (*answer == ipc::answer_ok || *answer == ipc::answer_asked) return {Offer::Taken, {}};
    if (auto refusal = ipc::read_error_answer(*answer)) return {Offer::Refused, std::move(refusal->error)};
    // An answer that is neither a yes nor a readable error also counts as NotTaken; its text is
    // kept in the error so that the user sees what came back.
    return {Offer::NotTaken, ipc::IpcSendError{ipc::IpcSendError::Kind::Refused, *answer}.user_text()};
}

// Offered again every 100 ms until taken, refused or `limit` has passed.
OfferOutcome offer_with_retry(const ipc::IpcRequest& request, std::chrono::milliseconds limit) {
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        OfferOutcome outcome = offer_to_instance(request);
        // Tested after the offer, so even a limit of zero gives one try, and the outcome returned
        // is that of the last try, with its reason.
        if (outcome.offer != Offer::NotTaken || std::chrono::steady_clock::now() - started >= limit) return outcome;
        std::this_thread::sleep_for(ipc::retry_pause);
    }
}

std::string ascii_lowered(std::string_view text) {
    std::string lowered(text);
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char gives for bytes above 127 where it is signed.
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    return lowered;
}

bool is_local_torrent(std::string_view address) {
    const std::string lowered = ascii_lowered(address);
    // The ending alone is not enough: "Files/A.TORRENT" is a local file, but a web address or a
    // "magnet:" link can end in ".torrent" too and must not be turned into a path.
    return lowered.ends_with(".torrent") && lowered.find("://") == std::string::npos &&
           !lowered.starts_with("magnet:");
}

// `name` must be the placeholder used in the template. The exit code is returned so that a caller
// can print and set it in one expression.
int report(std::string_view template_text, std::string_view name, std::string_view value) {
    std::fputs(i18n::format_named(i18n::tr(template_text), {{name, value}}).append("\n").c_str(), stderr);
    return not_handed_over;
}

int report_refusal(const ipc::IpcRequest& request, std::string_view refusal) {
    if (!request.url) return report("Error: Harvel refused the request: {error}", "error", refusal);
    return report("Error: Harvel didn't add the address: {error}", "error", refusal);
}

// The data folder made (0700) or the reason it can't be.
std::optional<std::string> unusable_data_folder() {
    // A value here means failure: the caller prints it as the reason, and nullopt means that the
    // folder can be used.
    const auto folder = ipc::data_dir();
    if (!folder) return i18n::tr("no data folder was found; give one with QRV_DATA_DIR");
    if (auto made = ipc::create_private_folders(*folder); !made) {
        return folder->string() + ": " + made.error().code.message();
    }
    return std::nullopt;
}

}  // namespace

bool after_update(std::span<const std::string> arguments) {
    return std::ranges::any_of(arguments, [](const std::string& argument) { return ascii_lowered(argument) == "/updated"; });
}

// The old program may still be ending: a try every 200 ms.
std::optional<ipc::InstanceLock> wait_for_instance_lock(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto lock = ipc::acquire_instance_lock();
        if (lock) return std::move(*lock);
        // Only a lock held by another process is worth waiting for; any other error ends the wait
        // at once. Both cases return nullopt, so the caller can't tell them apart.
        if (!lock.error().held() || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(updated_lock_pause);
    }
}

std::optional<ipc::IpcRequest> start_up_request(std::span<const std::string> arguments) {
    auto request = ipc::IpcRequest::from_args(arguments);
    // The test works on a lowered copy, while the path itself keeps its case for file systems that
    // tell cases apart.
    if (request && request->url && is_local_torrent(*request->url)) {
        request->url = ipc::make_absolute(*request->url).string();
    }
    return request;
}

StartRole take_start_role(std::span<const std::string> arguments) {
    // Without a recognised argument an empty request is still offered, so a plain second start
    // also reaches the running instance.
    const ipc::IpcRequest offered = start_up_request(arguments).value_or(ipc::IpcRequest{});
    // No offer comes before the wait here: the old instance could take the request while it ends,
    // and this process would then exit with 0 and leave none running.
    if (after_update(arguments)) {
        if (auto lock = wait_for_instance_lock(updated_lock_limit)) return {.exit_code = std::nullopt, .lock = std::move(lock)};
    } else {
        // One try without a pause, so that a start with no instance running is not held up by the
        // ten-second retry.
        const OfferOutcome first = offer_to_instance(offered);
        if (first.offer == Offer::Taken) return {.exit_code = handed_over, .lock = std::nullopt};
        if (first.offer == Offer::Refused) return {.exit_code = report_refusal(offered, first.text), .lock = std::nullopt};
        // Nobody took the exit request, so there is nothing to stop; going on would start an
        // instance just to end it.
        if (offered.exit) return {.exit_code = handed_over, .lock = std::nullopt};
        if (auto reason = unusable_data_folder()) {
            return {.exit_code = report("Error: no usable data folder: {reason}", "reason", *reason),
                    .lock = std::nullopt};
        }
        auto lock = ipc::acquire_instance_lock();
        if (lock) return {.exit_code = std::nullopt, .lock = std::move(*lock)};
        // Not another instance's: waiting for one to answer would only hide why.
        if (!lock.error().held()) {
            // data_dir can be dereferenced without a test because unusable_data_folder has already
            // returned for the case where it is empty.
            const std::string reason = (*ipc::data_dir() / ipc::lock_file_name).string() + ": " + lock.error().error.message();
            return {.exit_code = report("Error: no usable data folder: {reason}", "reason", reason), .lock = std::nullopt};
        }
    }
    // Reached when another process holds the lock, perhaps before it can answer, or when the wait
    // after an update gave no lock.
    const OfferOutcome sent = offer_with_retry(offered, hand_over_limit);
    if (sent.offer == Offer::Taken) return {.exit_code = handed_over, .lock = std::nullopt};
    if (sent.offer == Offer::Refused) return {.exit_code = report_refusal(offered, sent.text), .lock = std::nullopt};
    return {.exit_code = report("Error: Harvel is running but didn't take the request: {error}", "error", sent.text),
            .lock = std::nullopt};
}

}  // namespace harvel::app
