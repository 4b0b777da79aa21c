#pragma once
// The eight commands that act on the running harvel instead of working in
// this process: each sends one request over the automation channel, prints
// what the program answers and turns the answer into the outcome. Without
// --json a refusal is a sentence on standard error.

#include <asio/awaitable.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_frame.h"
#include "ipc/answers/answers.h"
#include "ipc/request.h"

namespace harvel::cli {

// Sends the request; the answer line goes to standard output as it came.
// An error answer is `Reported`: its sentence on standard error, or with
// --json its line on standard output. The channel's failure is "Harvel
// isn't running with the data folder … (…)".
CommandOutcome send_and_print(const ipc::IpcRequest& request, bool json);
// The same for an action on ids; each skipped id is told on standard error
// (without --json), and an answer that did none of them is a failure.
CommandOutcome send_action(std::string_view action, std::vector<std::uint64_t> ids, bool json,
                           std::optional<std::string> password = std::nullopt);
// `pair`: the QR text, the addresses and the code, or why not.
CommandOutcome run_pair();

// The answer to a pairing request: an error answer, a pairing, or the
// reader's words on why it is neither.
using PairReading = std::variant<ipc::ErrorAnswer, ipc::PairAnswer, std::string>;
PairReading read_pair_answer(std::string_view answer);

// The code in two groups: the first four bytes and the rest, or both empty
// when the fourth byte does not end a character (or the code is shorter).
std::pair<std::string_view, std::string_view> code_groups(std::string_view code);

asio::awaitable<CommandOutcome> run_status(CliCommand::Status, CommandContext);
asio::awaitable<CommandOutcome> run_pause(CliCommand::Pause pause, CommandContext);
asio::awaitable<CommandOutcome> run_start(CliCommand::Start start, CommandContext);
asio::awaitable<CommandOutcome> run_remove(CliCommand::Remove remove, CommandContext);
asio::awaitable<CommandOutcome> run_delete(CliCommand::Delete del, CommandContext);
// `extract`: with `--password`, none read is "no password was given".
asio::awaitable<CommandOutcome> run_extract(CliCommand::Extract given, CommandContext);
asio::awaitable<CommandOutcome> run_pair_command(CliCommand::Pair, CommandContext);
asio::awaitable<CommandOutcome> run_api(CliCommand::Api api, CommandContext);

}  // namespace harvel::cli
