// A program that keeps the settings' secrets the way the list saver will,
// for the tests that run it under a real keyring: it prepares secrets for
// a save, writes their stored forms as the list file, reads them back in a
// fresh process, and forgets the sign-ins.
//
//   secrets_peer --data DIR [save FILE | list-save FILE | resave | idle | read | state | forget]...
//
// save: FILE holds the plain secrets as JSON; their stored forms go to
// DIR/downloads.json. list-save FILE: the same secrets in the settings of a
// whole list, saved through the program's own list saver. write-settings FILE: the same secrets in a settings
// record, written as the options do (DIR/settings-protected.json) and as
// the list file's save does once they are prepared
// (DIR/settings-raw.json). read-settings NAME: prints the secrets that the
// settings reader gives for DIR/NAME. resave: reads that file's secrets and saves them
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
#include "json/record_writer.h"
#include "model/secrets/raw_secrets.h"
#include "model/secrets/settings_for_save.h"
#include "model/secrets/stored_secret.h"
#include "model/settings/settings_form.h"
#include "model/store/store.h"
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
    const auto prepared = harvel::model::secrets::settings_for_save(secrets);
    if (!prepared) {
        std::fprintf(stderr, "not saved: %s\n", prepared.error().c_str());
        return false;
    }
    const SettingsSecrets& stored = *prepared;
    if (auto saved = harvel::i18n::atomic_write_with(harvel::i18n::FileAccess::Private, data / "downloads.json",
                                                     to_json(stored).dump());
        !saved) {
        return false;
    }
    harvel::platform::signins::list_written();
    return true;
}

harvel::model::Settings settings_holding(const SettingsSecrets& secrets);

// As the application saves its list: the list saver tells the keychain of
// every write itself.
bool list_save(const std::filesystem::path& data, const SettingsSecrets& secrets) {
    const auto saver = harvel::model::store::spawn_list_saver();
    if (!harvel::model::store::save_to(*saver, data / "downloads.json", 1, {}, {}, std::nullopt,
                                       settings_holding(secrets), harvel::model::builtin_queues())) {
        return false;
    }
    saver->wait_idle();
    return saver->take_outcome().kind == harvel::model::store::SaveOutcome::Kind::Written;
}

SettingsSecrets read_list(const std::filesystem::path& data) {
    return from_json(json::parse(read_whole(data / "downloads.json")));
}

harvel::model::Settings settings_holding(const SettingsSecrets& secrets) {
    harvel::model::Settings settings;
    settings.proxy_pass = secrets.proxy_pass;
    settings.proxy_host = secrets.proxy_host;
    settings.proxy_port = secrets.proxy_port;
    for (const AccountSecret& account : secrets.debrid_accounts) {
        harvel::model::DebridAccount held;
        held.id = account.id;
        held.service = static_cast<harvel::model::ServiceKind>(account.service);
        held.user = account.user;
        held.secret = account.secret;
        settings.debrid_accounts.push_back(held);
    }
    settings.site_logins = secrets.site_logins;
    return settings;
}

SettingsSecrets secrets_of(const harvel::model::Settings& settings) {
    SettingsSecrets secrets{settings.proxy_pass, settings.proxy_host, settings.proxy_port, {}, settings.site_logins};
    for (const harvel::model::DebridAccount& account : settings.debrid_accounts) {
        secrets.debrid_accounts.push_back(
            AccountSecret{account.id, static_cast<std::size_t>(account.service), account.user, account.secret});
    }
    return secrets;
}

bool write_private(const std::filesystem::path& path, const harvel::model::Settings& settings) {
    auto text = harvel::json::write_indented_record(settings);
    return text && harvel::i18n::atomic_write_with(harvel::i18n::FileAccess::Private, path, *text).has_value();
}

bool write_settings(const std::filesystem::path& data, const SettingsSecrets& secrets) {
    if (!write_private(data / "settings-protected.json", settings_holding(secrets))) return false;
    const auto prepared = harvel::model::secrets::settings_for_save(secrets);
    if (!prepared) {
        std::fprintf(stderr, "not saved: %s\n", prepared.error().c_str());
        return false;
    }
    const SettingsSecrets& stored = *prepared;
    const harvel::model::secrets::RawSecrets raw;
    return write_private(data / "settings-raw.json", settings_holding(stored));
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
            harvel::platform::keychain::configure_by([data] { return harvel::platform::keychain::StoreChoice{data}; });
        } else if (command == "save" && at + 1 < argc) {
            if (!save(data, from_json(json::parse(read_whole(argv[++at]))))) {
                std::cerr << "save failed\n";
                return 2;
            }
        } else if (command == "list-save" && at + 1 < argc) {
            if (!list_save(data, from_json(json::parse(read_whole(argv[++at]))))) {
                std::cerr << "the list saver failed\n";
                return 2;
            }
        } else if (command == "resave") {
            if (!save(data, resolved(read_list(data)))) {
                std::cerr << "save failed\n";
                return 2;
            }
        } else if (command == "write-settings" && at + 1 < argc) {
            if (!write_settings(data, from_json(json::parse(read_whole(argv[++at]))))) {
                std::cerr << "writing the settings failed\n";
                return 2;
            }
        } else if (command == "read-settings" && at + 1 < argc) {
            auto settings = harvel::model::settings_from_text(read_whole(data / argv[++at]));
            if (!settings) {
                std::cerr << settings.error().what << "\n";
                return 2;
            }
            std::cout << to_json(secrets_of(*settings)).dump() << std::endl;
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
