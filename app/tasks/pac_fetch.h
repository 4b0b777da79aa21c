#pragma once
// Bringing the proxy script the settings name into the cache that every new
// download's proxy choice reads (model/network/pac_scripts.h). An http(s)
// address is fetched with no proxy of any kind, through the engine's
// resolver, bound to the chosen adapter unless the host is this computer;
// anything else is read from disk as a path (a file: address naming this
// computer becomes its path). A failure keeps the cache as it was and logs
// one warning naming the address without its login.

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace harvel::app::pacfetch {

struct Limits {
    std::chrono::milliseconds deadline{20'000};
    // A longer script fails the fetch: an endless answer must not fill memory.
    std::size_t max_bytes = 1024 * 1024;
};

// The path a non-network address names: a file: address with an empty host
// or "localhost" gives its decoded path, anything else the text itself.
std::filesystem::path local_script_path(std::string_view address);

// The script's text (bad UTF-8 replaced), or why not in a sentence.
asio::awaitable<std::expected<std::string, std::string>> fetch_script(std::string address, Limits limits);

// Fetches and keeps the script under the address, or logs why not.
asio::awaitable<void> pac_fetch_task(std::string address, Limits limits);

// Trims the configured address and spawns the task on the runtime; nothing
// for an empty one.
void start(const asio::any_io_executor& runtime, std::string_view configured, Limits limits = {});

}  // namespace harvel::app::pacfetch
