// The list saved again when the keychain took a secret: a login stored in
// its protected form at the first save is stored as a keychain reference
// by the save that the keychain's write asks for, with no other change.

#include <gtest/gtest.h>

#include <thread>

#include "app/tests/app_rig.h"
#include "platform/keychain/keychain.h"
#include "platform/tests/fake_keychain.h"
#include "platform/tests/scoped_environment.h"
#include "testing/temp_folder.h"

namespace harvel::app {
namespace {

using namespace std::chrono_literals;

class KeychainSavesTest : public test::AppRig {
protected:
    KeychainSavesTest() {
        environment_.set("XDG_CONFIG_HOME", config_.path().string());
        platform::keychain::replace_store(store);
    }
    ~KeychainSavesTest() override { platform::keychain::replace_store(nullptr); }

    // Ticks a second apart until the list file holds `text`.
    bool saved_with(App& app, test::ManualClock& clock, std::string_view text) {
        const auto give_up = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < give_up) {
            clock.advance(2s);
            app.run_command();
            std::this_thread::sleep_for(20ms);
            if (harvel::testing::read_file(folder.path() / "downloads.json").find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    platform::test::FakeKeychain::Shared keychain;
    std::shared_ptr<platform::secrets::KeychainStore> store = platform::secrets::KeychainStore::create(
        "Harvel", "1a2b3c4d", true, false, std::make_unique<platform::test::FakeKeychain>(keychain));

private:
    harvel::testing::TempFolder config_;
    platform::test::ScopedEnvironment environment_;
};

TEST_F(KeychainSavesTest, ASecretTheKeychainTookIsSavedAsItsReference) {
    auto clock = std::make_shared<test::ManualClock>();
    auto app = make_app({}, clock);
    app->settings.site_logins = {{"example.org", "bob", "login-password"}};
    app->list_changed = true;
    ASSERT_TRUE(saved_with(*app, *clock, "dpapi:"));
    EXPECT_TRUE(store->busy());  // the write waits for the worker

    store->run_work_pass();
    ASSERT_EQ(keychain.writes, 1);
    EXPECT_TRUE(saved_with(*app, *clock, "keychain:Harvel/1a2b3c4d/login/"));
}

}  // namespace
}  // namespace harvel::app
