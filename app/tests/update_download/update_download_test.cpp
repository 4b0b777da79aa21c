// The update's download road against a loopback code host (nginx over
// TLS, trusted through SSL_CERT_FILE): a checksum list signed with a
// throw-away release key (QRV_TEST_KEYS, honoured while QRV_TEST_RELEASES
// names this computer) and the release's file. Each refusal must stop the
// job before it installs anything; a .deb that passes reaches a recording
// xdg-open. The switches are read once per process, so this program sets
// them before any test runs.

#include <gtest/gtest.h>

#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/update/update_assets.h"
#include "app/update/update_job.h"
#include "engine/async/runtime.h"
#include "engine/tests/rig/dns.h"
#include "model/network/tool_network.h"
#include "testing/nginx_server.h"
#include "testing/temp_folder.h"
#include "tools/fetch.h"
#include "tools/tests/release_signer.h"

namespace harvel::app::update {
namespace {

namespace fs = std::filesystem;
using harvel::testing::read_file;
using harvel::testing::write_file;

// This pointer and the paths below are filled in by main before the tests run. It owns nothing:
// the server belongs to main, which keeps it until RUN_ALL_TESTS has returned.
harvel::testing::NginxServer* code_host = nullptr;
fs::path site_root;
fs::path signer_home;
fs::path opened_record;
const std::string signer = std::string(HARVEL_TOOLS_TEST_DATA) + "/release_signer.sh";
constexpr std::string_view deb = "Harvel-2.0.1-linux-x86_64.deb";

void sign(const std::string& who, const fs::path& file, const fs::path& signature) {
    ASSERT_TRUE(tools::test::sign_release_file(signer, signer_home, who, file, signature)) << "the signer failed";
}

// No proxy, so the loopback host is reached directly, and no retries, so a failed request shows at
// once.
engine::DownloadOptions options() {
    engine::ProxyChoice direct;
    direct.mode = engine::ProxyChoice::None{};
    auto made = model::tool_fetch_options(direct);
    made.connections = 1;
    made.retries = 0;
    return made;
}

// The defaults describe a good release, so a test names only what it wants to be different and
// `{}` publishes one that should pass.
struct Release {
    std::string who = "publisher";  // signs the list
    bool signature = true;          // publishes the ".sig"
    std::string listed_bytes;       // the digest the list gives the file, when set
};

class UpdateDownload : public ::testing::Test {
protected:
    // Publishes release `tag` with a .deb holding `bytes`; the assets.
    std::vector<tools::Asset> publish(const std::string& tag, const std::string& bytes, const Release& release) {
        const fs::path folder = site_root / tag;
        fs::create_directories(folder);
        write_file(folder / deb, bytes);
        // An empty `listed_bytes` gives the digest of the real file. With "other bytes" the signed
        // list holds their digest while the host serves "the new package", so the checksum can't
        // match.
        const std::string listed = release.listed_bytes.empty() ? bytes : release.listed_bytes;
        // Each line is a digest, two spaces and the file name, as sha256sum writes it. The second
        // line lists "../x" too, so that name isn't refused merely for being absent from the
        // signed list.
        write_file(folder / "SHA256SUMS.txt", tools::sha256_hex(tools::sha256_bytes(listed)) + "  " + std::string(deb) +
                                                  "\n" + tools::sha256_hex(tools::sha256_bytes("x")) + "  ../x\n");
        // "../x" points to the real .deb, so a refusal of it can't come from a failed download.
        std::vector<tools::Asset> assets = {
            {"SHA256SUMS.txt", code_host->https_url("/" + tag + "/SHA256SUMS.txt")},
            {std::string(deb), code_host->https_url("/" + tag + "/" + std::string(deb))},
            {"../x", code_host->https_url("/" + tag + "/" + std::string(deb))},
        };
        // The list must be written before this, as the signature covers its bytes. Without a
        // signature the asset is left out as well, so the job can't find its name in the release.
        if (release.signature) {
            sign(release.who, folder / "SHA256SUMS.txt", folder / "SHA256SUMS.txt.sig");
            assets.push_back({"SHA256SUMS.txt.sig", code_host->https_url("/" + tag + "/SHA256SUMS.txt.sig")});
        }
        return assets;
    }

    // Runs the job as the window starts it to its end; the outcome and
    // whether it got to installing.
    std::pair<UpdateOutcome, bool> run(std::vector<tools::Asset> assets, std::string asset) {
        UpdateRequest request{.kind = 5,
                              .assets = std::move(assets),
                              .asset = std::move(asset),
                              .options = options(),
                              .updates = updates(),
                              .program = data_.path() / "program" / "harvel"};
        // Declared before the job, so it is destroyed after it and the job's executor lives as
        // long as the job.
        engine::Runtime runtime(2);
        UpdateJob job = UpdateJob::start(runtime.executor(), WakeFunction(nullptr), std::move(request));
        std::optional<UpdateOutcome> outcome;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(4);
        // There is no wake function, so the outcome is polled for every 20 ms, up to 4 minutes. A
        // job that never ends gives a failed test with "no outcome" instead of a hang.
        while (!(outcome = job.take_outcome()) && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(outcome.has_value());
        return {outcome.value_or(UpdateFailed{"no outcome"}), job.installing()};
    }

    fs::path updates() const { return data_.path() / "updates"; }
    // A missing folder counts as empty, so a refusal may come before the folder is made or clear
    // it afterwards.
    bool updates_empty() const { return !fs::exists(updates()) || fs::is_empty(updates()); }

    harvel::testing::TempFolder data_;
};

TEST_F(UpdateDownload, AProvenPackageReachesThePackageInstaller) {
    // The record's path is shared by the whole program, so one left by another test would pass for
    // this test's.
    fs::remove(opened_record);
    const auto assets = publish("v-good", "the new package", {});
    ASSERT_EQ(pick_update_asset(5, "2.0.1", assets), std::string(deb));
    const auto [outcome, installing] = run(assets, std::string(deb));
    // `true` means handed to the package installer, not restarted.
    ASSERT_EQ(outcome, UpdateOutcome(UpdateDone{true}));
    EXPECT_TRUE(installing);
    // The package must still be there after the hand-over, since the installer was given its path
    // and not its contents.
    EXPECT_EQ(read_file(updates() / deb), "the new package");
    EXPECT_EQ(read_file(opened_record), (updates() / deb).string() + "\n");
}

TEST_F(UpdateDownload, EachRefusalStopsBeforeInstalling) {
    struct Case {
        std::string tag;
        Release release;
        std::string asset;
        std::string text;
    };
    // Each case breaks one thing: a real signature by the wrong key, no signature, a signed digest
    // of other bytes, and a name that climbs. The last release is good in itself, so only the
    // check of the name can refuse it.
    const Case cases[] = {
        {"v-stranger", {.who = "stranger", .signature = true, .listed_bytes = ""}, std::string(deb),
         "the release's checksum list is not signed by Harvel's release key"},
        {"v-unsigned", {.who = "publisher", .signature = false, .listed_bytes = ""}, std::string(deb), "the release has no file SHA256SUMS.txt.sig"},
        {"v-mismatch", {.who = "publisher", .signature = true, .listed_bytes = "other bytes"}, std::string(deb),
         "the downloaded program doesn't match its signed checksum"},
        {"v-climbing", {}, "../x", "its release information is not as expected: the file name ../x is not a plain name"},
    };
    for (const Case& c : cases) {
        fs::remove(opened_record);
        const auto assets = publish(c.tag, "the new package", c.release);
        const auto [outcome, installing] = run(assets, c.asset);
        EXPECT_EQ(outcome, UpdateOutcome(UpdateFailed{c.text})) << c.tag;
        EXPECT_FALSE(installing) << c.tag;
        EXPECT_TRUE(updates_empty()) << c.tag << ": nothing of the refused file is kept";
        // Shows from outside the job that xdg-open never ran, whatever installing() says.
        EXPECT_FALSE(fs::exists(opened_record)) << c.tag;
        // The place "../x" would reach from the "updates" folder.
        EXPECT_FALSE(fs::exists(data_.path() / "x")) << c.tag;
    }
    // Unsigned, the release offers nothing to update with.
    EXPECT_EQ(pick_update_asset(5, "2.0.1", publish("v-unsigned", "bytes", {.who = "publisher", .signature = false, .listed_bytes = ""})), std::nullopt);
}

// The keys are made once, before the first test. A failed ASSERT in an environment's SetUp makes
// GoogleTest skip the tests, so none runs without keys.
class CodeHost : public ::testing::Environment {
public:
    explicit CodeHost(fs::path keys) : keys_(std::move(keys)) {}
    void SetUp() override {
        ASSERT_TRUE(tools::test::make_signer_keys(signer, signer_home, keys_)) << "the signer failed";
    }

private:
    fs::path keys_;
};

}  // namespace
}  // namespace harvel::app::update

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    namespace update = harvel::app::update;
    ::testing::InitGoogleTest(&argc, argv);
    // Declared before the server, so the folder holding its pages outlives it.
    harvel::testing::TempFolder keys;
    update::site_root = keys.path() / "www";
    fs::create_directories(update::site_root);
    harvel::testing::NginxOptions logged;
    logged.access_log = true;
    auto nginx = harvel::testing::NginxServer::start(update::site_root, logged);
    // Without a server no test could mean anything, so the program ends with the reason on stderr
    // and exit code 1.
    if (!nginx) {
        std::fprintf(stderr, "%s\n", nginx.error().c_str());
        return 1;
    }
    update::code_host = nginx->get();
    const auto roots = keys.write("roots.pem", (*nginx)->ca_pem());
    ::setenv("SSL_CERT_FILE", roots.c_str(), 1);
    update::signer_home = keys.path() / "gnupg";
    ::setenv("QRV_TEST_RELEASES", (*nginx)->https_url("/").c_str(), 1);
    ::setenv("QRV_TEST_KEYS", (keys.path() / "keys").c_str(), 1);
    // The package installer: a recording xdg-open first on PATH.
    const fs::path bin = keys.path() / "bin";
    fs::create_directories(bin);
    update::opened_record = keys.path() / "opened";
    harvel::testing::write_file(bin / "xdg-open",
                                "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + update::opened_record.string() + "\n");
    // Without the execute bits the search through PATH would pass over this script and go on to a
    // real xdg-open.
    fs::permissions(bin / "xdg-open", fs::perms(0755));
    const char* path = std::getenv("PATH");
    ::setenv("PATH", (bin.string() + ":" + (path ? path : "")).c_str(), 1);
    ::testing::AddGlobalTestEnvironment(new update::CodeHost(keys.path() / "keys"));
    // The server and the folder are locals of main, so they last through all tests.
    return RUN_ALL_TESTS();
}
