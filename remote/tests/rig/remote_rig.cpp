#include "remote_rig.h"

#include <gtest/gtest.h>

#include <sstream>

#include "testing/child_process.h"
#include "testing/program_output.h"

namespace harvel::remote::test {

// The thread starts last because run() uses receiver_ on its first wake; started earlier, it could
// find the pointer still null.
StandInWindow::StandInWindow() {
    auto [sender, receiver] = ipc::make_request_channel();
    sender_ = sender;
    receiver_ = std::make_unique<ipc::RequestReceiver>(std::move(receiver));
    thread_ = std::thread([this] { run(); });
}

// stop_ is set under the lock so the thread can't test it and then fall asleep past the
// notification. The join must follow, since destroying a joinable std::thread ends the process.
StandInWindow::~StandInWindow() {
    {
        std::lock_guard lock(lock_);
        stop_ = true;
    }
    woken_.notify_all();
    thread_.join();
}

void StandInWindow::wake() {
    {
        std::lock_guard lock(lock_);
        ++wakes_;
    }
    woken_.notify_all();
}

int StandInWindow::wakes() const {
    std::lock_guard lock(lock_);
    return wakes_;
}

// Counts as a wake itself, so letting go makes the thread look at the queue again even if no
// further request comes. A hold(true) followed by hold(false) therefore adds 2 to wakes().
void StandInWindow::hold(bool held) {
    {
        std::lock_guard lock(lock_);
        held_ = held;
        ++wakes_;
    }
    woken_.notify_all();
}

std::vector<ipc::IpcRequest> StandInWindow::requests() const {
    std::lock_guard lock(lock_);
    return requests_;
}

void StandInWindow::run() {
    std::unique_lock lock(lock_);
    int seen = 0;
    while (!stop_) {
        // A wake that arrives while take_all runs unlocked leaves wakes_ above seen, so the next
        // pass starts at once and the wake is not lost. Several wakes in that time fold into one
        // pass.
        woken_.wait(lock, [&] { return stop_ || (!held_ && wakes_ != seen); });
        if (stop_) break;
        seen = wakes_;
        lock.unlock();
        std::vector<ipc::QueuedRequest> queued = receiver_->take_all();
        lock.lock();
        for (auto& one : queued) {
            // Recorded before the answer goes out, so a client that has its answer also finds the
            // request in requests(). N starts at 1 and counts requests without a reply channel
            // too.
            requests_.push_back(one.request);
            if (one.reply) one.reply->send("{\"answered\":" + std::to_string(requests_.size()) + "}");
        }
    }
}

// The name must be given in small letters, as run_curl stores them. A missing header and an empty
// one both give an empty string; has() tells them apart.
std::string Reply::header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

CurlOptions post(std::string body) {
    CurlOptions options;
    options.method = "POST";
    options.body = std::move(body);
    return options;
}

// Leaves body unset, so request() passes curl neither data nor a content type. post("") differs:
// it sends an empty file with the content type.
CurlOptions post_empty() {
    CurlOptions options;
    options.method = "POST";
    return options;
}

CurlOptions head() {
    CurlOptions options;
    options.method = "HEAD";
    return options;
}

// A curl that ran but failed gives its exit code negated as the status, so exit 7 reads as -7 and
// can't be taken for an HTTP status. One that could not be run fails the test and leaves status 0.
Reply run_curl(std::vector<std::string> arguments, const std::filesystem::path& folder) {
    // -i puts the status line and headers into the output for the parsing below, and --http1.1
    // fixes the "HTTP/1.1 " beginning it looks for.
    arguments.insert(arguments.begin(), {"curl", "-sS", "-i", "--http1.1"});
    auto ran = testing::program_output(std::move(arguments), std::chrono::seconds(30));
    Reply reply;
    if (!ran) {
        ADD_FAILURE() << ran.error();
        return reply;
    }
    if (ran->exit_code != 0) {
        reply.status = -ran->exit_code;
        reply.body = ran->output;
        return reply;
    }
    (void)folder;
    std::string_view output = ran->output;
    // An interim answer ("100 Continue") stands before the real one.
    while (output.starts_with("HTTP/1.1 1")) output.remove_prefix(output.find("\r\n\r\n") + 4);
    const std::size_t head_end = output.find("\r\n\r\n");
    std::istringstream head(std::string(output.substr(0, head_end)));
    std::string line;
    std::getline(head, line);
    // In "HTTP/1.1 200 OK" the first space is at 8, so the three characters from 9 are the status.
    reply.status = std::stoi(line.substr(line.find(' ') + 1, 3));
    while (std::getline(head, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only the first colon splits, so a value such as an address with a port stays whole.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        reply.headers.emplace(std::move(name), std::move(value));
    }
    if (head_end != std::string_view::npos) reply.body = std::string(output.substr(head_end + 4));
    return reply;
}

RemoteRig::RemoteRig(std::vector<std::string> hosts) {
    control_ = RemoteControl::create(remote_folder(), RemoteLinks{window_.inbox(), [](const std::string& languages) {
                                                                      return TextsAnswer{"en", false, {{"asked", languages}}};
                                                                  }});
    // The port is chosen before the control binds it, so another process can take it in between; a
    // fresh port is tried up to four times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        port_ = testing::free_loopback_port();
        control_->apply_settings(RemoteSettings{true, port_, "127.0.0.1", hosts});
        if (std::holds_alternative<Listening>(control_->status())) return;
    }
    ADD_FAILURE() << "the remote did not listen on 127.0.0.1";
}

// Members go in reverse order: control_ is let go before window_, whose wake its inbox calls, and
// the folder goes last.
RemoteRig::~RemoteRig() = default;

// Converted on the first call and kept in the rig's folder, so later calls give the same file
// without running openssl again.
std::string RemoteRig::pem() const {
    const auto path = temp_.path() / "cert.pem";
    if (!std::filesystem::exists(path)) {
        auto made = testing::program_output({"openssl", "x509", "-inform", "der", "-in",
                                             (remote_folder() / "cert.der").string(), "-out", path.string()});
        EXPECT_TRUE(made && made->exit_code == 0);
    }
    return path.string();
}

// The hash covers the DER form of the public key, which is what curl compares. The path goes in as
// the shell's $0 and needs no escaping inside the script.
std::string RemoteRig::pinned_key() const {
    auto digest = testing::program_output(
        {"sh", "-c",
         "openssl x509 -in \"$0\" -pubkey -noout | openssl pkey -pubin -outform der | "
         "openssl dgst -sha256 -binary | base64",
         pem()});
    EXPECT_TRUE(digest && digest->exit_code == 0);
    std::string text = digest ? digest->output : std::string();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return "sha256//" + text;
}

Reply RemoteRig::request(const std::string& path, const CurlOptions& options) const {
    const std::string address = options.host + ":" + std::to_string(port_);
    // Under another name the certificate's key is pinned in place of its
    // names, as a page rebound to the remote's address would see it.
    std::vector<std::string> arguments{"--resolve", address + ":127.0.0.1"};
    if (options.host == "localhost") {
        arguments.insert(arguments.end(), {"--cacert", pem()});
    } else {
        // -k turns off the chain and name checks, but curl still refuses a server whose key
        // doesn't match the pin.
        arguments.insert(arguments.end(), {"-k", "--pinnedpubkey", pinned_key()});
    }
    if (options.method == "HEAD") {
        // With -X HEAD curl would wait for the body that Content-Length announces; -I makes it
        // stop after the headers.
        arguments.push_back("-I");
    } else {
        arguments.insert(arguments.end(), {"-X", options.method});
    }
    if (!options.from.empty()) arguments.insert(arguments.end(), {"--interface", options.from});
    for (const std::string& header : options.headers) arguments.insert(arguments.end(), {"-H", header});
    if (options.body) {
        // The counter gives each body a file of its own, and --data-binary keeps line ends that -d
        // would strip from a file.
        const auto file = temp_.path() / ("body-" + std::to_string(++bodies_));
        testing::write_file(file, *options.body);
        arguments.insert(arguments.end(), {"--data-binary", "@" + file.string()});
        // With an empty content_type curl sends its own default for data,
        // application/x-www-form-urlencoded, unless a header given above sets one.
        if (!options.content_type.empty()) arguments.insert(arguments.end(), {"-H", "Content-Type: " + options.content_type});
    }
    arguments.push_back("https://" + address + path + (options.query.empty() ? "" : "?" + options.query));
    return run_curl(std::move(arguments), temp_.path());
}

// The name goes into the JSON as it stands, so it must hold no quotes or backslashes. The token
// starts 9 characters after the match, the length of "token":" with its quotes, and 64 characters
// are taken; without one the result is empty.
std::string RemoteRig::pair(const std::string& name) {
    const std::string code = control_->new_pairing_code().value();
    const Reply reply = request("/api/pair", post(R"({"code":")" + code + R"(","name":")" + name + "\"}"));
    EXPECT_EQ(reply.status, 200) << reply.body;
    const std::size_t at = reply.body.find("\"token\":\"");
    return at == std::string::npos ? std::string() : reply.body.substr(at + 9, 64);
}

}  // namespace harvel::remote::test
