#pragma once
// A piece's part file ("{target}.qrv.part"), written as the body arrives in
// blocks handed to the blocking pool, then made durable and renamed onto
// the target: a target that exists is always a whole piece. A gallery's
// file is written beneath its folder by construction: each folder on the
// way opened through extract/safe's `open_beneath` (no link, no other
// mount), the part file made and renamed in the last one.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include <asio/awaitable.hpp>

namespace harvel::tools::pieces {

class PartWriter {
public:
    // Creates (or empties) the part file beside `target`; with `beneath`,
    // a folder `target` lies in, every step below it as said above.
    static asio::awaitable<std::expected<PartWriter, std::error_code>> open(
        std::filesystem::path target, std::optional<std::filesystem::path> beneath = std::nullopt);

    PartWriter(PartWriter&&) noexcept = default;
    PartWriter& operator=(PartWriter&&) noexcept = default;
    ~PartWriter();

    // Keeps the bytes, writing a block out once enough have gathered.
    asio::awaitable<std::expected<void, std::error_code>> write(std::span<const std::uint8_t> bytes);
    // The rest written, fdatasync, close, rename onto the target.
    asio::awaitable<std::expected<void, std::error_code>> commit();
    std::uint64_t written() const { return written_; }

private:
    PartWriter(std::filesystem::path target, int fd, int folder);
    asio::awaitable<std::expected<void, std::error_code>> flush();

    std::filesystem::path target_;
    std::shared_ptr<int> fd_;  // closed by its deleter
    std::shared_ptr<int> folder_;  // the target's folder when written beneath one, else -1
    std::vector<std::uint8_t> pending_;
    std::uint64_t written_ = 0;
};

}  // namespace harvel::tools::pieces
