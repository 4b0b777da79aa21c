#pragma once
// The parsed command line: the global `--json` switch and one command with
// its checked, typed values. The parser builds it (parse.h); the command
// frame runs it (command_frame.h).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/dns/dns_config.h"
#include "engine/hash.h"
#include "engine/url.h"

namespace harvel::cli {

// Each command's values. Defined outside CliCommand: a class nested in the
// one whose variant holds it would not count as default-constructible
// there yet.
namespace commands {

struct Get {
    engine::Url url;
    std::filesystem::path output;
    std::uint32_t connections = 0;
    std::vector<std::string> headers;  // as typed, in order
    std::optional<engine::Hash> checksum;
    engine::DnsConfig dns;
    std::optional<std::string> adapter;
    std::optional<std::filesystem::path> log;  // `--log FILE`
    bool direct = false;
};
struct Status {};
struct InstallYtdlp {};
struct InstallFfmpeg {};
struct InstallGalleryDl {};
struct Helpers {};
struct GalleryGet {
    std::string url;
    std::filesystem::path output;
    std::optional<std::uint64_t> limit;
    std::optional<std::string> adapter;
};
struct VideoInfo {
    std::string url;
};
struct VideoGet {
    std::string url;
    std::string format;
    std::filesystem::path output;
    std::string subs;
    bool auto_subs = false;
    bool embed_subs = false;
    std::uint32_t connections = 0;
    std::optional<std::string> adapter;
};
struct PlaylistInfo {
    std::string url;
    std::uint64_t from = 0;
    std::optional<std::uint64_t> count;
};
struct PlaylistGet {
    std::string url;
    std::string format;
    std::filesystem::path output;
    std::uint32_t connections = 0;
    std::uint64_t from = 0;
    std::optional<std::uint64_t> count;
};
struct TorrentCreate {
    std::filesystem::path path;
    std::filesystem::path output;
};
struct TorrentInfo {
    std::string source;
};
struct TorrentGet {
    std::string source;
    std::filesystem::path output;
    // Absent when `--files` was not given: every file.
    std::optional<std::vector<std::uint64_t>> files;
    std::optional<std::uint64_t> seconds;
    bool use_existing = false;
};
struct Pause {
    std::vector<std::uint64_t> ids;
};
struct Start {
    std::vector<std::uint64_t> ids;
};
struct Remove {
    std::vector<std::uint64_t> ids;
};
struct Delete {
    std::vector<std::uint64_t> ids;
};
struct Extract {
    std::vector<std::uint64_t> ids;
    bool password = false;  // `--password`: one is read and sent with them
};
struct Pair {};
struct Api {
    std::string state;  // "on" or "off"
};
struct Resume {
    std::filesystem::path state;
    std::uint32_t connections = 0;
    std::vector<std::string> headers;
    std::optional<std::filesystem::path> log;  // `--log FILE`
    bool direct = false;
};

}  // namespace commands

struct CliCommand {
    using Get = commands::Get;
    using Status = commands::Status;
    using InstallYtdlp = commands::InstallYtdlp;
    using InstallFfmpeg = commands::InstallFfmpeg;
    using InstallGalleryDl = commands::InstallGalleryDl;
    using Helpers = commands::Helpers;
    using GalleryGet = commands::GalleryGet;
    using VideoInfo = commands::VideoInfo;
    using VideoGet = commands::VideoGet;
    using PlaylistInfo = commands::PlaylistInfo;
    using PlaylistGet = commands::PlaylistGet;
    using TorrentCreate = commands::TorrentCreate;
    using TorrentInfo = commands::TorrentInfo;
    using TorrentGet = commands::TorrentGet;
    using Pause = commands::Pause;
    using Start = commands::Start;
    using Remove = commands::Remove;
    using Delete = commands::Delete;
    using Extract = commands::Extract;
    using Pair = commands::Pair;
    using Api = commands::Api;
    using Resume = commands::Resume;

    // In the order of the command table and its help.
    using Variant =
        std::variant<Get, Status, InstallYtdlp, InstallFfmpeg, InstallGalleryDl, Helpers, GalleryGet,
                     VideoInfo, VideoGet, PlaylistInfo, PlaylistGet, TorrentCreate, TorrentInfo,
                     TorrentGet, Pause, Start, Remove, Delete, Extract, Pair, Api, Resume>;
    Variant value;

    template <typename Command>
    bool is() const {
        return std::holds_alternative<Command>(value);
    }
};

inline constexpr std::size_t command_count = std::variant_size_v<CliCommand::Variant>;

// The command word: "get", "install-ytdlp", ...
std::string_view command_name(const CliCommand& command);

struct Cli {
    bool json = false;  // `--json` anywhere on the line
    CliCommand command;
    // `--data DIR`: the data folder of the running app the automation
    // commands reach, in place of the one every program finds.
    std::optional<std::filesystem::path> data{};
};

}  // namespace harvel::cli
