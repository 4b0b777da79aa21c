#include "cli/download_commands.h"

#include <asio/this_coro.hpp>
#include <filesystem>
#include <optional>

#include "cli/download_inputs.h"
#include "cli/follow_download.h"
#include "cli/output_destination.h"
#include "cli/premium_link_step.h"
#include "cli/stop_signals.h"
#include "engine/download_start.h"
#include "engine/state/resume_state.h"

// g++ 12 reports asio's coroutine frame allocation and its sized delete as
// mismatched: a false positive of its coroutine lowering.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace harvel::cli {
namespace {

// The address a sidecar was made for; none when it cannot be read, which
// the engine then reports itself.
std::optional<engine::Url> sidecar_address(const std::filesystem::path& sidecar) {
    auto state = engine::ResumeState::load(sidecar);
    if (!state) return std::nullopt;
    auto url = engine::Url::parse(state->url);
    if (!url) return std::nullopt;
    return *url;
}

}  // namespace

asio::awaitable<CommandOutcome> run_get(CliCommand::Get get, CommandContext context) {
    auto destination = output_destination(get.output);
    if (!destination) co_return std::unexpected(CommandError(std::move(destination.error())));
    auto headers = parse_headers(get.headers);
    if (!headers) co_return std::unexpected(CommandError(headers.error()));
    engine::AdapterBinding adapter = adapter_from_arg(get.adapter);
    engine::DownloadOptions options = cli_download_options(get.connections);
    options.dns = std::move(get.dns);
    options.checksum = std::move(get.checksum);
    options.adapter = std::move(adapter);
    options = unlock_through_account(std::move(options), get.url, context.json, get.direct,
                                     context.debrid);
    const auto executor = co_await asio::this_coro::executor;
    engine::DownloadRequest request{std::move(get.url), std::move(*destination),
                                    std::move(*headers)};
    auto watch = watch_stop_signals(executor);
    engine::DownloadHandle handle =
        engine::Download::start(executor, std::move(request), std::move(options));
    auto following = follow_download(std::move(handle), context.json, std::move(watch));
    co_return co_await std::move(following);
}

asio::awaitable<CommandOutcome> run_resume(CliCommand::Resume resume, CommandContext context) {
    const std::filesystem::path sidecar = absolute_path(resume.state);
    const std::optional<engine::Url> address = sidecar_address(sidecar);
    engine::DownloadOptions options = cli_download_options(resume.connections);
    if (address) {
        options = unlock_through_account(std::move(options), *address, context.json,
                                         resume.direct, context.debrid);
    }
    auto headers = parse_headers(resume.headers);
    if (!headers) co_return std::unexpected(CommandError(headers.error()));
    const auto executor = co_await asio::this_coro::executor;
    auto watch = watch_stop_signals(executor);
    auto handle =
        engine::Download::resume(executor, sidecar, std::move(*headers), std::move(options));
    if (!handle) co_return std::unexpected(CommandError(handle.error().text()));
    auto following = follow_download(std::move(*handle), context.json, std::move(watch));
    co_return co_await std::move(following);
}

}  // namespace harvel::cli
