#pragma once
// The crash monitor's dump server: it serves the socket the application
// connects to, keeps the records it sends, and writes a minidump of the
// application (our writer, minidump/) whenever it asks for one, named by
// time and reason in the data folder's `crashes`. Only the application
// itself is served: a peer whose uid is not ours or whose process is not
// the parent is closed unheard, and only the parent is ever dumped.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "crash/monitor_events.h"
#include "crash/monitor_records.h"

namespace harvel::crash {

struct DumpFile {
    int fd = -1;
    std::filesystem::path path;
};

class MonitorHandler {
public:
    MonitorHandler(std::filesystem::path crashes_folder, EventSender events)
        : crashes_folder_(std::move(crashes_folder)), events_(std::move(events)) {}

    // `crashes` (0700) and the dump file (0600, never through a link).
    std::expected<DumpFile, std::string> create_dump_file();
    // After the dump was written (no error) or failed; closes the file.
    void on_dump_result(DumpFile file, const std::optional<std::string>& error);
    void on_message(std::uint32_t number, std::string_view body);
    // True when the server goes on (clients are left).
    bool on_client_gone(int clients_left);

    MonitorRecords snapshot();
    void post(MonitorEvent event);

private:
    const std::filesystem::path crashes_folder_;
    std::mutex records_mutex_;
    MonitorRecords records_;
    std::mutex events_mutex_;
    EventSender events_;
};

// Serves `socket_path` for the process `parent` until its last client is
// gone; the error's text when the server could not be made or failed.
std::optional<std::string> run_dump_server(const std::filesystem::path& socket_path,
                                           const std::filesystem::path& data_folder, pid_t parent,
                                           const EventSender& events);

}  // namespace harvel::crash
