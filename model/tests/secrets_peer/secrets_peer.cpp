// A program that keeps the settings' secrets the way the list saver will,
// for the tests that run it under a real keyring: it prepares secrets for
// a save, writes their stored forms as the list file, reads them back in a
// fresh process, and forgets the sign-ins.
//
//   secrets_peer --data DIR [save FILE | resave | idle | read | state | forget]...
//
// save: FILE holds the plain secrets as JSON; their stored forms go to
// DIR/downloads.json. resave: reads that file's secrets and saves them
// again, as a start-up followed by a save does. idle: waits until the keychain worker has nothing
// left to do. read: prints the secrets the stored forms resolve to. state:
// prints the keychain's state once it is known. forget: runs the
// --forget-sign-ins switch and ends with its code.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "i18n/atomic_save.h"
#include "model/secrets/settings_for_save.h"
#include "model/secrets/stored_secret.h"
#include "platform/keychain/forget_sign_ins.h"
#include "platform/keychain/keychain.h"

namespace {

using harvel::model::secrets::AccountSecret;
using harvel::model::secrets::SettingsSecrets;
using harvel::model::secrets::SiteLogin;
using nlohmann::json;

constexpr auto poll_interval = std::chrono::milliseconds(20);
constexpr auto idle_limit = std::chrono::seconds(30);

SettingsSecrets from_json(const json& value) {
    SettingsSecrets secrets;
    secrets.proxy_pass = value.value("proxy_pass", "");
    secrets.proxy_host = value.value("proxy_host", "");
    secrets.proxy_port = value.value("proxy_port", "");
    for (const json& account : value.value("debrid_accounts", json::array())) {
        secrets.debrid_accounts.push_back(AccountSecret{account.value("id", std::uint64_t{0}),
                                                        account.value("service", std::size_t{0}),
                                                        account.value("user", ""), account.value("secret", "")});
    }
    for (const json& login : value.value("site_logins", json::array())) {
        secrets.site_logins.push_back(SiteLogin{login.at(0), login.at(1), login.at(2)});
    }
    return secrets;
}

json to_json(const SettingsSecrets& secrets) {
    json value{{"proxy_pass", secrets.proxy_pass},
               {"proxy_host", secrets.proxy_host},
               {"proxy_port", secrets.proxy_port},
               {"debrid_accounts", json::array()},
               {"site_logins", json::array()}};
    for (const AccountSecret& account : secrets.debrid_accounts) {
        value["debrid_accounts"].push_back(
            {{"id", account.id}, {"service", account.service}, {"user", account.user}, {"secret", account.secret}});
    }
    for (const SiteLogin& login : secrets.site_logins) {
        value["site_logins"].push_back(json::array({login.site, login.user, login.password}));
    }
    return value;
}

std::string read_whole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

SettingsSecrets resolved(SettingsSecrets secrets) {
    using harvel::model::secrets::resolve_secret;
    secrets.proxy_pass = resolve_secret(secrets.proxy_pass);
    for (AccountSecret& account : secrets.debrid_accounts) account.secret = resolve_secret(account.secret);
    for (SiteLogin& login : secrets.site_logins) login.password = resolve_secret(login.password);
    return secrets;
}

bool save(const std::filesystem::path& data, const SettingsSecrets& secrets) {
    const SettingsSecrets stored = harvel::model::secrets::settings_for_save(secrets);
    if (auto saved = harvel::i18n::atomic_write_with(harvel::i18n::FileAccess::Private, data / "downloads.json",
                                                     to_json(stored).dump());
        !saved) {
        return false;
    }
    harvel::platform::signins::list_written();
    return true;
}

SettingsSecrets read_list(const std::filesystem::path& data) {
    return from_json(json::parse(read_whole(data / "downloads.json")));
}

bool wait_idle() {
    const auto store = harvel::platform::keychain::store();
    const auto until = std::chrono::steady_clock::now() + idle_limit;
    while (store->busy()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(poll_interval);
    }
    return true;
}

}  // namespace

// GLib 2.74 keeps a pointer-sized block of every D-Bus proxy that libsecret
// makes for a keyring item; the sanitizer build would count it against us.
// GLib has no frame pointers, so only the slow unwinder sees the call.
extern "C" const char* __lsan_default_suppressions() { return "leak:g_async_initable_new_valist_async\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

int main(int argc, char** argv) {
    std::filesystem::path data;
    for (int at = 1; at < argc; ++at) {
        const std::string command = argv[at];
        if (command == "--data" && at + 1 < argc) {
            data = argv[++at];
            harvel::platform::keychain::configure(data, true);
        } else if (command == "save" && at + 1 < argc) {
            if (!save(data, from_json(json::parse(read_whole(argv[++at]))))) {
                std::cerr << "save failed\n";
                return 2;
            }
        } else if (command == "resave") {
            if (!save(data, resolved(read_list(data)))) {
                std::cerr << "save failed\n";
                return 2;
            }
        } else if (command == "idle") {
            if (!wait_idle()) {
                std::cerr << "the keychain worker stays busy\n";
                return 2;
            }
        } else if (command == "read") {
            std::cout << to_json(resolved(read_list(data))).dump() << std::endl;
        } else if (command == "state") {
            const auto store = harvel::platform::keychain::store();
            auto state = store->state();
            while (state == harvel::platform::secrets::KeychainState::Checking) {
                std::this_thread::sleep_for(poll_interval);
                state = store->state();
            }
            std::cout << static_cast<int>(state) << std::endl;
        } else if (command == "forget") {
            return harvel::platform::secrets::forget_sign_ins();
        } else {
            std::cerr << "unknown command " << command << "\n";
            return 2;
        }
    }
    return 0;
}
