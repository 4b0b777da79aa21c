// The system bundle read once per version of the file and shared, the hashed
// folders searched while chains are built, and each client's own store.

#include "engine/tls/trust_store.h"

#include <dirent.h>
#include <sys/stat.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>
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

// The bundle file OpenSSL would load, as it reads it.
std::string default_root_file() {
    const char* from_env = std::getenv(X509_get_default_cert_file_env());
    return from_env != nullptr ? from_env : X509_get_default_cert_file();
}

// Which version of the bundle file is cached: a file replaced or edited
// since is loaded again.
struct BundleVersion {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const BundleVersion& other) const {
        return path == other.path && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

BundleVersion version_of(std::string path) {
    BundleVersion version{.path = std::move(path)};
    struct stat facts {};
    if (::stat(version.path.c_str(), &facts) == 0) {
        version.device = facts.st_dev;
        version.inode = facts.st_ino;
        version.size = facts.st_size;
        version.modified = facts.st_mtim;
    }
    return version;
}

// Reads the certificates of a PEM bundle one by one; X509_STORE_load_file
// would try every key decoder on each entry, which takes ten times as long.
// A missing or unreadable bundle holds no root.
std::vector<X509Ptr> load_bundle(const std::string& path) {
    std::vector<X509Ptr> roots;
    const std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(path.c_str(), "r"), &BIO_free);
    if (!file) {
        ERR_clear_error();
        return roots;
    }
    while (X509* root = PEM_read_bio_X509_AUX(file.get(), nullptr, nullptr, nullptr))
        roots.emplace_back(root);
    ERR_clear_error();
    return roots;
}

// Parsing the bundle takes tens of milliseconds and every client needs it:
// it is parsed once per version of the file and its roots are shared.
struct BundleCache {
    std::mutex mutex;
    std::optional<BundleVersion> version;
    std::vector<X509Ptr> roots;
};

void add_bundle_roots(X509_STORE* store) {
    // Never freed: OpenSSL may be gone before static destructors run.
    static BundleCache* const cache = new BundleCache;

    BundleVersion version = version_of(default_root_file());
    std::lock_guard lock(cache->mutex);
    if (cache->version != version) {
        cache->roots = load_bundle(version.path);
        cache->version = std::move(version);
    }
    for (const X509Ptr& root : cache->roots) (void)X509_STORE_add_cert(store, root.get());
    ERR_clear_error();
}

// What X509_STORE_set_default_paths sets up, with the bundle from the
// cache: the bundle's roots, and the folders and store searched by subject
// while a chain is built.
void add_default_roots(X509_STORE* store) {
    add_bundle_roots(store);
    if (X509_LOOKUP* folders = X509_STORE_add_lookup(store, X509_LOOKUP_hash_dir()))
        (void)X509_LOOKUP_add_dir(folders, nullptr, X509_FILETYPE_DEFAULT);
    if (X509_LOOKUP* uri = X509_STORE_add_lookup(store, X509_LOOKUP_store()))
        (void)X509_LOOKUP_add_store(uri, nullptr);
    ERR_clear_error();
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

std::expected<std::shared_ptr<X509_STORE>, TlsError> trust_store(
    std::span<const DerCertificate> extra_roots) {
    auto roots = parse_extra_roots(extra_roots);
    if (!roots) return std::unexpected(std::move(roots.error()));

    std::shared_ptr<X509_STORE> store(X509_STORE_new(), OpenSslFree{});
    if (!store) return std::unexpected(openssl_error("cannot make a certificate store"));
    // A missing bundle is no error to OpenSSL: it is found by counting.
    add_default_roots(store.get());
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
