/*
 * Gets a video's information from yt-dlp, with retries nested in layers. The innermost makes a
 * quick run and repeats it with the caller's own arguments after a network failure; around it, a
 * certificate failure is asked again with the system's store; outermost, a failure that browser
 * cookies may have caused is asked again without them. Vimeo playlists leave before all of this
 * and never start yt-dlp. The time limit holds for each run, not for the look-up: with every layer
 * retrying there can be six runs.
 */
#include "tools/proc/ytdlp_lookup.h"

#include <algorithm>
#include <array>

#include "i18n/text_pieces.h"
#include "logging/logger.h"
#include "tools/proc/cookie_args.h"
#include "tools/proc/tool_signs.h"
#include "tools/proc/vimeo_lookup.h"
#include "tools/video/info_extensions.h"

namespace harvel::tools {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view log_target = "qrv_tools::lookup";

// Searched in lowered text, so these must stay lower-case. "http error 5" is cut short on purpose
// of matching every 5xx answer, such as "http error 503".
constexpr std::array network_phrases{"timed out"sv,          "read timeout"sv,       "connect timeout"sv,
                                     "transporterror"sv,     "connection reset"sv,   "connection aborted"sv,
                                     "remote end closed"sv,  "http error 5"sv};

bool holds(const ArgumentList& arguments, std::string_view item) {
    return std::ranges::find(arguments, item) != arguments.end();
}

// Only a Failed error can count; other kinds are never repeated as network trouble. Certificate
// failures are left out because a slower run wouldn't change them and they have a retry of their
// own.
bool is_network_failure(const ProcError& error) {
    const auto* failed = std::get_if<ProcError::Failed>(&error.what);
    if (!failed || failed->message.find("CERTIFICATE_VERIFY_FAILED") != std::string::npos) return false;
    const std::string lowered = i18n::ascii_lower(failed->message);
    return std::ranges::any_of(network_phrases,
                               [&](std::string_view phrase) { return lowered.find(phrase) != std::string::npos; });
}

std::expected<ToolOutput, ProcError> run_once(const std::filesystem::path& program, const ArgumentList& arguments,
                                              std::string_view address, std::chrono::milliseconds limit,
                                              const ToolSettings& settings) {
    // The command is built anew for each run, which is how a change of the certificate switch
    // reaches the next one.
    auto command = ytdlp_base_args(program, arguments, {}, address, settings);
    if (!command) return std::unexpected(std::move(command.error()));
    auto ran = run_tool(std::move(*command), "yt-dlp", limit, tool_output_cap, settings.cancel);
    // Only the output of a successful run is rewritten; an error passes through as it is.
    if (ran) ran->stdout_bytes = fix_info_extensions(ran->stdout_bytes);
    return ran;
}

// The certificate retry: a failure yt-dlp's own store gave is asked again
// with the system's, which then serves every later run unless it fails the
// same way.
std::expected<ToolOutput, ProcError> with_certificate_retry(const std::filesystem::path& program,
                                                            const ArgumentList& arguments, std::string_view address,
                                                            std::chrono::milliseconds limit,
                                                            const ToolSettings& settings) {
    auto result = run_ytdlp_with_retry(program, arguments, address, limit, settings);
    // With the system's store already in use there is nothing else to try, so the failure is
    // returned at once.
    if (result || use_system_certificates() || !is_certificate_error(result.error().text())) return result;
    const std::string first = result.error().text();
    logging::logger(log_target)->info("yt-dlp didn't trust the site's certificate: asking with the system's ({})",
                                      first);
    // Has to be set before the second run, because the switch is read while the command is built.
    // It is shared by the whole process, so commands built meanwhile on other threads use the
    // system's store too.
    set_use_system_certificates(true);
    auto again = run_ytdlp_with_retry(program, arguments, address, limit, settings);
    // Only another certificate failure turns the switch back and returns the first error. If the
    // second run fails for a different reason, the switch stays on and that newer error is
    // returned.
    if (!again && is_certificate_error(again.error().text())) {
        set_use_system_certificates(false);
        return result;
    }
    return again;
}

}  // namespace

bool is_format_unavailable(std::string_view text) {
    return text.find("Requested format is not available") != std::string_view::npos;
}

// For example, {"--cookies", "c.txt", "-J"} becomes {"-J", "--no-cookies-from-browser"}. An
// earlier "--no-cookies-from-browser" is dropped as well, so the result holds it exactly once.
ArgumentList without_browser_cookies(const ArgumentList& arguments) {
    ArgumentList kept;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& item = arguments[i];
        if (item == "--cookies" || item == "--cookies-from-browser") {
            ++i;  // and the value after it, when there is one
            continue;
        }
        if (item != "--no-cookies-from-browser") kept.push_back(item);
    }
    kept.push_back("--no-cookies-from-browser");
    return kept;
}

std::expected<ToolOutput, ProcError> run_ytdlp_with_retry(const std::filesystem::path& program,
                                                          const ArgumentList& arguments, std::string_view address,
                                                          std::chrono::milliseconds limit,
                                                          const ToolSettings& settings) {
    // A caller that chose a timeout or retry count gets a single run with it; the quick values
    // would override that choice.
    if (holds(arguments, "--socket-timeout") || holds(arguments, "--extractor-retries"))
        return run_once(program, arguments, address, limit, settings);
    ArgumentList quick = arguments;
    // Five seconds per socket wait and no extractor retries, so a stalled connection shows early.
    quick.insert(quick.end(), {"--socket-timeout", "5", "--extractor-retries", "0"});
    auto result = run_once(program, quick, address, limit, settings);
    // The repeat uses the arguments without the quick values, so yt-dlp's normal patience applies.
    // Other failures are returned straight away, since waiting longer wouldn't help them.
    if (!result && is_network_failure(result.error())) return run_once(program, arguments, address, limit, settings);
    return result;
}

std::expected<Lookup, ProcError> run_ytdlp_lookup(const std::filesystem::path& program, const ArgumentList& arguments,
                                                  std::string_view address, std::chrono::milliseconds limit,
                                                  const ToolSettings& settings) {
    if (vimeo::is_vimeo_playlist_url(address, settings.vimeo_domain)) {
        auto info = vimeo_lookup(arguments, address, settings);
        if (!info) return std::unexpected(std::move(info.error()));
        return Lookup{.output = std::move(*info), .messages = {}};
    }
    auto result = with_certificate_retry(program, arguments, address, limit, settings);
    if (result) return Lookup{.output = std::move(result->stdout_bytes), .messages = std::move(result->warnings)};
    // Taken before the error is moved out below, as the log lines still need it.
    const std::string text = result.error().text();
    // Without browser cookies in use, a run without them would be the same run again. A missing
    // format counts for any site, but the bot-check phrases are as broad as "http error 403" and
    // count only for YouTube addresses.
    const bool cookies_may_be_why =
        uses_browser_cookies(arguments, settings.cookie_browser) &&
        (is_format_unavailable(text) || (is_youtube_address(address) && bot_check_text(text)));
    if (!cookies_may_be_why) return std::unexpected(std::move(result.error()));
    // The settings still name the cookie browser; only the arguments say to leave it out. This run
    // skips the certificate retry and uses the store the switch now names.
    auto bare = run_ytdlp_with_retry(program, without_browser_cookies(arguments), address, limit, settings);
    if (!bare) {
        logging::logger(log_target)->info(
            "yt-dlp's look-up failed with the browser's cookies ({}), and without them ({})", text, bare.error().text());
        // The first error is returned, as it belongs to the look-up the caller asked for; the
        // second is only logged.
        return std::unexpected(std::move(result.error()));
    }
    logging::logger(log_target)->info("yt-dlp's look-up failed with the browser's cookies ({}); without them, it worked",
                                      text);
    // The warnings are those of the run that worked, and the flag tells the caller that its
    // cookies were not used.
    return Lookup{.output = std::move(bare->stdout_bytes), .messages = std::move(bare->warnings), .cookies_dropped = true};
}

}  // namespace harvel::tools
