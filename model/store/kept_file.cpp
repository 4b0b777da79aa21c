// Reads go through pread, never a mapping: a file cut short behind our back
// makes a short read, where a mapping would end the process.

#include "model/store/kept_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "i18n/tr.h"

namespace harvel::model::store {

namespace {

// Set by a failing read and seen only on the thread that made it, so the question must be asked on
// that same thread.
thread_local bool kept_file_found_changed = false;

class KeptFileErrors final : public std::error_category {
public:
    const char* name() const noexcept override { return "kept list file"; }
    std::string message(int) const override {
        return i18n::tr("the list file was changed by another program since Harvel wrote it; every row is written "
                        "again");
    }
};

}  // namespace

std::shared_ptr<const KeptFile> KeptFile::open(const std::filesystem::path& path) {
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) return nullptr;
    return std::make_shared<const KeptFile>(handle);
}

// Opens first and compares afterwards, through the descriptor later reads use: a file swapped in
// at the path in between cannot pass for the one checked. On a mismatch the dropped pointer closes
// the descriptor.
std::shared_ptr<const KeptFile> KeptFile::open(const std::filesystem::path& path,
                                               const detail::FileIdentity& identity) {
    auto file = open(path);
    if (!file) return nullptr;
    struct stat info {};
    if (::fstat(file->handle_, &info) != 0) return nullptr;
    const detail::FileIdentity opened{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    return opened == identity ? file : nullptr;
}

KeptFile::~KeptFile() { ::close(handle_); }

// Appends the row to `out`. With 10 bytes there and a row of 5, the bytes land at 10 to 14; on
// failure `out` is cut back to 10, so the caller keeps what it had.
bool KeptFile::read(const RowPlace& place, std::string& out) const {
    if (changed()) return false;
    const std::size_t start = out.size();
    out.resize(start + place.length);
    std::size_t done = 0;
    while (done < place.length) {
        const ssize_t got = ::pread(handle_, out.data() + start + done, place.length - done,
                                    static_cast<off_t>(place.offset + done));
        if (got < 0 && errno == EINTR) continue;
        // End of file or a real error leaves `done` short, which counts as a change below.
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    // The length alone would miss bytes overwritten in place, so the digest noted for the row must
    // match too.
    if (done == place.length && bytes_digest({out.data() + start, place.length}) == place.bytes) return true;
    out.resize(start);
    changed_.store(true, std::memory_order_release);
    kept_file_found_changed = true;
    return false;
}

bool found_kept_file_changed() { return kept_file_found_changed; }
// The flag stays set until this is called, so clear it before work whose outcome is to be asked
// about.
void forget_kept_file_changed() { kept_file_found_changed = false; }

std::error_code kept_file_changed() {
    // One static object, because error categories are compared by address. The value 1 is not
    // zero, so the code tests as an error.
    static const KeptFileErrors errors;
    return {1, errors};
}

}  // namespace harvel::model::store
