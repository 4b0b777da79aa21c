/*
 * Runs a tool installer in the background for two kinds of requester. Each start function spawns a
 * coroutine that awaits the same installer call and then fills the requester's slot. The two paths
 * differ only in the outcome they store: one keeps the installed program or a full sentence, the
 * other just the problem, if there was one.
 */
#include "app/tasks/tool_install_jobs.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "app/errors/error_sentences.h"
#include "tools/tool_install.h"
#include "tools/tools_folder.h"

namespace harvel::app {
namespace {

// Parameters are taken by value because the call that started the job returns at once; a reference
// to one of its variables could dangle.
asio::awaitable<void> tool_install_job(tools::Tool tool, std::filesystem::path tools, engine::DownloadOptions options,
                                       ToolInstallSlot slot, WakeFunction wake) {
    auto installing = tools::install_tool(tool, std::move(tools), std::move(options), std::nullopt);
    auto installed = co_await std::move(installing);
    ToolInstallAnswer answer;
    if (installed) {
        answer = std::move(*installed);
    } else {
        answer = errors::problem_with_advice(installed.error(), tools::tool_name(tool));
    }
    slot->fill_and_wake(std::move(answer), wake);
}

asio::awaitable<void> helper_row_job(tools::Tool tool, std::filesystem::path tools, engine::DownloadOptions options,
                                     HelperRowSlot slot, WakeFunction wake) {
    auto installing = tools::install_tool(tool, std::move(tools), std::move(options), std::nullopt);
    const auto installed = co_await std::move(installing);
    // A default outcome has no problem and so means success; the installed program's details are
    // dropped.
    HelperRowOutcome outcome;
    if (!installed) outcome.problem = errors::tool_error_text(installed.error());
    slot->fill_and_wake(std::move(outcome), wake);
}

}  // namespace

void start_tool_install_job(const asio::any_io_executor& runtime, tools::Tool tool, std::filesystem::path tools,
                            engine::DownloadOptions options, ToolInstallSlot slot, WakeFunction wake) {
    // Nobody awaits the job, so the slot is the only way its outcome gets out.
    asio::co_spawn(runtime, tool_install_job(tool, std::move(tools), std::move(options), std::move(slot), std::move(wake)),
                   asio::detached);
}

void start_helper_row_job(const asio::any_io_executor& runtime, tools::Tool tool, std::filesystem::path tools,
                          engine::DownloadOptions options, HelperRowSlot slot, WakeFunction wake) {
    asio::co_spawn(runtime, helper_row_job(tool, std::move(tools), std::move(options), std::move(slot), std::move(wake)),
                   asio::detached);
}

}  // namespace harvel::app
