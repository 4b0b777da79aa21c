#pragma once
// The writer through which every in-process reader writes: one entry at a
// time, beneath the staging folder's descriptor, with the entry count, the
// decoded bytes and the cancel flag checked as the data goes by. Refused
// entries are read to their end and counted, then listed as left out.

#include <atomic>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "extract/lib/records.h"
#include "extract/safe/entry_data.h"
#include "extract/safe/staging.h"

namespace harvel::extract {

struct FileEntry {
    std::string_view name;                     // as the archive gives it
    std::optional<std::uint64_t> declared_size;  // none when the archive does not say
    // A stored Unix mode (a tar entry, a zip made on Unix): only its
    // owner's execute bit is kept, so a program still runs; set-user,
    // set-group and sticky bits are never applied.
    std::optional<std::uint32_t> unix_mode;
};

class ExtractContext {
public:
    ExtractContext(const StagingFolder& staging, const ExtractLimits& limits, const std::atomic<bool>* cancel);

    std::expected<void, ExtractError> make_folder_entry(std::string_view name);
    std::expected<void, ExtractError> write_entry(const FileEntry& entry, EntryData& data);
    // Records a refused entry; never fails.
    void leave_out(std::string_view name, std::string_view reason);

    const std::filesystem::path& root() const { return root_; }
    ExtractLimits limits() const { return {max_bytes_, max_entries_, max_depth_}; }
    const std::atomic<bool>* cancel_flag() const { return cancel_; }
    const std::vector<LeftOut>& left_out() const { return left_out_; }
    std::vector<LeftOut> take_left_out() { return std::move(left_out_); }
    std::uint64_t written() const { return written_; }
    std::uint64_t decoded() const { return decoded_; }
    std::uint64_t entries() const { return entries_; }

private:
    struct EntryCount {
        std::string_view name;
        std::optional<std::uint64_t> declared_size;
        std::uint64_t bytes = 0;
    };

    std::expected<void, ExtractError> meet_entry();
    bool cancelled() const;
    std::expected<void, ExtractError> count_chunk(EntryCount& entry, std::size_t n);
    std::expected<std::size_t, ExtractError> read_entry_chunk(EntryData& data, std::span<char> buffer);
    std::expected<void, ExtractError> drain_entry(std::string_view name, std::optional<std::uint64_t> size,
                                                  EntryData& data);
    std::expected<void, ExtractError> copy_into(int fd, const FileEntry& entry, EntryData& data);

    std::filesystem::path root_;
    int root_fd_;
    std::vector<LeftOut> left_out_;
    std::uint64_t max_bytes_;
    std::uint64_t max_entries_;
    std::uint64_t max_depth_;
    const std::atomic<bool>* cancel_;
    std::uint64_t written_ = 0;
    std::uint64_t decoded_ = 0;
    std::uint64_t entries_ = 0;
    std::vector<char> buffer_;
    // Per entry path (its folder and name): the number its next namesake
    // tries first.
    std::unordered_map<std::string, std::uint64_t> next_number_;
};

}  // namespace harvel::extract
