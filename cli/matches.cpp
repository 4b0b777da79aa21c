// One builder per command, reading its checked values by id into the
// command's record; a missing required value fails the whole record.

#include "cli/matches.h"

#include <array>
#include <functional>
#include <utility>

#include "cli/command_definition.h"

namespace harvel::cli {
namespace {

std::string missing_text(std::string_view id) {
    return "the following required argument was not provided: " + std::string(id);
}

// Takes values out of a command's matches. The first required value that is
// missing is remembered; the record built meanwhile is then thrown away.
class ValueReader {
public:
    // Keeps a reference, so the matches must outlive the reader. Values are moved out of them, so
    // each id should be read once.
    explicit ValueReader(CommandMatches& matches) : matches_(matches) {}

    // A missing value doesn't stop the build: a default T fills the member, and result() reports
    // the failure later. Braced members are evaluated in the order written, so when "url" and
    // "output" are both missing, the error names "url".
    template <typename T>
    T one(std::string_view id) {
        if (auto value = optional<T>(id)) return std::move(*value);
        if (!missing_) missing_ = ParseFailure{ParseFailureKind::MissingArgument, missing_text(id)};
        return T{};
    }

    // Takes the first value only. A value stored as another type gives the same empty answer as an
    // absent one, so one() would call it missing: T has to be the very type the matches hold for
    // that id.
    template <typename T>
    std::optional<T> optional(std::string_view id) {
        std::vector<ArgValue>* values = find(id);
        if (values == nullptr || values->empty()) return std::nullopt;
        T* value = std::get_if<T>(&values->front());
        if (value == nullptr) return std::nullopt;
        return std::move(*value);
    }

    // Keeps the order given and skips values of another type. An id that was never given yields an
    // empty list, not a failure.
    template <typename T>
    std::vector<T> list(std::string_view id) {
        std::vector<T> out;
        if (std::vector<ArgValue>* values = find(id)) {
            for (ArgValue& value : *values) {
                if (T* typed = std::get_if<T>(&value)) out.push_back(std::move(*typed));
            }
        }
        return out;
    }

    // `--files`: absent when never given, else every number of every use.
    std::optional<std::vector<std::uint64_t>> joined_numbers(std::string_view id) {
        // Asked before list() is used, because list() returns an empty vector for an absent id and
        // the difference would be lost.
        std::vector<ArgValue>* values = find(id);
        if (values == nullptr || values->empty()) return std::nullopt;
        std::vector<std::uint64_t> numbers;
        // Each use holds a vector of its own: uses of {1, 2} and {5} join into {1, 2, 5},
        // duplicates kept.
        for (const auto& use : list<std::vector<std::uint64_t>>(id)) {
            numbers.insert(numbers.end(), use.begin(), use.end());
        }
        return numbers;
    }

    // The command is an argument, so all its members have been read before this body runs, and
    // missing_ already holds the first failure, if there was one.
    template <typename Command>
    std::expected<CliCommand, ParseFailure> result(Command command) const {
        if (missing_) return std::unexpected(*missing_);
        return CliCommand{std::move(command)};
    }

private:
    // Null when the id has no entry. Otherwise it points into the matches themselves, which is
    // what lets the readers move values out.
    std::vector<ArgValue>* find(std::string_view id) {
        const auto found = matches_.values.find(id);
        return found == matches_.values.end() ? nullptr : &found->second;
    }

    CommandMatches& matches_;
    // Set at most once, so later missing values don't replace the first.
    std::optional<ParseFailure> missing_;
};

using Path = std::filesystem::path;
using Builder = std::function<std::expected<CliCommand, ParseFailure>(ValueReader&)>;

// Nothing is read, so a builder made here can't fail for a missing value.
template <typename Command>
Builder without_arguments() {
    return [](ValueReader& r) { return r.result(Command{}); };
}

// An empty list of ids passes here too; a missing "ids" is not reported as a failure.
template <typename Command>
Builder with_ids() {
    return [](ValueReader& r) { return r.result(Command{.ids = r.list<std::uint64_t>("ids")}); };
}

// Members read with one() must be in the matches, switches included: if "direct" has no entry, the
// build fails instead of taking false. Those read with optional() or list() may be absent.
std::expected<CliCommand, ParseFailure> build_get(ValueReader& r) {
    return r.result(CliCommand::Get{
        .url = r.one<engine::Url>("url"),
        .output = r.one<Path>("output"),
        .connections = r.one<std::uint32_t>("connections"),
        .headers = r.list<std::string>("headers"),
        .checksum = r.optional<engine::Hash>("checksum"),
        .dns = r.one<engine::DnsConfig>("dns"),
        .adapter = r.optional<std::string>("adapter"),
        .log = r.optional<Path>("log"),
        .direct = r.one<bool>("direct"),
    });
}

// The address is taken as plain text here, while build_get asks for an engine::Url. Changing the
// type on one side only would make the value read as missing.
std::expected<CliCommand, ParseFailure> build_gallery_get(ValueReader& r) {
    return r.result(CliCommand::GalleryGet{
        .url = r.one<std::string>("url"),
        .output = r.one<Path>("output"),
        .limit = r.optional<std::uint64_t>("limit"),
        .adapter = r.optional<std::string>("adapter"),
    });
}

std::expected<CliCommand, ParseFailure> build_video_info(ValueReader& r) {
    return r.result(CliCommand::VideoInfo{.url = r.one<std::string>("url")});
}

std::expected<CliCommand, ParseFailure> build_video_get(ValueReader& r) {
    return r.result(CliCommand::VideoGet{
        .url = r.one<std::string>("url"),
        .format = r.one<std::string>("format"),
        .output = r.one<Path>("output"),
        .subs = r.one<std::string>("subs"),
        .auto_subs = r.one<bool>("auto_subs"),
        .embed_subs = r.one<bool>("embed_subs"),
        .connections = r.one<std::uint32_t>("connections"),
        .adapter = r.optional<std::string>("adapter"),
    });
}

std::expected<CliCommand, ParseFailure> build_playlist_info(ValueReader& r) {
    return r.result(CliCommand::PlaylistInfo{
        .url = r.one<std::string>("url"),
        .from = r.one<std::uint64_t>("from"),
        .count = r.optional<std::uint64_t>("count"),
    });
}

std::expected<CliCommand, ParseFailure> build_playlist_get(ValueReader& r) {
    return r.result(CliCommand::PlaylistGet{
        .url = r.one<std::string>("url"),
        .format = r.one<std::string>("format"),
        .output = r.one<Path>("output"),
        .connections = r.one<std::uint32_t>("connections"),
        .from = r.one<std::uint64_t>("from"),
        .count = r.optional<std::uint64_t>("count"),
    });
}

std::expected<CliCommand, ParseFailure> build_torrent_create(ValueReader& r) {
    return r.result(CliCommand::TorrentCreate{
        .path = r.one<Path>("path"),
        .output = r.one<Path>("output"),
    });
}

std::expected<CliCommand, ParseFailure> build_torrent_info(ValueReader& r) {
    return r.result(CliCommand::TorrentInfo{.source = r.one<std::string>("source")});
}

// joined_numbers keeps "files" empty as an optional when it was never given, so that case stays
// apart from a list of numbers.
std::expected<CliCommand, ParseFailure> build_torrent_get(ValueReader& r) {
    return r.result(CliCommand::TorrentGet{
        .source = r.one<std::string>("source"),
        .output = r.one<Path>("output"),
        .files = r.joined_numbers("files"),
        .seconds = r.optional<std::uint64_t>("seconds"),
        .use_existing = r.one<bool>("use_existing"),
    });
}

std::expected<CliCommand, ParseFailure> build_extract(ValueReader& r) {
    return r.result(CliCommand::Extract{.ids = r.list<std::uint64_t>("ids"), .password = r.one<bool>("password")});
}

std::expected<CliCommand, ParseFailure> build_api(ValueReader& r) {
    return r.result(CliCommand::Api{.state = r.one<std::string>("state")});
}

std::expected<CliCommand, ParseFailure> build_resume(ValueReader& r) {
    return r.result(CliCommand::Resume{
        .state = r.one<Path>("state"),
        .connections = r.one<std::uint32_t>("connections"),
        .headers = r.list<std::string>("headers"),
        .log = r.optional<Path>("log"),
        .direct = r.one<bool>("direct"),
    });
}

// One builder per command, in the order of the command table.
const std::array<Builder, command_count>& builders() {
    // Made once, on the first call. The position ties a builder to its command: build_gallery_get
    // at index 6 serves the seventh command of the definition. Too many rows fail to compile, but
    // too few leave empty functions at the end, which throw when called. A new command therefore
    // needs its row at the same position.
    static const std::array<Builder, command_count> table{
        build_get,
        without_arguments<CliCommand::Status>(),
        without_arguments<CliCommand::InstallYtdlp>(),
        without_arguments<CliCommand::InstallFfmpeg>(),
        without_arguments<CliCommand::InstallGalleryDl>(),
        without_arguments<CliCommand::Helpers>(),
        build_gallery_get,
        build_video_info,
        build_video_get,
        build_playlist_info,
        build_playlist_get,
        build_torrent_create,
        build_torrent_info,
        build_torrent_get,
        with_ids<CliCommand::Pause>(),
        with_ids<CliCommand::Start>(),
        with_ids<CliCommand::Remove>(),
        with_ids<CliCommand::Delete>(),
        build_extract,
        without_arguments<CliCommand::Pair>(),
        build_api,
        build_resume,
    };
    return table;
}

}  // namespace

// The name finds the index and the index picks the builder, so a table out of step would build the
// wrong command without a compile error. `matches` is taken by value and lives here while the
// reader moves values out of it.
std::expected<CliCommand, ParseFailure> command_from_matches(CommandMatches matches) {
    const auto& commands = cli_definition().commands;
    // The second bound keeps the index inside the builder table if the definition lists more
    // commands than command_count.
    for (std::size_t i = 0; i < commands.size() && i < command_count; ++i) {
        if (commands[i].name != matches.name) continue;
        ValueReader reader(matches);
        return builders()[i](reader);
    }
    return std::unexpected(ParseFailure{ParseFailureKind::InvalidCommand,
                                        "the subcommand '" + matches.name + "' wasn't recognized"});
}

// Checks json before the command, so when both are absent the error names json.
std::expected<Cli, ParseFailure> cli_from_matches(Matches matches) {
    // Tests whether a value is there, not whether it is true: a json of false passes and is copied
    // into the record below.
    if (!matches.json) {
        return std::unexpected(
            ParseFailure{ParseFailureKind::MissingArgument, missing_text("json")});
    }
    if (!matches.command) {
        return std::unexpected(ParseFailure{ParseFailureKind::MissingCommand,
                                            "a subcommand is required but one was not provided"});
    }
    auto command = command_from_matches(std::move(*matches.command));
    if (!command) return std::unexpected(std::move(command.error()));
    return Cli{.json = *matches.json, .command = std::move(*command)};
}

}  // namespace harvel::cli
