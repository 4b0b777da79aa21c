#pragma once
// The signals that stop a download of the command line as Ctrl+C does:
// SIGINT, and SIGTERM and SIGHUP, which a supervisor, a `kill` that
// harvel-cli passes on, or a closed terminal send. A SIGHUP that was
// ignored when the process started (nohup) stays ignored.

#include <asio/any_io_executor.hpp>
#include <asio/signal_set.hpp>
#include <memory>
#include <span>

namespace harvel::cli {

std::span<const int> stop_signals();

// A watch of the stop signals on `executor`; while one exists, they no
// longer end the process.
std::unique_ptr<asio::signal_set> watch_stop_signals(const asio::any_io_executor& executor);

// Once a command has reported how it ended, its exit code is decided: the
// stop signals are ignored from then on. Call it after the last watch has
// gone, which hands the signals back to their defaults.
void ignore_stop_signals();

}  // namespace harvel::cli
