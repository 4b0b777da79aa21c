#pragma once
// What one extraction is given (`ExtractOptions` with its `ExtractLimits`),
// what it reports (`ExtractOutcome` with its `LeftOut` entries) and how it
// fails (`ExtractError`). Every reader, writer and mover of this library
// reports through these; the caller turns an error into the user's text.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace harvel::extract {

struct ExtractLimits {
    std::uint64_t max_bytes = 0;    // decoded bytes, all entries together
    std::uint64_t max_entries = 0;  // entries met, refused ones too
    std::uint64_t max_depth = 0;    // folder levels of one entry name
};

// An archive of `total_size` bytes (all its volumes) may decode to 200 times
// that, and never less than 20 GiB: a bomb is stopped, a real archive of
// small, very compressible files is not.
ExtractLimits limits_for_archive(std::uint64_t total_size);

struct ExtractOptions {
    std::filesystem::path destination;
    std::optional<std::string> password;
    std::optional<std::filesystem::path> seven_zip;
    std::optional<std::filesystem::path> brennix;
    std::optional<std::filesystem::path> brennix_runs;
    // Once for every file that reached its final place, with that path.
    std::function<void(const std::filesystem::path&)> on_file;
    ExtractLimits limits;
    const std::atomic<bool>* cancel = nullptr;
    bool in_place = false;
    // 0: a folder of their own when the top level holds more than one
    // entry; 1: always a folder of their own; anything else: never.
    std::uint8_t subfolder = 0;
};

struct LeftOut {
    std::string name;
    std::string reason;

    bool operator==(const LeftOut&) const = default;
};

// For test failures and log lines: "name: reason".
inline std::ostream& operator<<(std::ostream& out, const LeftOut& left) {
    return out << left.name << ": " << left.reason;
}

struct ExtractOutcome {
    std::filesystem::path folder;
    std::vector<LeftOut> left_out;
    std::optional<std::filesystem::path> left_in;
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::uint64_t numbered = 0;
    bool archive_gone = false;
};

struct ExtractError {
    struct PasswordNeeded {};
    struct WrongPassword {};
    struct MissingVolume {
        std::uint32_t number = 0;  // 0 when the volume has no number
    };
    struct Damaged {
        std::string message;
    };
    struct TooLarge {
        // What the archive would write: the entries before this one and
        // its declared size, or, with none declared, the bytes produced when
        // the limit was crossed.
        std::uint64_t size = 0;
        std::uint64_t limit = 0;
    };
    struct TooManyEntries {};
    struct NeedsSevenZip {};
    struct NoSpace {
        std::string message;
    };
    struct StoppedPartway {
        std::filesystem::path folder;
    };
    struct MoveStopped {
        std::string error;
        std::filesystem::path to;
        std::filesystem::path left;
    };
    struct NotAnArchive {};
    struct Cancelled {};
    struct Io {
        std::error_code code;
    };
    using Value = std::variant<PasswordNeeded, WrongPassword, MissingVolume, Damaged, TooLarge, TooManyEntries,
                               NeedsSevenZip, NoSpace, StoppedPartway, MoveStopped, NotAnArchive, Cancelled, Io>;

    Value value;

    template <typename T>
    bool is() const { return std::holds_alternative<T>(value); }
    template <typename T>
    const T& as() const { return std::get<T>(value); }

    static ExtractError io(int error_number) { return {Io{{error_number, std::generic_category()}}}; }
    static ExtractError damaged(std::string message) { return {Damaged{std::move(message)}}; }
};

}  // namespace harvel::extract
