#pragma once
// The channel's test peers as real processes: the endpoint stand-in serving
// a fresh data folder, and the python3 listeners of peers/ (a recorder that
// keeps every byte, a fake that proves the token and answers as told).

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ipc/endpoint.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace harvel::ipc::rig {

namespace fs = std::filesystem;
using TempFolder = testing::TempFolder;

// Until `done` says yes or about 10 s have passed.
template <typename Check>
bool eventually(Check done) {
    for (int tries = 0; tries < 1000; ++tries) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

struct RunningEndpoint {
    testing::TempFolder folder;
    std::unique_ptr<testing::ChildProcess> process;
    Endpoint endpoint;

    fs::path data() const { return folder.path() / "data"; }
    fs::path endpoint_file() const { return data() / "ipc.json"; }
    fs::path log() const { return folder.path() / "endpoint.log"; }
    std::string output() const { return testing::read_file(log()); }
};

// The stand-in on its own data folder, with the window's scripted answers.
inline std::unique_ptr<RunningEndpoint> start_endpoint(const std::vector<std::string>& answers = {}) {
    auto running = std::make_unique<RunningEndpoint>();
    std::string script;
    for (const std::string& answer : answers) script += answer + "\n";
    const fs::path script_file = running->folder.write("answers", script);
    auto process = testing::ChildProcess::spawn(
        {"/usr/bin/env", "QRV_DATA_DIR=" + running->data().string(), HARVEL_IPC_ENDPOINT,
         "--answers", script_file.string()},
        running->log());
    if (!process) return nullptr;
    running->process = std::make_unique<testing::ChildProcess>(std::move(*process));
    std::optional<Endpoint> endpoint;
    eventually([&] {
        if (auto read = read_endpoint(testing::read_file(running->endpoint_file()))) endpoint = *read;
        return endpoint.has_value();
    });
    if (!endpoint) return nullptr;
    running->endpoint = *endpoint;
    return running;
}

// A python3 peer from peers/ that prints "port N" once it listens; `user`
// runs it as another user through setpriv.
struct PythonPeer {
    std::unique_ptr<testing::ChildProcess> process;
    std::uint16_t port = 0;
    fs::path log;

    std::string output() const { return testing::read_file(log); }
};

inline std::optional<PythonPeer> start_python_peer(const std::string& script,
                                                   const std::vector<std::string>& arguments,
                                                   const fs::path& log,
                                                   std::optional<std::string> user = std::nullopt) {
    std::vector<std::string> command;
    if (user) {
        command = {"/usr/bin/setpriv", "--reuid=" + *user, "--regid=nogroup", "--clear-groups"};
    }
    command.insert(command.end(), {"/usr/bin/python3", std::string(HARVEL_IPC_PEERS) + "/" + script});
    command.insert(command.end(), arguments.begin(), arguments.end());
    auto process = testing::ChildProcess::spawn(command, log);
    if (!process) return std::nullopt;
    PythonPeer peer{std::make_unique<testing::ChildProcess>(std::move(*process)), 0, log};
    eventually([&] {
        const std::string said = peer.output();
        const auto at = said.find("port ");
        if (at == std::string::npos || said.find('\n', at) == std::string::npos) return false;
        peer.port = static_cast<std::uint16_t>(std::stoi(said.substr(at + 5)));
        return true;
    });
    if (peer.port == 0) return std::nullopt;
    return peer;
}

}  // namespace harvel::ipc::rig
