#pragma once
// The publishers' keys that a checksum list must be signed with, and the
// checks bound to each. The keys are build settings (HARVEL_KEY_YTDLP,
// HARVEL_KEY_GALLERY_DL, HARVEL_KEY_RELEASE name armoured key files that
// the build embeds); a build without a key refuses every list it would
// check. Test keys (QRV_TEST_KEYS) count only while the release addresses
// point at this computer (QRV_TEST_RELEASES on a loopback host), so a test
// key can never approve a list served from elsewhere.

#include <optional>
#include <string>
#include <string_view>

#include "tools/install_error.h"
#include "tools/list_key.h"

namespace harvel::tools {

// The key block the build embedded; empty when it was built without one.
std::string_view builtin_key(ListKey key);

// The test releases' address when QRV_TEST_RELEASES names a loopback host;
// read once.
const std::optional<std::string>& test_release_address();

// The test key folder's file for `key` ("ytdlp.asc", "gallery-dl.asc",
// "release.asc") when `test_keys` is given and the releases are local.
std::optional<std::string> test_key(ListKey key, const char* test_keys, const std::optional<std::string>& releases);

// The key that checks `key`'s lists in this process: the test key when it
// counts (read once), else the built-in one.
std::string_view list_key(ListKey key);

// NoKey when this process has no key for `key`'s lists: checked before
// anything is fetched, so a build without one says so rather than blaming
// the publisher.
std::optional<InstallError> missing_key(ListKey key);

bool verify_ytdlp_signature(std::string_view list, std::string_view signature);
bool verify_gallery_dl_signature(std::string_view list, std::string_view signature);
bool verify_update_signature(std::string_view list, std::string_view signature);

}  // namespace harvel::tools
