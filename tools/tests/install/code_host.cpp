/*
 * Runs the servers and the signing keys that the installer tests share, and puts releases on them.
 * main starts a loopback server and an nginx over one temporary folder, hands both out through
 * global pointers and sets the environment before the tests run. publish_tagged_release then
 * writes a release's files and the answer that lists them under that folder, and nginx_paths_since
 * tells a test what was asked for. main's locals own the servers, so the pointers are valid only
 * while the tests run.
 */
#include "tools/tests/install/code_host.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "testing/temp_folder.h"
#include "tools/fetch.h"
#include "tools/tests/release_signer.h"

namespace harvel::tools {

harvel::testing::NginxServer* code_host_nginx = nullptr;
std::filesystem::path nginx_root;
harvel::testing::HttpServer* code_host = nullptr;

namespace {

std::filesystem::path signer_home;
const std::string signer = std::string(HARVEL_TEST_DATA) + "/release_signer.sh";

// Makes the keys once for the whole process, before the first test. A fatal failure in SetUp keeps
// googletest from running the tests at all.
class SignerKeys : public ::testing::Environment {
  public:
    explicit SignerKeys(std::filesystem::path keys) : keys_(std::move(keys)) {}
    void SetUp() override { ASSERT_TRUE(test::make_signer_keys(signer, signer_home, keys_)) << "the signer failed"; }

  private:
    std::filesystem::path keys_;
};

}  // namespace

// A failed ASSERT leaves only this function: the caller goes on, with its test marked as failed.
void sign_file(const std::string& who, const std::filesystem::path& list, const std::filesystem::path& signature) {
    ASSERT_TRUE(test::sign_release_file(signer, signer_home, who, list, signature)) << "the signer failed";
}

// The texts go into the JSON unescaped, so neither may hold a quote or a backslash.
std::string asset_entry(const std::string& name, const std::string& address) {
    return R"({"name": ")" + name + R"(", "browser_download_url": ")" + address + R"("})";
}

std::string publish_tagged_release(const TaggedRelease& release) {
    // The count runs through the whole process, so a second release at the same answer_path
    // replaces the answer but not the files of the first.
    static int published = 0;
    const std::string files = "/release-files/" + std::to_string(++published) + "/";
    // The leading slash is cut because joining an absolute path would replace nginx_root instead
    // of extending it.
    const std::filesystem::path here = nginx_root / files.substr(1);
    std::filesystem::create_directories(here);
    const std::string signature = release.list + ".sig";
    harvel::testing::write_file(here / release.list,
                                sha256_hex(sha256_bytes(release.bytes)) + "  " + release.asset + "\n");
    sign_file(release.signer, here / release.list, here / signature);
    std::string assets;
    for (const std::string* name : {&release.list, &signature}) {
        if (!assets.empty()) assets += ", ";
        assets += asset_entry(*name, code_host_nginx->https_url(files + *name));
    }
    // Only the program moves to the slow server. Its list and signature stay on nginx, and the
    // program's request then does not appear in nginx's log.
    if (release.asset_rate != 0) {
        code_host->put(files + release.asset, harvel::testing::Body::bytes(release.bytes));
        code_host->set_route(files + release.asset, harvel::testing::RouteOptions{.rate = release.asset_rate});
        assets += ", " + asset_entry(release.asset, code_host->url(files + release.asset));
    } else {
        harvel::testing::write_file(here / release.asset, release.bytes);
        assets += ", " + asset_entry(release.asset, code_host_nginx->https_url(files + release.asset));
    }
    const std::filesystem::path answer = nginx_root / release.answer_path.substr(1);
    std::filesystem::create_directories(answer.parent_path());
    harvel::testing::write_file(answer, R"({"tag_name": ")" + release.tag + R"(", "assets": [)" + assets + "]}");
    return files;
}

std::vector<std::string> nginx_paths_since(std::size_t seen) {
    std::vector<std::string> paths;
    const auto log = code_host_nginx->access_log();
    for (std::size_t i = seen; i < log.size(); ++i) {
        const std::string& line = log[i].request;
        const auto first = line.find(' ');
        // Takes what stands between the first and the last space: "GET /a?b=1 HTTP/1.1" gives
        // "/a?b=1".
        paths.push_back(line.substr(first + 1, line.rfind(' ') - first - 1));
    }
    return paths;
}

std::string program_copy(const std::filesystem::path& program, const std::string& fallback) {
    if (auto debian = harvel::testing::read_file(program); !debian.empty()) return debian;
    return fallback;
}

}  // namespace harvel::tools

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    auto server = harvel::testing::HttpServer::start();
    if (!server) return 1;
    harvel::tools::code_host = server->get();
    // Declared before nginx, so the folder is removed only after the server that serves from it
    // has gone.
    harvel::testing::TempFolder keys;
    harvel::tools::nginx_root = keys.path() / "www";
    std::filesystem::create_directories(harvel::tools::nginx_root);
    harvel::testing::NginxOptions logged;
    logged.access_log = true;
    auto nginx = harvel::testing::NginxServer::start(harvel::tools::nginx_root, logged);
    if (!nginx) {
        std::fprintf(stderr, "%s\n", nginx.error().c_str());
        return 1;
    }
    harvel::tools::code_host_nginx = nginx->get();
    const auto roots = keys.write("roots.pem", (*nginx)->ca_pem());
    ::setenv("SSL_CERT_FILE", roots.c_str(), 1);
    harvel::tools::signer_home = keys.path() / "gnupg";
    ::setenv("QRV_TEST_RELEASES", (*nginx)->https_url("/").c_str(), 1);
    ::setenv("QRV_TEST_KEYS", (keys.path() / "keys").c_str(), 1);
    ::testing::AddGlobalTestEnvironment(new harvel::tools::SignerKeys(keys.path() / "keys"));
    return RUN_ALL_TESTS();
}
