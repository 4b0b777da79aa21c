// The executors of `get` and `resume`: the command's values made into a
// download request and options, then the download started and followed.

#include "cli/download_commands.h"

#include <asio/this_coro.hpp>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/command_log.h"
#include "cli/download_inputs.h"
#include "cli/follow_download.h"
#include "cli/output_destination.h"
#include "cli/password_prompt.h"
#include "cli/premium_link_step.h"
#include "cli/stop_signals.h"
#include "engine/async/blocking_pool.h"
#include "engine/download_start.h"
#include "engine/naming/unicode_text.h"
#include "engine/state/resume_state.h"
#include "i18n/format_named.h"
#include "i18n/tr.h"

namespace harvel::cli {
namespace {

// FTP's "not logged in".
constexpr std::uint32_t ftp_login_refused = 530;

// The address a sidecar was made for; none when it cannot be read, which
// the engine then reports itself.
std::optional<engine::Url> sidecar_address(const std::filesystem::path& sidecar) {
    auto state = engine::ResumeState::load(sidecar);
    if (!state) return std::nullopt;
    auto url = engine::Url::parse(state->url);
    if (!url) return std::nullopt;
    return *url;
}

// The user name of the address, when it had a login.
std::optional<std::string> login_user(const std::optional<engine::Url>& address) {
    // An empty user counts as no login. The address holds the name percent-encoded, so "me%40home"
    // becomes "me@home", the form both shown in the prompt and sent as the login.
    if (!address || !address->user() || address->user()->empty()) return std::nullopt;
    return engine::percent_decode(*address->user());
}

// The server refused the address without its password.
bool login_refused(const engine::TaskResult& result) {
    // Only HTTP 401 and the FTP reply above count as a refused login. Any other failure, such as a
    // 403, is reported without asking for a password.
    if (result) return false;
    if (const auto* status = result.error().get<engine::DownloadError::HttpStatus>()) {
        return status->status == 401;
    }
    if (const auto* reply = result.error().get<engine::DownloadError::FtpReply>()) {
        return reply->code == ftp_login_refused;
    }
    return false;
}

std::string password_needed(const std::string& user) {
    return i18n::format_named(
        i18n::tr("the server wants the password of {user}, which the state file does not keep: "
                 "run `resume` in a terminal to type it"),
        {{"user", user}});
}

// Owns its prompt, so the call that runs on the blocking pool refers to no local of the coroutine
// that queued it.
struct AskPassword {
    std::string prompt;
    std::optional<std::string> operator()() const { return ask_password(prompt); }
};

// The password from the user at the terminal; none with --json, whose
// reader is a program.
asio::awaitable<std::optional<std::string>> password_for(const std::string& user,
                                                         const engine::Url& address, bool json) {
    if (json) co_return std::nullopt;
    AskPassword ask{i18n::format_named(i18n::tr("password for {user} at {host}: "),
                                       {{"user", user}, {"host", address.host()}})};
    // Typing takes as long as the user likes, so the question runs on the blocking pool and the
    // executor remains free for other work.
    auto asking = engine::run_blocking(std::move(ask));
    co_return co_await std::move(asking);
}

// What both runs of a resume share. `resumed` takes it by const reference and leaves it whole for
// a second run, so it must outlive each run; `run_resume` keeps it in its own frame while it
// awaits them.
struct ResumeInputs {
    std::filesystem::path sidecar;
    engine::HeaderMap headers;
    engine::DownloadOptions options;
};

// One run of the download from its sidecar, followed to its end.
asio::awaitable<DownloadEnd> resumed(const ResumeInputs& inputs, bool json,
                                     std::optional<engine::Login> login) {
    const auto executor = co_await asio::this_coro::executor;
    // The watch exists before the download does, so a stop signal during its start is already
    // being watched for. It is moved into the following, which is why each run makes its own.
    auto watch = watch_stop_signals(executor);
    auto handle = engine::Download::resume(executor, inputs.sidecar, inputs.headers,
                                           inputs.options, std::move(login));
    if (!handle) {
        // A download that could not be started takes the shape of one that ended with an error, so
        // the caller checks and reports both in the same way.
        DownloadEnd refused{std::unexpected(std::move(handle.error())), std::nullopt, 0};
        co_return refused;
    }
    auto following = follow_to_end(std::move(*handle), json, std::move(watch));
    co_return co_await std::move(following);
}

}  // namespace

// The log starts first, so it covers the steps after it. The destination and headers are checked
// before the account is asked, so a mistyped value fails without a request to any service or a
// download begun.
asio::awaitable<CommandOutcome> run_get(CliCommand::Get get, CommandContext context) {
    if (auto logging = start_command_log(get.log); !logging)
        co_return std::unexpected(std::move(logging.error()));
    auto destination = output_destination(get.output);
    if (!destination) co_return std::unexpected(CommandError(std::move(destination.error())));
    auto headers = parse_headers(get.headers);
    if (!headers) co_return std::unexpected(CommandError(headers.error()));
    engine::AdapterBinding adapter = adapter_from_arg(get.adapter);
    engine::DownloadOptions options = cli_download_options(get.connections);
    options.dns = std::move(get.dns);
    options.checksum = std::move(get.checksum);
    options.adapter = std::move(adapter);
    // The options move in and come back as the result, so nothing may use them in between. The
    // address is still needed here and is moved into the request only afterwards.
    auto unlocking = unlock_through_account(std::move(options), get.url, context.json, get.direct, context.debrid);
    options = co_await std::move(unlocking);
    const auto executor = co_await asio::this_coro::executor;
    engine::DownloadRequest request{std::move(get.url), std::move(*destination),
                                    std::move(*headers)};
    auto watch = watch_stop_signals(executor);
    engine::DownloadHandle handle =
        engine::Download::start(executor, std::move(request), std::move(options));
    auto following = follow_download(std::move(handle), context.json, std::move(watch));
    co_return co_await std::move(following);
}

// Runs the download at most twice: once as the state file describes it, and once more with a typed
// password if the server refused the login.
asio::awaitable<CommandOutcome> run_resume(CliCommand::Resume resume, CommandContext context) {
    if (auto logging = start_command_log(resume.log); !logging)
        co_return std::unexpected(std::move(logging.error()));
    const std::filesystem::path sidecar = absolute_path(resume.state);
    const std::optional<engine::Url> address = sidecar_address(sidecar);
    engine::DownloadOptions options = cli_download_options(resume.connections);
    // Without a readable address there is no link to offer an account. The resume still goes
    // ahead, so the engine can name the trouble with the state file.
    if (address) {
        auto unlocking =
            unlock_through_account(std::move(options), *address, context.json, resume.direct, context.debrid);
        options = co_await std::move(unlocking);
    }
    auto headers = parse_headers(resume.headers);
    if (!headers) co_return std::unexpected(CommandError(headers.error()));
    const ResumeInputs inputs{sidecar, std::move(*headers), std::move(options)};
    auto first = resumed(inputs, context.json, std::nullopt);
    const DownloadEnd end = co_await std::move(first);

    // The sidecar keeps the address without its password: when the server
    // wants it back, the user types it.
    const std::optional<std::string> user = login_user(address);
    // Both conditions are needed: a refusal without a user name in the address leaves nobody to
    // ask a password for, and any other end is final. This also guarantees that `address` holds a
    // value below.
    if (!user || !login_refused(end.result)) co_return report_end(end, context.json);
    auto asking = password_for(*user, *address, context.json);
    std::optional<std::string> password = co_await std::move(asking);
    // No password came back, as with --json, so the command fails with advice in place of the
    // server's bare refusal.
    if (!password) co_return std::unexpected(CommandError(password_needed(*user)));
    engine::Login login{*user, std::move(*password)};
    auto second = resumed(inputs, context.json, std::move(login));
    const DownloadEnd again = co_await std::move(second);
    // The second end is reported whatever it is: a wrong password shows as the server's refusal
    // and is not asked for again.
    co_return report_end(again, context.json);
}

}  // namespace harvel::cli
