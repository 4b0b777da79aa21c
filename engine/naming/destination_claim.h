#pragma once
// The destinations downloads of this process are writing to. Two downloads
// can pick the same free name at the same moment; whichever claims it first
// gets it, and the other must take another name or report the clash.

#include <filesystem>
#include <optional>

namespace harvel::engine {

// Holds one destination for as long as it lives; dropping it frees the path.
class DestinationClaim {
public:
    DestinationClaim(DestinationClaim&& other) noexcept;
    DestinationClaim& operator=(DestinationClaim&& other) noexcept;
    DestinationClaim(const DestinationClaim&) = delete;
    DestinationClaim& operator=(const DestinationClaim&) = delete;
    ~DestinationClaim();

    const std::filesystem::path& path() const { return path_; }

private:
    friend std::optional<DestinationClaim> claim_destination(const std::filesystem::path& path);
    explicit DestinationClaim(std::filesystem::path path) : path_(std::move(path)), held_(true) {}

    std::filesystem::path path_;
    bool held_;
};

// None when a download of this process already holds the path. Paths are
// compared component by component ("a//b/./c/" is "a/b/c"), with no case
// folding; pass the full path that will be written.
std::optional<DestinationClaim> claim_destination(const std::filesystem::path& path);
bool is_destination_claimed(const std::filesystem::path& path);
// What dropping a claim does; not to be called otherwise.
void release_destination(const std::filesystem::path& path);

}  // namespace harvel::engine
