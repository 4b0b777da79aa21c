#include "engine/tls/trust_store.h"

#include <dirent.h>
#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/tls/missing_roots.h"

namespace harvel::engine {
namespace {

// OpenSSL finds roots in a folder by subject hash: "1a2b3c4d.0".
bool is_hashed_name(std::string_view name) {
    if (name.size() < 10 || name[8] != '.') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i == 8) continue;
        const auto c = static_cast<unsigned char>(name[i]);
        if (i < 8 ? !std::isxdigit(c) : !std::isdigit(c)) return false;
    }
    return true;
}

bool folder_has_hashed_roots(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (is_hashed_name(entry->d_name)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The folders OpenSSL would search, colon-separated as it reads them.
std::string default_root_folders() {
    const char* from_env = std::getenv(X509_get_default_cert_dir_env());
    return from_env != nullptr ? from_env : X509_get_default_cert_dir();
}

bool any_folder_has_roots() {
    const std::string folders = default_root_folders();
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        if (end > start && folder_has_hashed_roots(folders.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

bool has_certificates(X509_STORE* store) {
    return sk_X509_OBJECT_num(X509_STORE_get0_objects(store)) > 0;
}

}  // namespace

std::expected<std::vector<X509Ptr>, TlsError> parse_extra_roots(
    std::span<const DerCertificate> extra_roots) {
    std::vector<X509Ptr> roots;
    for (std::size_t i = 0; i < extra_roots.size(); ++i) {
        const DerCertificate& der = extra_roots[i];
        const unsigned char* cursor = der.data();
        X509Ptr root(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())));
        if (!root || cursor != der.data() + der.size()) {
            ERR_clear_error();
            return std::unexpected(TlsError{"extra root certificate " + std::to_string(i + 1) +
                                            " is not a DER-encoded X.509 certificate"});
        }
        roots.push_back(std::move(root));
    }
    return roots;
}

bool system_has_roots() {
    const X509StorePtr store(X509_STORE_new());
    if (!store) return false;
    // Loads the bundle file at once; folders are only searched while a
    // chain is built, so they are looked at apart.
    X509_STORE_set_default_paths(store.get());
    ERR_clear_error();
    return has_certificates(store.get()) || any_folder_has_roots();
}

std::expected<std::shared_ptr<X509_STORE>, TlsError> trust_store(
    std::span<const DerCertificate> extra_roots) {
    auto roots = parse_extra_roots(extra_roots);
    if (!roots) return std::unexpected(std::move(roots.error()));

    std::shared_ptr<X509_STORE> store(X509_STORE_new(), OpenSslFree{});
    if (!store) return std::unexpected(openssl_error("cannot make a certificate store"));
    // A missing bundle is no error to OpenSSL: it is found by counting.
    X509_STORE_set_default_paths(store.get());
    ERR_clear_error();
    if (roots->empty() && !has_certificates(store.get()) && !any_folder_has_roots()) {
        return std::unexpected(TlsError{std::string(missing_roots_text)});
    }
    for (const X509Ptr& root : *roots) {
        if (X509_STORE_add_cert(store.get(), root.get()) != 1) {
            return std::unexpected(openssl_error("cannot trust an extra root certificate"));
        }
    }
    return store;
}

}  // namespace harvel::engine
