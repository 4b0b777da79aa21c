// The publishers' keys this build carries: yt-dlp's is the one it
// publishes (its primary key's fingerprint), and a build without a key for
// gallery-dl or Harvel's own releases says so before anything is fetched.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tools/openpgp/keys.h"
#include "tools/signed_lists.h"

namespace harvel::tools {
namespace {

std::string hex_fingerprint(const openpgp::OpenPgpKey& key) {
    std::string text;
    for (const std::uint8_t byte : key.fingerprint) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        text += pair;
    }
    return text;
}

TEST(BuiltinKeys, YtDlpsPublishedKeyIsEmbedded) {
    const auto keys = openpgp::read_key_block(builtin_key(ListKey::YtDlp));
    ASSERT_FALSE(keys.empty()) << "this build carries no key for yt-dlp's lists";
    EXPECT_EQ(hex_fingerprint(keys.front()), "AC0CBBE6848D6A873464AF4E57CF65933B5A7581");
}

TEST(BuiltinKeys, AMissingKeyIsNamedBeforeAnyFetch) {
    // No test keys in this process: the build's own keys decide.
    EXPECT_FALSE(missing_key(ListKey::YtDlp));
    for (const ListKey key : {ListKey::GalleryDl, ListKey::Release}) {
        if (!builtin_key(key).empty()) continue;
        const auto missing = missing_key(key);
        ASSERT_TRUE(missing);
        EXPECT_TRUE(std::holds_alternative<InstallError::NoKey>(missing->what));
        EXPECT_TRUE(missing->text().starts_with("this build of Harvel carries no key to check ")) << missing->text();
    }
}

}  // namespace
}  // namespace harvel::tools
