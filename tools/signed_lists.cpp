/*
 * Chooses the key for each kind of signed list and checks detached signatures against it. The two
 * environment variables are read on first use and the results kept in function-local statics, so
 * later changes to them have no effect in the process. The three public verify functions go
 * through verify_with, which asks list_key for the key, and missing_key asks the same function, so
 * both see the same choice.
 */
#include "tools/signed_lists.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/net/adapter_rules.h"
#include "engine/url.h"
#include "tools/openpgp/verify.h"

namespace harvel::tools {
namespace {

std::string_view test_key_file(ListKey key) {
    switch (key) {
        case ListKey::YtDlp: return "ytdlp.asc";
        case ListKey::GalleryDl: return "gallery-dl.asc";
        case ListKey::Release: return "release.asc";
    }
    return "";
}

bool verify_with(ListKey key, std::string_view list, std::string_view signature) {
    const std::string_view block = list_key(key);
    // Without a key the list is refused before the OpenPGP code is called.
    if (block.empty()) return false;
    return openpgp::verify_detached_signature(block, list, signature);
}

}  // namespace

const std::optional<std::string>& test_release_address() {
    static const std::optional<std::string> address = []() -> std::optional<std::string> {
        const char* given = std::getenv("QRV_TEST_RELEASES");
        if (given == nullptr) return std::nullopt;
        auto url = engine::Url::parse(given);
        // The variable counts only if its host is a loopback one; otherwise the result is the same
        // as if it were unset, and the test keys are off too.
        if (!url || !engine::is_loopback_host(url->host())) return std::nullopt;
        return std::string(given);
    }();
    return address;
}

std::optional<std::string> test_key(ListKey key, const char* test_keys, const std::optional<std::string>& releases) {
    if (test_keys == nullptr || *test_keys == '\0' || !releases) return std::nullopt;
    std::ifstream in(std::filesystem::path(test_keys) / test_key_file(key), std::ios::binary);
    if (!in) return std::nullopt;
    // Read in binary so that no line ending is changed. An empty file gives an empty string, not
    // none: list_key then returns that empty key instead of the built-in one, and missing_key
    // reports it. A file that cannot be opened gives none.
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string_view list_key(ListKey key) {
    // The entries must stand in the order of ListKey's values, since the lookup below uses the
    // value as an index. The array is static, so a returned view of a test key stays valid.
    static const std::array<std::optional<std::string>, 3> tests = [] {
        const char* folder = std::getenv("QRV_TEST_KEYS");
        return std::array<std::optional<std::string>, 3>{
            test_key(ListKey::YtDlp, folder, test_release_address()),
            test_key(ListKey::GalleryDl, folder, test_release_address()),
            test_key(ListKey::Release, folder, test_release_address())};
    }();
    if (const auto& test = tests[static_cast<std::size_t>(key)]) return *test;
    return builtin_key(key);
}

std::optional<InstallError> missing_key(ListKey key) {
    if (!list_key(key).empty()) return std::nullopt;
    return InstallError{InstallError::NoKey{key}};
}

bool verify_ytdlp_signature(std::string_view list, std::string_view signature) {
    return verify_with(ListKey::YtDlp, list, signature);
}

bool verify_gallery_dl_signature(std::string_view list, std::string_view signature) {
    return verify_with(ListKey::GalleryDl, list, signature);
}

bool verify_update_signature(std::string_view list, std::string_view signature) {
    return verify_with(ListKey::Release, list, signature);
}

}  // namespace harvel::tools
