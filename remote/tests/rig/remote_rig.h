#pragma once
// A remote control serving HTTPS on 127.0.0.1 with a stand-in window that
// records each request and answers it, and curl pinned to the remote's
// certificate as the device.

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ipc/request.h"
#include "remote/lib/remote_control.h"
#include "testing/temp_folder.h"

namespace harvel::remote::test {

// The window thread's side: takes requests when woken, records them and
// answers {"answered":N}; held back, it answers nothing until let go.
class StandInWindow {
public:
    StandInWindow();
    ~StandInWindow();
    ipc::AppInbox inbox() { return {*sender_, [this] { wake(); }}; }
    std::vector<ipc::IpcRequest> requests() const;
    void hold(bool held);
    int wakes() const;

private:
    void wake();
    void run();

    std::optional<ipc::RequestSender> sender_;
    std::unique_ptr<ipc::RequestReceiver> receiver_;
    mutable std::mutex lock_;
    std::condition_variable woken_;
    bool stop_ = false;
    bool held_ = false;
    int wakes_ = 0;
    std::vector<ipc::IpcRequest> requests_;
    std::thread thread_;
};

struct Reply {
    int status = 0;
    std::multimap<std::string, std::string> headers;  // names in small letters
    std::string body;
    std::string header(const std::string& name) const;
    bool has(const std::string& name) const { return headers.contains(name); }
};

struct CurlOptions {
    CurlOptions& type(std::string value) { content_type = std::move(value); return *this; }
    CurlOptions& with_query(std::string value) { query = std::move(value); return *this; }
    CurlOptions& with_header(std::string value) { headers.push_back(std::move(value)); return *this; }
    CurlOptions& with_headers(std::vector<std::string> values) { headers = std::move(values); return *this; }
    CurlOptions& at_host(std::string value) { host = std::move(value); return *this; }
    CurlOptions& from_address(std::string value) { from = std::move(value); return *this; }

    std::string method = "GET";
    std::vector<std::string> headers;
    std::optional<std::string> body;  // sent from a file, bytes unchanged
    std::string content_type = "application/json";
    std::string host = "localhost";   // the name in the address, resolved to 127.0.0.1
    std::string from;                 // a source address, "127.0.0.5"
    std::string query;
};

CurlOptions post(std::string body);
CurlOptions post_empty();
CurlOptions head();

class RemoteRig {
public:
    explicit RemoteRig(std::vector<std::string> hosts = {});
    ~RemoteRig();

    RemoteControl& control() { return *control_; }
    std::uint16_t port() const { return port_; }
    const std::filesystem::path& folder() const { return temp_.path(); }
    std::filesystem::path remote_folder() const { return temp_.path() / "remote"; }
    StandInWindow& window() { return window_; }
    // The certificate as PEM, for curl's --cacert.
    std::string pem() const;
    // "sha256//…" of the certificate's public key, for curl's --pinnedpubkey.
    std::string pinned_key() const;

    Reply request(const std::string& path, const CurlOptions& options = {}) const;
    // Pairs through /api/pair and gives the token.
    std::string pair(const std::string& name = "rig");

private:
    testing::TempFolder temp_;
    StandInWindow window_;
    std::shared_ptr<RemoteControl> control_;
    std::uint16_t port_ = 0;
    mutable int bodies_ = 0;
};

// curl's exit and output when a reply could not be read.
Reply run_curl(std::vector<std::string> arguments, const std::filesystem::path& folder);

}  // namespace harvel::remote::test
