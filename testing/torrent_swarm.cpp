// The swarm script started on a plan file and read back through the files
// it writes: ready.json once its seeders seed, status.json as it runs.

#include "testing/torrent_swarm.h"

#include <signal.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

#include "testing/program_output.h"

namespace harvel::testing {
namespace {

using nlohmann::json;

// Runs the swarm as a child process and exchanges files with it in one temporary folder: start()
// writes the plan and waits for the addresses, and the counters are parsed afresh from the status
// file at each call. Signals carry pause and resume. The handle owns both child and folder, so
// dropping it at any point ends the child.
const std::string script = std::string(HARVEL_TESTING_SOURCE) + "/torrent_swarm.py";
const std::string python = "/usr/bin/python3";  // Debian's, which has libtorrent

// A missing file and one that does not parse, such as one caught half written, both give nullopt,
// so callers can simply ask again later.
std::optional<json> read_json(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    const json value = json::parse(read_file(path), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

}  // namespace

std::expected<std::string, std::string> make_swarm_torrent(const std::filesystem::path& folder,
                                                           const std::string& name,
                                                           const std::vector<std::uint64_t>& sizes,
                                                           std::uint32_t piece_length) {
    std::string list;
    // Sizes 100 and 200 become "100,200", a single argument for the script.
    for (const auto size : sizes) list += (list.empty() ? "" : ",") + std::to_string(size);
    const auto run = program_output(
        {python, script, "make", folder.string(), name, list, std::to_string(piece_length)});
    if (!run) return std::unexpected(run.error());
    // The output serves twice: as the error text on failure, as the hash on success.
    if (run->exit_code != 0) return std::unexpected(run->output);
    std::string hash = run->output;
    while (!hash.empty() && (hash.back() == '\n' || hash.back() == '\r')) hash.pop_back();
    return hash;
}

std::expected<std::unique_ptr<TorrentSwarm>, std::string> TorrentSwarm::start(const SwarmPlan& plan) {
    // The constructor is private, out of reach of make_unique. From here each early return
    // destroys the handle, and with it a child already started.
    std::unique_ptr<TorrentSwarm> swarm(new TorrentSwarm());
    json seeders = json::array();
    for (const auto& seeder : plan.seeders) {
        seeders.push_back({{"address", seeder.address},
                           {"torrent", seeder.torrent.string()},
                           {"data", seeder.data.string()},
                           {"upload_rate", seeder.upload_rate},
                           {"dht", seeder.dht}});
    }
    json leechers = json::array();
    for (const auto& leecher : plan.leechers) {
        leechers.push_back({{"address", leecher.address}, {"torrent", leecher.torrent.string()}});
    }
    const auto& folder = swarm->folder_.path();
    // Must be in place before the spawn, since the child is told only the folder.
    swarm->folder_.write("swarm.json", json{{"nodes", plan.nodes}, {"seeders", seeders}, {"leechers", leechers}}.dump());
    auto child = ChildProcess::spawn({python, script, "run", folder.string()}, folder / "output.log");
    if (!child) return std::unexpected(child.error());
    swarm->process_ = std::make_unique<ChildProcess>(std::move(*child));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto ready = read_json(folder / "ready.json")) {
            // All three keys must be present as arrays of strings: operator[] on a const json does
            // not add a missing one.
            swarm->nodes_ = (*ready)["nodes"].get<std::vector<std::string>>();
            swarm->seeders_ = (*ready)["seeders"].get<std::vector<std::string>>();
            swarm->leechers_ = (*ready)["leechers"].get<std::vector<std::string>>();
            return swarm;
        }
        // A child that has exited will not become ready, so its log is reported at once instead of
        // after 40 seconds.
        if (!swarm->process_->running()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::unexpected("the swarm did not start: " + read_file(folder / "output.log"));
}

TorrentSwarm::~TorrentSwarm() { stop(); }

void TorrentSwarm::pause() {
    if (process_) process_->send_signal(SIGUSR1);
}

void TorrentSwarm::resume() {
    if (process_) process_->send_signal(SIGUSR2);
}

std::vector<std::uint64_t> TorrentSwarm::counter(const char* name) const {
    const auto status = read_json(folder_.path() / "status.json");
    // Empty means no usable report yet, not zero bytes, so check the size before indexing.
    if (!status || !status->contains(name)) return {};
    return (*status)[name].get<std::vector<std::uint64_t>>();
}

std::vector<std::uint64_t> TorrentSwarm::uploaded() const { return counter("uploaded"); }

std::vector<std::uint64_t> TorrentSwarm::downloaded() const { return counter("downloaded"); }

void TorrentSwarm::stop() {
    if (process_) process_->stop();
    // With the handle gone, pause(), resume() and a second stop() do nothing. The folder stays, so
    // the counters can still read the last report.
    process_.reset();
}

}  // namespace harvel::testing
