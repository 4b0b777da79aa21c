// Secrets as the list file stores them: each stored form read back, the
// escapes and sealed forms written, the raw-secrets switch, and the names
// and forms one preparation for a save gives. The keychain here is one in
// memory; the keychain scenarios run the same code on real keyrings.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>

#include "i18n/base64.h"
#include "json/record_sink.h"
#include "json/value_replay.h"
#include "model/secrets/raw_secrets.h"
#include "model/secrets/secret_text.h"
#include "model/secrets/settings_for_save.h"
#include "model/secrets/stored_secret.h"
#include "platform/keychain/keychain.h"
#include "platform/keychain/keychain_names.h"
#include "platform/tests/fake_keychain.h"
#include "platform/tests/scoped_environment.h"
#include "testing/temp_folder.h"

namespace harvel::model::secrets {

// Takes secrets through sealing, escaping, reading and saving against a keychain in memory. The
// rig installs a store for the whole process, so the free functions under test find it without
// being handed it. A save hands new secrets to the store, a work pass writes them to the keychain,
// and only a save after that pass can put a reference in the file. The small record here exists to
// show that the JSON reader resolves a hooked field while reading it.
struct Proxy {
    std::string proxy_pass;
    bool operator==(const Proxy&) const = default;
};

}  // namespace harvel::model::secrets

// The hook ties the field to read_secret_text, so both ways of reading the record go through it.
// The specialization stands outside the secrets namespace because C++ allows it only in a
// namespace that encloses the template, and it must come before the first read of the record.
template <>
struct harvel::json::RecordFields<harvel::model::secrets::Proxy> {
    static constexpr std::string_view name = "Proxy";
    static constexpr std::tuple fields{
        hooked_field<&harvel::model::secrets::Proxy::proxy_pass, harvel::model::secrets::read_secret_text>(
            "proxy_pass")};
};

namespace harvel::model::secrets {

namespace {

using platform::test::FakeKeychain;
using platform::test::ScopedEnvironment;

// The process's keychain store on a keychain in memory, and a
// configuration folder of the test's own for the sealing key.
class SecretsRig {
public:
    // The configuration folder is set before the store is made or anything is sealed, so the key
    // belongs to this rig. Passing false puts a key file in place beforehand with mode 0644, and
    // protect_secret then gives no sealed form. The mode is set with chmod because that isn't
    // narrowed by the umask.
    explicit SecretsRig(bool sealing_works = true) {
        environment_.set("XDG_CONFIG_HOME", config_.path().string());
        if (!sealing_works) {
            const auto key = config_.path() / "harvel" / "secret.key";
            std::filesystem::create_directories(key.parent_path());
            harvel::testing::write_file(key, std::string(32, 'k'));
            ::chmod(key.c_str(), 0644);
        }
        store_ = platform::secrets::KeychainStore::create("Harvel", "1a2b3c4d", true, false,
                                                          std::make_unique<FakeKeychain>(keychain));
        platform::keychain::replace_store(store_);
    }
    // The body runs before the members are destroyed, so the process gives up the store while the
    // keychain it works on still exists.
    ~SecretsRig() { platform::keychain::replace_store(nullptr); }

    platform::secrets::KeychainStore& store() { return *store_; }

    // Shared with the fake inside the store: entries a test adds are found by lookups, and the
    // store's writes show up here. It is declared first and so destroyed last, after store_.
    FakeKeychain::Shared keychain;

private:
    harvel::testing::TempFolder config_;
    ScopedEnvironment environment_;
    std::shared_ptr<platform::secrets::KeychainStore> store_;
};

TEST(StoredSecrets, EachStoredFormReadsAsItsPlainText) {
    SecretsRig rig;
    rig.keychain.entries[{"Harvel", "1a2b3c4d/proxy"}] = {"", "from the keychain"};
    struct Case {
        std::string stored;
        std::string plain;
    };
    // Prefixes match by exact case, so "Keychain:" is an ordinary password. "plain:" is taken off
    // only before "keychain:" or "plain:", and just once: "plain:plain:more" gives "plain:more",
    // while "plain:other" stays whole. A missing entry or an unreadable sealed text gives an empty
    // secret, not the stored text.
    const Case cases[] = {
        {"", ""},
        {"literal", "literal"},
        {"keychain:Harvel/1a2b3c4d/proxy", "from the keychain"},
        {"keychain:Harvel/1a2b3c4d/missing", ""},
        {"Keychain:Harvel/1a2b3c4d/proxy", "Keychain:Harvel/1a2b3c4d/proxy"},
        {"plain:keychain:x", "keychain:x"},
        {"plain:plain:more", "plain:more"},
        {"plain:other", "plain:other"},
        {"plain:dpapi:x", "plain:dpapi:x"},
        {"dpapi:", ""},
        {"dpapi:not base64!", ""},
        {"dpapi:QUJD", ""},  // canonical Base64, but no blob of ours
        {"dpapi:QUI=x", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(resolve_secret(c.stored), c.plain) << c.stored;
}

TEST(StoredSecrets, ProtectedFormsReadBackWhetherSealingWorksOrNot) {
    for (const bool sealing : {true, false}) {
        SecretsRig rig(sealing);
        // The samples include texts that look like stored forms, since those would be misread if
        // written bare. "dpapi-like" has no colon, so it is no sealed form.
        for (const std::string secret : {"pw", "keychain:x", "plain:keychain:x", "plain:other", "dpapi-like"}) {
            const std::string stored = protect_secret(secret);
            EXPECT_EQ(stored.starts_with("dpapi:"), sealing) << secret;
            EXPECT_EQ(resolve_secret(stored), secret) << secret << " as " << stored;
        }
        EXPECT_EQ(protect_secret(""), "");
    }
    SecretsRig failing(false);
    // Without sealing, an escape is added only where the bare text would read back as something
    // else. "keychain:x" would be looked up and "plain:keychain:x" would lose its prefix, but
    // "plain:other" already reads as itself.
    EXPECT_EQ(protect_secret("keychain:x"), "plain:keychain:x");
    EXPECT_EQ(protect_secret("plain:keychain:x"), "plain:plain:keychain:x");
    EXPECT_EQ(protect_secret("plain:other"), "plain:other");
}

TEST(StoredSecrets, ASealedFormOfAnotherKeyReadsAsEmpty) {
    std::string sealed;
    {
        SecretsRig first;
        sealed = protect_secret("pw");
        EXPECT_EQ(resolve_secret(sealed), "pw");
    }
    SecretsRig second;  // another configuration folder, so another key
    // Sealing something first makes sure this folder has a key, so the empty result below comes
    // from a different key and not from a missing one.
    protect_secret("makes this folder's key");
    EXPECT_EQ(resolve_secret(sealed), "");
}

TEST(StoredSecrets, SecretFieldsOfARecordAreResolvedAsTheyAreRead) {
    SecretsRig rig;
    rig.keychain.entries[{"Harvel", "1a2b3c4d/proxy"}] = {"", "pw"};
    const std::string text = R"({"proxy_pass":"keychain:Harvel/1a2b3c4d/proxy"})";
    EXPECT_EQ(json::read_record<Proxy>(text), Proxy{"pw"});
    EXPECT_EQ(json::read_record_value<Proxy>(nlohmann::ordered_json::parse(text)), Proxy{"pw"});
    // A sealed text that can't be opened empties the field but keeps the record, whereas a null
    // makes the whole read fail.
    EXPECT_EQ(json::read_record<Proxy>(R"({"proxy_pass":"dpapi:!"})"), Proxy{""});
    EXPECT_FALSE(json::read_record<Proxy>(R"({"proxy_pass":null})"));
    // Lasts to the end of the test, so the same JSON now gives the reference itself.
    const RawSecrets raw;
    EXPECT_EQ(json::read_record<Proxy>(text), Proxy{"keychain:Harvel/1a2b3c4d/proxy"});
}

TEST(RawSecrets, ReadsStoredTextsAsTheyStandAndEndsOnEveryWayOut) {
    SecretsRig rig;
    const std::string reference = "keychain:Harvel/1a2b3c4d/proxy";
    EXPECT_FALSE(raw_secrets());
    try {
        const RawSecrets raw;
        EXPECT_EQ(resolve_secret(reference), reference);
        EXPECT_EQ(resolve_secret("plain:plain:x"), "plain:plain:x");
        // In raw mode the keychain isn't even asked, which a comparison of the texts alone
        // wouldn't show.
        EXPECT_EQ(rig.keychain.reads, 0);
        throw std::runtime_error("the operation fails");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(raw_secrets());
    {
        // The end of the inner object must not switch raw mode off while the outer one still
        // lives.
        const RawSecrets outer;
        { const RawSecrets inner; }
        EXPECT_TRUE(raw_secrets());
    }
    EXPECT_FALSE(raw_secrets());
}

TEST(SettingsForSave, NamesTakenTwiceGetSuffixes) {
    EXPECT_EQ(login_hash("a", "b"), platform::secrets::fnv1a64("a\nb"));
    SecretsRig rig;
    SettingsSecrets settings;
    // All three accounts carry the number 5, so their entries become debrid/5, debrid/5-2 and
    // debrid/5-3 in list order. The labels still differ, as they follow the second number and the
    // user.
    settings.debrid_accounts = {{5, 0, "u", "s1"}, {5, 1, "v", "s2"}, {5, 4, "w", "s3"}};
    settings.site_logins = {{"a", "b", "p1"}, {"a", "b", "p2"}};
    settings_for_save(settings);
    rig.store().run_work_pass();
    const std::string login = "1a2b3c4d/" + login_entry_name("a", "b");
    std::map<std::string, FakeKeychain::Entry> written;
    for (const auto& [key, entry] : rig.keychain.entries) written[key.second] = entry;
    // Three accounts and two logins: a clash of names would overwrite an entry and leave fewer
    // than five.
    ASSERT_EQ(written.size(), 5u);
    EXPECT_EQ(written.at("1a2b3c4d/debrid/5").label, "Harvel: Real-Debrid (u)");
    EXPECT_EQ(written.at("1a2b3c4d/debrid/5-2").label, "Harvel: AllDebrid (v)");
    EXPECT_EQ(written.at("1a2b3c4d/debrid/5-3").label, "Harvel: Mega-Debrid (w)");
    EXPECT_EQ(written.at(login).label, "Harvel: a (b)");
    EXPECT_EQ(written.at(login + "-2").secret, "p2");
}

// Until the keychain holds a new secret the file gets its sealed form. Where
// it can't be sealed, the save is refused rather than written without the
// secret, whether or not a keychain's write is on its way.
TEST(SettingsForSave, TheFileGetsAReferenceASealedFormOrWaitsForTheKeychain) {
    for (const bool sealing : {true, false}) {
        SecretsRig rig(sealing);
        SettingsSecrets settings;
        // A typed password that looks like a reference is still a password, so it must be sealed
        // and not passed through as a reference.
        settings.proxy_pass = "keychain:looks like a reference";
        settings.proxy_host = "h";
        settings.proxy_port = "8080";
        // An empty password needs no protection: it stays empty and doesn't cause a refusal.
        settings.site_logins = {{"s", "u", ""}};
        const auto unprobed = settings_for_save(settings);
        if (sealing) {
            ASSERT_TRUE(unprobed.has_value());
            EXPECT_TRUE(unprobed->proxy_pass.starts_with("dpapi:"));
            EXPECT_EQ(unprobed->site_logins[0].password, "");
            EXPECT_EQ(unprobed->proxy_host, "h");
        } else {
            ASSERT_FALSE(unprobed.has_value());
            EXPECT_TRUE(unprobed.error().starts_with("the password of proxy server h:8080 can't be kept safely: "))
                << unprobed.error();
        }

        rig.store().run_work_pass();
        // The keychain now holds the earlier password under the same name. A reference written at
        // this point would bring back the old one, so the changed password is sealed or the save
        // refused again.
        settings.proxy_pass = "a changed password";
        const auto awaited = settings_for_save(settings);
        if (sealing) {
            ASSERT_TRUE(awaited.has_value());
            EXPECT_TRUE(awaited->proxy_pass.starts_with("dpapi:"));
        } else {
            ASSERT_FALSE(awaited.has_value());
            EXPECT_TRUE(awaited.error().starts_with("the password of proxy server h:8080 can't be kept safely: "))
                << awaited.error();
        }
        // Even a refused save has handed its secret to the store: this pass writes the changed
        // password in both rounds.
        rig.store().run_work_pass();
        EXPECT_EQ(rig.keychain.entries.at({"Harvel", "1a2b3c4d/proxy"}).label, "Harvel: proxy server h:8080");
        EXPECT_EQ(rig.keychain.entries.at({"Harvel", "1a2b3c4d/proxy"}).secret, "a changed password");
        const auto later = settings_for_save(settings);
        // Once the keychain holds this very secret, the save succeeds whether or not sealing
        // works.
        ASSERT_TRUE(later.has_value());
        EXPECT_EQ(later->proxy_pass, "keychain:Harvel/1a2b3c4d/proxy");
    }
}

}  // namespace

}  // namespace harvel::model::secrets
