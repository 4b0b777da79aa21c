// Secrets sealed under the user's key file: the key is made once and used
// only from a file of this user that nobody else can read, and a blob
// sealed under another key or changed reads as nothing. The same blobs
// opened by python's own AES-GCM are in the model's keyring scenarios.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <future>

#include "platform/keychain/sealed_secret.h"
#include "testing/temp_folder.h"

namespace harvel::platform::secrets {

namespace {

using harvel::testing::TempFolder;

TEST(SecretKeyFile, IsMadeOnceAndSharedByRacingMakers) {
    TempFolder temp;
    const SecretKeyFile file(temp.path() / "config" / "harvel" / "secret.key");
    EXPECT_FALSE(file.load());
    auto first = std::async(std::launch::async, [&] { return file.load_or_create(); });
    auto second = std::async(std::launch::async, [&] { return file.load_or_create(); });
    const auto a = first.get();
    const auto b = second.get();
    ASSERT_TRUE(a && b) << (a ? std::string() : a.error()) << " / " << (b ? std::string() : b.error());
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(*file.load(), *a);
    struct stat facts {};
    ASSERT_EQ(::stat(file.path().c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file.path().parent_path().c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0700u);
    // Nothing but the key is left in its folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.path().parent_path()), {}), 1);
}

TEST(SecretKeyFile, RefusesAKeyOthersCouldHaveWrittenOrCanRead) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        const char* says;
    };
    const std::string key(secret_key_size, 'k');
    const Case cases[] = {
        {"open to others", [&](const auto& p) { harvel::testing::write_file(p, key); ::chmod(p.c_str(), 0644); },
         "is open to other users"},
        {"short", [&](const auto& p) { harvel::testing::write_file(p, "short"); ::chmod(p.c_str(), 0600); },
         "does not hold a key"},
        {"a link", [&](const auto& p) {
             harvel::testing::write_file(p.string() + ".real", key);
             ::chmod((p.string() + ".real").c_str(), 0600);
             std::filesystem::create_symlink(p.string() + ".real", p);
         }, "is a symbolic link"},
        {"a pipe", [&](const auto& p) { ::mkfifo(p.c_str(), 0600); }, "is not a plain file"},
        {"another user's", [&](const auto& p) {
             harvel::testing::write_file(p, key);
             ::chmod(p.c_str(), 0600);
             if (::chown(p.c_str(), 65534, 65534) != 0) std::filesystem::remove(p);
         }, "belongs to another user"},
    };
    for (const Case& c : cases) {
        if (std::string(c.what) == "another user's" && ::geteuid() != 0) continue;  // only root hands files over
        TempFolder temp;
        const SecretKeyFile file(temp.path() / "secret.key");
        c.make(file.path());
        const auto loaded = file.load_or_create();
        ASSERT_FALSE(loaded) << c.what;
        EXPECT_NE(loaded.error().find(c.says), std::string::npos) << c.what << ": " << loaded.error();
    }
}

TEST(SealedSecret, OpensOnlyUnderItsKeyAndUnchanged) {
    SecretKey key{};
    key.fill(7);
    SecretKey other = key;
    other[0] = 8;
    const auto blob = seal_secret("pässword", key);
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->size(), 1 + sealed_nonce_size + std::string("pässword").size() + sealed_tag_size);
    EXPECT_EQ(open_sealed(*blob, key), "pässword");
    EXPECT_NE(*seal_secret("pässword", key), *blob);  // a fresh nonce each time
    EXPECT_EQ(open_sealed(*blob, other), std::nullopt);
    for (std::size_t at : {std::size_t{0}, std::size_t{5}, blob->size() - 1}) {
        std::string changed = *blob;
        changed[at] = static_cast<char>(changed[at] ^ 1);
        EXPECT_EQ(open_sealed(changed, key), std::nullopt) << at;
    }
    EXPECT_EQ(open_sealed(blob->substr(0, 20), key), std::nullopt);
    EXPECT_EQ(open_sealed(*seal_secret("\xff", key), key), std::nullopt);  // not UTF-8
}

}  // namespace

}  // namespace harvel::platform::secrets
