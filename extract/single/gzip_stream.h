#pragma once
// Gzip decoded with zlib, member after member to the end of the file,
// every member's CRC-32 and length checked: libarchive's gzip filter
// checks neither, and would pass a damaged file off as whole.

#include <zlib.h>

#include <expected>
#include <filesystem>
#include <memory>
#include <vector>

#include "extract/lib/records.h"
#include "extract/safe/entry_data.h"
#include "i18n/owned_fd.h"

namespace harvel::extract {

class GzipStream : public EntryData {
public:
    static std::expected<std::unique_ptr<GzipStream>, ExtractError> open(const std::filesystem::path& path);
    ~GzipStream() override;
    GzipStream(const GzipStream&) = delete;
    GzipStream& operator=(const GzipStream&) = delete;

    std::expected<std::size_t, ReadFailure> read(std::span<char> buffer) override;

private:
    explicit GzipStream(i18n::OwnedFd file);
    std::expected<bool, ReadFailure> fill();  // false at the file's end

    i18n::OwnedFd file_;
    std::vector<unsigned char> input_;
    z_stream stream_{};
    bool at_file_end_ = false;
    bool in_member_ = false;
    bool finished_ = false;
};

}  // namespace harvel::extract
