// Downloads a file from a loopback server through a SOCKS5 proxy that the
// settings name, with the proxy password those settings hold as a keychain
// reference: run under a real keyring by the keyring scenarios.
//
//   proxy_peer --data DIR NAME
//
// NAME is a settings file in DIR. The proxy (microsocks) is started here
// for the settings' user and the password in QRV_TEST_PROXY_PASS, on a
// port of its own that replaces the settings' port. Prints "arrived" and
// ends with 0 when the file came through byte-exact, else the error and 1.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/async/runtime.h"
#include "engine/download_start.h"
#include "ipc/request.h"
#include "model/network/download_network.h"
#include "model/settings/settings_form.h"
#include "platform/keychain/keychain.h"
#include "testing/generated_body.h"
#include "testing/http_server.h"
#include "testing/proxy_servers.h"
#include "testing/temp_folder.h"

namespace {

constexpr std::uint64_t body_seed = 43;
constexpr std::uint64_t body_size = 200'000;

std::string read_whole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string fetch_through(harvel::model::Settings settings) {
    const char* password = std::getenv("QRV_TEST_PROXY_PASS");
    auto socks = harvel::testing::MicroSocks::start(settings.proxy_user, password ? password : "");
    if (!socks) return socks.error();
    settings.proxy_port = std::to_string((*socks)->port());
    auto server = harvel::testing::HttpServer::start();
    if (!server) return "no server";
    (*server)->put("/f.bin", harvel::testing::Body::generated(body_seed, body_size));

    const std::string address = (*server)->url("/f.bin");
    harvel::engine::DownloadOptions options = harvel::engine::DownloadOptions::defaults();
    harvel::model::apply_network_choices(options, settings, harvel::ipc::IpcRequest{}, address);
    options.retries = 0;
    harvel::testing::TempFolder folder;
    const auto target = folder.path() / "f.bin";
    harvel::engine::DownloadRequest request{*harvel::engine::Url::parse(address),
                                            {harvel::engine::Destination::ExactFile{target}}, {}};
    harvel::engine::Runtime runtime(2);
    auto handle = harvel::engine::Download::start(runtime.executor(), std::move(request), std::move(options));
    const auto result = runtime.block_on(harvel::engine::Download::wait(handle));
    if (!result) return result.error().text();
    return read_whole(target) == harvel::testing::generated_bytes(body_seed, 0, body_size) ? "" : "other bytes";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != "--data") {
        std::cerr << "usage: proxy_peer --data DIR NAME\n";
        return 2;
    }
    const std::filesystem::path data = argv[2];
    harvel::platform::keychain::configure_by([data] { return harvel::platform::keychain::StoreChoice{data}; });
    auto settings = harvel::model::settings_from_text(read_whole(data / argv[3]));
    if (!settings) {
        std::cerr << settings.error().what << "\n";
        return 2;
    }
    const std::string error = fetch_through(std::move(*settings));
    if (!error.empty()) {
        std::cout << error << std::endl;
        return 1;
    }
    std::cout << "arrived" << std::endl;
    return 0;
}
