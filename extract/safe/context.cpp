/*
 * Writes archive entries below a staging folder and holds the whole archive to its entry, depth
 * and byte limits. An entry is counted first, then its name is checked, its folders are opened one
 * from the other by descriptor, and its data is copied into a newly created file. A file entry
 * refused for its name or for a link is recorded and its data still read to the end under the same
 * limits, so the reader can go on. Totals, name numbers and the buffer are shared between calls,
 * so one context serves one extraction, one entry at a time.
 */
#include "extract/safe/context.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "extract/safe/beneath.h"
#include "extract/safe/entry_path.h"
#include "logging/logger.h"

namespace harvel::extract {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t copy_buffer_bytes = 262144;
constexpr std::size_t drain_buffer_bytes = 65536;
// Slack over a declared size: some writers round sizes or append a little
// padding, and a real bomb overshoots by far more.
constexpr std::uint64_t declared_size_slack = 1048576;

// The umask still takes bits away: with 022 these become 0644 and 0755. Of an entry's own mode
// only the owner's execute bit is used, so set-user-ID and the like never reach the disk.
constexpr mode_t file_mode = 0666;
constexpr mode_t program_mode = 0777;
constexpr std::uint32_t owner_execute = 0100;

// Stops at the largest value instead of wrapping round. A wrapped sum would be small and would
// pass the limit it is compared with.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::unexpected<ExtractError> io_failure(int error_number) { return std::unexpected(ExtractError::io(error_number)); }

// Every folder of `folders`, from the root down, made where missing and
// opened beneath the one before.
std::expected<OwnedFd, int> walk_folders(int root, const fs::path& folders) {
    // Opening "." yields a separate descriptor for the root, which the result can own and close
    // while root_fd_ stays open. An empty path, as for a file at the top level, returns this one.
    auto current = open_beneath(root, ".", O_RDONLY | O_DIRECTORY);
    for (const auto& component : folders) {
        if (!current) break;
        // The next folder is opened before the assignment replaces the descriptor it was opened
        // from. On a failure the loop stops, and folders already made stay.
        current = enter_folder(current->get(), component.c_str());
    }
    return current;
}

// Creates `name` in `folder` exclusively, numbered while the name is taken:
// two entries of one name never overwrite each other, whatever raced.
// Numbering goes on from `next`, so many entries of one name cost one
// try each rather than one for every number taken before them.
std::expected<OwnedFd, int> create_free_file(int folder, const std::string& name, mode_t mode, std::uint64_t& next) {
    // O_EXCL makes the test and the creation one step: a name that exists in any form, even as a
    // dangling link, fails with EEXIST.
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL;
    auto created = open_beneath(folder, name.c_str(), flags, mode);
    // With next at 1, the second a.txt finds the plain name taken, gets number 1 and leaves next
    // at 2. The third tries the plain name and then goes straight to 2. Errors other than EEXIST
    // end the loop.
    for (; !created && created.error() == EEXIST; ++next) {
        created = open_beneath(folder, numbered_name(name, next).c_str(), flags, mode);
    }
    return created;
}

// A write may take only part of the bytes, so each round goes on from where the last one stopped.
std::expected<void, int> write_all(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, bytes, size);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno);
        }
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return {};
}

}  // namespace

// Only the descriptor's number is kept, so the staging folder must stay open for as long as
// entries are written.
ExtractContext::ExtractContext(const StagingFolder& staging, const ExtractLimits& limits,
                               const std::atomic<bool>* cancel)
    : root_(staging.path()),
      root_fd_(staging.fd()),
      max_bytes_(limits.max_bytes),
      max_entries_(limits.max_entries),
      max_depth_(limits.max_depth),
      cancel_(cancel) {}

// A null pointer means that the extraction can't be cancelled.
bool ExtractContext::cancelled() const { return cancel_ != nullptr && cancel_->load(); }

std::expected<void, ExtractError> ExtractContext::meet_entry() {
    // Counted before it is compared: a limit of 100000 lets that many entries through and fails on
    // the next.
    if (++entries_ > max_entries_) return std::unexpected(ExtractError{ExtractError::TooManyEntries{}});
    if (cancelled()) return std::unexpected(ExtractError{ExtractError::Cancelled{}});
    return {};
}

void ExtractContext::leave_out(std::string_view name, std::string_view reason) {
    logging::logger("qrv_extract::safe")->info("extract: skipped {}: {}", name, reason);
    left_out_.push_back(LeftOut{std::string(name), std::string(reason)});
}

// Checks in the same order as write_entry, but has no data to drain. A folder that already exists
// is opened and counts as success, so repeated folder entries do no harm.
std::expected<void, ExtractError> ExtractContext::make_folder_entry(std::string_view name) {
    if (auto met = meet_entry(); !met) return met;
    const auto relative = safe_entry_path(name, max_depth_);
    if (!relative) {
        leave_out(name, relative.error());
        return {};
    }
    const auto folder = walk_folders(root_fd_, *relative);
    if (folder) return {};
    if (is_link_refusal(folder.error())) {
        leave_out(name, reason::through_link);
        return {};
    }
    return io_failure(folder.error());
}

std::expected<void, ExtractError> ExtractContext::write_entry(const FileEntry& entry, EntryData& data) {
    if (auto met = meet_entry(); !met) return met;
    const auto relative = safe_entry_path(entry.name, max_depth_);
    if (!relative) {
        leave_out(entry.name, relative.error());
        // The refused data still counts towards the limits, so a huge entry with a bad name can't
        // run on unmeasured.
        return drain_entry(entry.name, entry.declared_size, data);
    }
    const auto folder = walk_folders(root_fd_, relative->parent_path());
    if (!folder) {
        if (!is_link_refusal(folder.error())) return io_failure(folder.error());
        leave_out(entry.name, reason::through_link);
        return drain_entry(entry.name, entry.declared_size, data);
    }
    // An entry that says it is bigger than the room left is refused before
    // any of it is written, and the refusal names its whole size, not the
    // bytes written when the limit was met.
    if (entry.declared_size && saturating_add(decoded_, *entry.declared_size) > max_bytes_)
        return std::unexpected(
            ExtractError{ExtractError::TooLarge{saturating_add(decoded_, *entry.declared_size), max_bytes_}});
    const bool program = entry.unix_mode && (*entry.unix_mode & owner_execute) != 0;
    // Keyed by the whole relative path, so a/x and b/x are numbered apart. try_emplace sets 1 the
    // first time and afterwards leaves the stored number alone.
    std::uint64_t& next = next_number_.try_emplace(relative->native(), 1).first->second;
    auto file = create_free_file(folder->get(), relative->filename().native(), program ? program_mode : file_mode, next);
    if (!file) {
        if (!is_link_refusal(file.error())) return io_failure(file.error());
        leave_out(entry.name, reason::through_link);
        return drain_entry(entry.name, entry.declared_size, data);
    }
    if (auto copied = copy_into(file->get(), entry, data); !copied) return copied;
    // Closed by hand because some file systems report a failed write only at close, and a
    // destructor would have no way to return it.
    if (file->close() != 0) return io_failure(errno);
    return {};
}

// Applies two limits to each chunk. An entry declared as 1000 bytes is damaged once it passes 1000
// + 1048576 = 1049576; one without a declared size is held only by the total for the archive.
std::expected<void, ExtractError> ExtractContext::count_chunk(EntryCount& entry, std::size_t n) {
    entry.bytes += n;
    if (entry.declared_size && entry.bytes > saturating_add(*entry.declared_size, declared_size_slack))
        return std::unexpected(ExtractError::damaged(std::string(entry.name) + " is bigger than it says"));
    decoded_ = saturating_add(decoded_, n);
    if (decoded_ > max_bytes_) return std::unexpected(ExtractError{ExtractError::TooLarge{decoded_, max_bytes_}});
    return {};
}

// Returns the bytes read, with 0 for the end of the entry. Interrupted reads are repeated here, so
// callers see only damaged data or an I/O error.
std::expected<std::size_t, ExtractError> ExtractContext::read_entry_chunk(EntryData& data, std::span<char> buffer) {
    for (;;) {
        auto read = data.read(buffer);
        if (read) return *read;
        switch (read.error().kind) {
            // Inside the switch, continue goes to the enclosing loop and reads again.
            case ReadFailure::Kind::Interrupted: continue;
            case ReadFailure::Kind::InvalidData: return std::unexpected(ExtractError::damaged(read.error().text));
            case ReadFailure::Kind::Io: return std::unexpected(ExtractError{ExtractError::Io{read.error().code}});
        }
    }
}

std::expected<void, ExtractError> ExtractContext::copy_into(int fd, const FileEntry& entry, EntryData& data) {
    buffer_.resize(copy_buffer_bytes);
    EntryCount count{entry.name, entry.declared_size};
    for (;;) {
        const auto n = read_entry_chunk(data, buffer_);
        if (!n) return std::unexpected(n.error());
        if (*n == 0) return {};
        // Only copied bytes are added here, while decoded_ also takes in drained ones. The two
        // differ as soon as an entry with data is left out.
        written_ += *n;
        // Must come before the write, so a chunk that crosses a limit never reaches the file.
        if (auto counted = count_chunk(count, *n); !counted) return counted;
        if (auto wrote = write_all(fd, buffer_.data(), *n); !wrote) return io_failure(wrote.error());
        if (cancelled()) return std::unexpected(ExtractError{ExtractError::Cancelled{}});
    }
}

std::expected<void, ExtractError> ExtractContext::drain_entry(std::string_view name,
                                                              std::optional<std::uint64_t> size, EntryData& data) {
    // Only ever grows the buffer: after a copy it keeps its 262144 bytes, and the span below uses
    // the first 65536 of them.
    buffer_.resize(std::max(buffer_.size(), drain_buffer_bytes));
    const std::span<char> chunk(buffer_.data(), drain_buffer_bytes);
    EntryCount count{name, size};
    for (;;) {
        const auto n = read_entry_chunk(data, chunk);
        if (!n) return std::unexpected(n.error());
        if (*n == 0) return {};
        if (auto counted = count_chunk(count, *n); !counted) return counted;
        // Looked at once per chunk, as in copy_into, so a long entry that is being skipped can
        // still be cancelled.
        if (cancelled()) return std::unexpected(ExtractError{ExtractError::Cancelled{}});
    }
}

}  // namespace harvel::extract
