// The credential store's bookkeeping over a keychain in memory: how
// references are named and read, which stored form each save gets, and
// what the worker's passes write and remove. The store on a real keyring
// is proven by the model's keyring scenarios.

#include <gtest/gtest.h>

#include <memory>

#include "platform/keychain/keychain_names.h"
#include "platform/keychain/keychain_store.h"
#include "platform/tests/fake_keychain.h"

namespace harvel::platform::secrets {

namespace {

using test::FakeKeychain;

constexpr std::string_view folder = "1a2b3c4d";

// The order of the members matters: the fake backend inside the store refers to `keychain`, which
// therefore has to be built before the store and destroyed after it.
struct StoreRig {
    FakeKeychain::Shared keychain;
    std::shared_ptr<KeychainStore> store;

    explicit StoreRig(bool enabled = true)
        : store(KeychainStore::create("Harvel", std::string(folder), enabled, false,
                                      std::make_unique<FakeKeychain>(keychain))) {}

    // Plays a whole save of one secret. The result is the reference to write in the file, or
    // nothing when the secret stays in its protected form. `labels` counts how often the store
    // asked for a label, which shows whether it queued a write.
    std::optional<std::string> save_one(std::string_view name, std::string_view secret, int* labels = nullptr) {
        SavePass pass(store);
        auto stored = pass.store_secret(name, [&] {
            if (labels) ++*labels;
            return std::string("label of ") + std::string(name);
        }, secret);
        pass.note_saved_names();
        return stored;
    }

    // Goes straight into the map, past the backend, so no call is counted and the store knows
    // nothing of the entry until it reads it.
    void plant(std::string_view name, std::string_view secret) {
        keychain.entries[{"Harvel", std::string(folder) + "/" + std::string(name)}] = {"planted", std::string(secret)};
    }
};

// For "proxy" this gives keychain:Harvel/1a2b3c4d/proxy.
std::string reference_of(std::string_view name) {
    return "keychain:Harvel/" + std::string(folder) + "/" + std::string(name);
}

TEST(KeychainNames, ReferencesServicesAndFolderIds) {
    // The service ends at the first slash, and the account after it needs a folder id and a name.
    // So "keychain:Harvel/proxy" is refused for its missing part, an empty service is refused too,
    // and the prefix has to match in case. Further slashes belong to the name, as in login/00ff.
    EXPECT_EQ(parse_reference("keychain:Harvel/1a2b3c4d/login/00ff"),
              (KeychainKey{"Harvel", "1a2b3c4d/login/00ff"}));
    EXPECT_EQ(parse_reference("keychain:Other/x/proxy"), (KeychainKey{"Other", "x/proxy"}));
    for (const char* refused : {"keychain:Harvel/proxy", "keychain:/1a2b3c4d/proxy", "keychain:", "Keychain:H/a/b"}) {
        EXPECT_FALSE(parse_reference(refused)) << refused;
    }
    EXPECT_EQ(KeychainKey("Harvel", "1a2b3c4d/login/00ff").name(), "login/00ff");

    // Only a name that starts with exactly QRV-test- can replace the usual service. One with a
    // slash falls back to Harvel, since it would move the point where a reference is split.
    EXPECT_EQ(service_name_from(nullptr), "Harvel");
    EXPECT_EQ(service_name_from("QRV-test-abc"), "QRV-test-abc");
    EXPECT_EQ(service_name_from("QRV-test-a/b"), "Harvel");
    EXPECT_EQ(service_name_from("qrv-test-abc"), "Harvel");
    EXPECT_EQ(service_name_from("QRV-test-\xff"), "Harvel");

    EXPECT_EQ(folder_id(""), "4fd0bfc1");  // no data folder
    // The id begins every account, so folders whose paths differ only in case keep separate
    // entries.
    EXPECT_NE(folder_id("/home/a/Data"), folder_id("/home/a/data"));
}

TEST(KeychainStoreReads, RemembersWhatItReadAndWhatFailed) {
    StoreRig rig;
    rig.plant("proxy", "s3cret");
    EXPECT_EQ(rig.store->read_reference(reference_of("proxy")), "s3cret");
    // Known to the store now: the save writes the reference straight away.
    EXPECT_EQ(rig.save_one("proxy", "s3cret"), reference_of("proxy"));
    EXPECT_FALSE(rig.store->busy());

    // Nothing is stored under this name. The caller gets an empty secret, and the mark as
    // unreadable lets the next save tell it from a secret that was really emptied.
    EXPECT_EQ(rig.store->read_reference(reference_of("login/00ff")), "");
    EXPECT_TRUE(rig.store->is_unreadable("login/00ff"));
    // The empty secret it left keeps its reference in the file.
    EXPECT_EQ(rig.save_one("login/00ff", ""), reference_of("login/00ff"));

    // A reference that doesn't parse is not remembered: the next save
    // stores no secret.
    EXPECT_EQ(rig.store->read_reference("keychain:Harvel/bare"), "");
    EXPECT_FALSE(rig.store->is_unreadable("bare"));
    EXPECT_EQ(rig.save_one("bare", ""), std::nullopt);
}

TEST(KeychainStoreReads, KnowsTheEntriesItReadWroteOrFailedToRead) {
    StoreRig rig;
    rig.plant("debrid/1", "read");
    rig.store->read_reference(reference_of("debrid/1"));
    // Fails just the second read, so debrid/2 is known only by its failure. debrid/3 is known only
    // by its queued write, as no work pass runs here.
    rig.keychain.read_error = KeychainError::locked();
    rig.store->read_reference(reference_of("debrid/2"));
    rig.keychain.read_error.reset();
    rig.save_one("debrid/3", "queued");
    for (const char* known : {"debrid/1", "debrid/2", "debrid/3"}) EXPECT_TRUE(rig.store->has_entry(known)) << known;
    // Names match whole and without the folder id; a bare prefix or a full account is no entry.
    for (const char* unknown : {"debrid/4", "debrid/", "1a2b3c4d/debrid/1"})
        EXPECT_FALSE(rig.store->has_entry(unknown)) << unknown;
}

TEST(KeychainStoreReads, NoKeychainBeforeTheProbeStopsFurtherReads) {
    StoreRig rig;
    rig.keychain.read_error = KeychainError::no_keychain();
    EXPECT_EQ(rig.store->read_reference(reference_of("a")), "");
    EXPECT_EQ(rig.store->read_reference(reference_of("b")), "");
    // The second reference was answered without asking the keychain again.
    EXPECT_EQ(rig.keychain.reads, 1);
    EXPECT_EQ(rig.store->state(), KeychainState::NoKeychain);
    EXPECT_EQ(StoreRig(false).store->state(), KeychainState::NotUsed);
}

TEST(KeychainStoreSaves, TwoSavesWithAPassBetweenEndInAReference) {
    StoreRig rig;
    int labels = 0;
    // Nothing is confirmed in the keychain yet, so the first save gets no reference and queues the
    // write. The work pass then stores the secret, and only the next save may name it. A reference
    // given out earlier could point at an entry that never came to be.
    EXPECT_EQ(rig.save_one("login/00ff", "pw", &labels), std::nullopt);
    EXPECT_EQ(labels, 1);
    EXPECT_TRUE(rig.store->busy());
    rig.store->run_work_pass();
    EXPECT_EQ(rig.store->state(), KeychainState::InKeychain);
    // The generation rises with the write that went through; after the failed writes in the next
    // test it stays at 0.
    EXPECT_EQ(rig.store->generation(), 1u);
    EXPECT_EQ(rig.keychain.entries.at({"Harvel", "1a2b3c4d/login/00ff"}).label, "label of login/00ff");
    EXPECT_EQ(rig.save_one("login/00ff", "pw", &labels), reference_of("login/00ff"));
    EXPECT_EQ(labels, 1);  // no label made when nothing is queued
    // A changed secret is written again under the same entry.
    EXPECT_EQ(rig.save_one("login/00ff", "new", &labels), std::nullopt);
    rig.store->run_work_pass();
    EXPECT_EQ(rig.keychain.entries.size(), 1u);
    EXPECT_EQ(rig.save_one("login/00ff", "new"), reference_of("login/00ff"));
}

TEST(KeychainStoreSaves, FailedAndRefusedWritesKeepTheProtectedForm) {
    struct Case {
        const char* what;
        std::optional<KeychainError> probe_error, write_error;
        bool reads_back_otherwise;
        KeychainState state_after;
    };
    // A locked or absent keychain changes the state, while a refused write leaves it at
    // InKeychain, because the keychain itself answered. In the last row the write succeeds but
    // reading it back gives another secret, which counts as a failure too.
    const Case cases[] = {
        {"no keychain", KeychainError::no_keychain(), std::nullopt, false, KeychainState::NoKeychain},
        {"locked at the probe", KeychainError::locked(), std::nullopt, false, KeychainState::Locked},
        {"locked at the write", std::nullopt, KeychainError::locked(), false, KeychainState::Locked},
        {"refused write", std::nullopt, KeychainError::other("full"), false, KeychainState::InKeychain},
        {"reads back otherwise", std::nullopt, std::nullopt, true, KeychainState::InKeychain},
    };
    for (const Case& c : cases) {
        // A new rig for each row, as the store remembers which secret failed.
        StoreRig rig;
        rig.keychain.probe_error = c.probe_error;
        rig.keychain.write_error = c.write_error;
        rig.keychain.reads_back_otherwise = c.reads_back_otherwise;
        EXPECT_EQ(rig.save_one("proxy", "pw"), std::nullopt) << c.what;
        rig.store->run_work_pass();
        EXPECT_EQ(rig.store->state(), c.state_after) << c.what;
        EXPECT_EQ(rig.store->generation(), 0u) << c.what;
        // The same secret is not queued again in this run; another one is,
        // unless the keychain is known to be locked or absent.
        EXPECT_EQ(rig.save_one("proxy", "pw"), std::nullopt) << c.what;
        EXPECT_FALSE(rig.store->busy()) << c.what;
        rig.save_one("proxy", "other");
        // True for the last two rows only, where the keychain works and just the one secret
        // failed.
        EXPECT_EQ(rig.store->busy(), c.state_after == KeychainState::InKeychain) << c.what;
    }
}

// A store that is not enabled still reads existing references, but its saves give none, even for a
// secret it has just read, and a saved list queues no clean-up.
TEST(KeychainStoreSaves, APortableCopyNeitherWritesNorCleansUp) {
    StoreRig rig(false);
    rig.plant("proxy", "pw");
    EXPECT_EQ(rig.store->read_reference(reference_of("proxy")), "pw");
    EXPECT_EQ(rig.save_one("proxy", "pw"), std::nullopt);
    rig.store->after_list_saved();
    EXPECT_FALSE(rig.store->busy());
}

TEST(KeychainStoreCleanUp, RemovesOnlyThisFoldersEntriesNothingRefersTo) {
    StoreRig rig;
    rig.plant("proxy", "kept");
    rig.plant("login/gone", "old");
    rig.keychain.entries[{"Harvel", "99999999/proxy"}] = {"other folder", "x"};
    rig.keychain.entries[{"Other", "1a2b3c4d/login/gone"}] = {"other service", "x"};
    // Reading makes the entry known, so the save below names it as in use. login/gone is never
    // saved and so has nothing referring to it.
    rig.store->read_reference(reference_of("proxy"));
    rig.save_one("proxy", "kept");
    // Has to follow the save, which noted the names in use; the clean-up is measured against
    // those.
    rig.store->after_list_saved();
    rig.store->run_work_pass();
    // Four entries less login/gone. The other two stay because one belongs to another folder id
    // and one to another service.
    EXPECT_EQ(rig.keychain.entries.size(), 3u);
    EXPECT_FALSE(rig.keychain.entries.contains({"Harvel", "1a2b3c4d/login/gone"}));
    // The same entries in use after a clean-up ask for no other.
    rig.save_one("proxy", "kept");
    rig.store->after_list_saved();
    EXPECT_FALSE(rig.store->busy());
}

TEST(KeychainStoreCleanUp, AListingFailureIsNotRetriedUntilTheEntriesChange) {
    StoreRig rig;
    rig.keychain.list_error = KeychainError::other("broken");
    rig.save_one("proxy", "");
    rig.store->after_list_saved();
    rig.store->run_work_pass();
    // The error is still set, and the names in use are the same as before, so this second request
    // must queue nothing. Otherwise a broken listing would be tried again after every save.
    rig.store->after_list_saved();
    EXPECT_FALSE(rig.store->busy());
}

}  // namespace

}  // namespace harvel::platform::secrets
