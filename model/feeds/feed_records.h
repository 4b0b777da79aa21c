#pragma once
// The records of the feed file rss.json: the followed feeds with their
// articles, the download rules and the feed log, read by the strict rules
// of every stored record. Which keys a file may leave out is fixed here;
// the feeds' own logic lives with the feed window.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/container_sinks.h"
#include "json/record_sink.h"

namespace harvel::model::rss {

struct Article {
    std::string id;
    std::string title;
    std::string torrent;
    std::string page;
    std::string date;
    std::optional<std::uint64_t> size;

    bool operator==(const Article&) const = default;
};

struct Feed {
    std::uint64_t id = 0;
    std::string url;
    std::string title;
    std::vector<Article> articles;
    std::vector<std::string> seen;
    std::optional<std::int64_t> fetched;  // Unix seconds
    std::optional<std::string> error;
    bool good = false;

    bool operator==(const Feed&) const = default;
};

struct Rule {
    std::uint64_t id = 0;
    std::string name;
    bool enabled = false;
    std::string must;
    std::string must_not;
    bool regex = false;
    std::string episodes;
    std::vector<std::uint64_t> feeds;  // ids of feeds
    std::string folder;
    bool later = false;
    std::vector<std::string> done;
    bool feeds_gone = false;

    // On, every text and list empty; the id comes from the store's counter.
    static Rule create(std::uint64_t id, std::string name);

    bool operator==(const Rule&) const = default;
};

// Unix seconds, then the line.
using LogEntry = std::tuple<std::int64_t, std::string>;

// Feeds are fetched this often unless the file says otherwise.
inline constexpr std::uint32_t default_fetch_minutes = 30;
// No interval, however the file was edited, is shorter: feed servers
// throttle or ban clients that ask more often.
inline constexpr std::uint32_t least_fetch_minutes = 5;
// The log keeps the latest lines only.
inline constexpr std::size_t log_entries_kept = 50;
// What a feed keeps of its articles and of the ids it has seen.
inline constexpr std::size_t feed_articles_kept = 200;
inline constexpr std::size_t feed_seen_kept = 1000;

struct Store {
    std::vector<Feed> feeds;
    std::vector<Rule> rules;
    std::uint32_t minutes = default_fetch_minutes;
    std::uint64_t next_id = 0;  // a file that leaves it out reads as 0
    std::vector<LogEntry> log;

    // What a missing or unreadable file gives: ids start at 1.
    static Store empty();

    // Takes the feed out of the store and out of every rule that reads it;
    // a rule left reading no feed is switched off and marked, so the user
    // sees why it stopped. A rule that read none to begin with is left alone.
    void remove_feed(std::uint64_t id);

    // The feed the typed address names, added when no feed has exactly
    // that text (trimmed); "not a web address: …" for anything but an
    // absolute http(s) address.
    std::expected<std::uint64_t, std::string> add_feed(std::string_view typed);
    // The next id of the one counter feeds and rules draw from.
    std::uint64_t take_id();
    // The failed fetch's time and text on the feed; its articles stay.
    // Nothing for a feed that is gone.
    void fetch_failed(std::uint64_t feed_id, std::string error, std::int64_t now);
    // The line at the end, the oldest dropped beyond `log_entries_kept`.
    void add_log(std::int64_t time, std::string text);

    Feed* find_feed(std::uint64_t id);
    const Rule* find_rule(std::uint64_t id) const;

    bool operator==(const Store&) const = default;
};

// The name a feed is shown under: `first` trimmed of Unicode White_Space
// when anything is left, else `second` exactly as stored. For a feed the
// texts are its title and its address.
std::string_view display_name(std::string_view first, std::string_view second);
std::string_view display_name(const Feed& feed);

}  // namespace harvel::model::rss

namespace harvel::json {

template <>
struct RecordFields<model::rss::Article> {
    using R = model::rss::Article;
    static constexpr std::string_view name = "Article";
    static constexpr std::tuple fields{required_field<&R::id>("id"), required_field<&R::title>("title"),
                                       required_field<&R::torrent>("torrent"), field<&R::page>("page"),
                                       field<&R::date>("date"), field<&R::size>("size")};
};

template <>
struct RecordFields<model::rss::Feed> {
    using R = model::rss::Feed;
    static constexpr std::string_view name = "Feed";
    static constexpr std::tuple fields{required_field<&R::id>("id"),     required_field<&R::url>("url"),
                                       field<&R::title>("title"),        field<&R::articles>("articles"),
                                       field<&R::seen>("seen"),          field<&R::fetched>("fetched"),
                                       field<&R::error>("error"),        field<&R::good>("good")};
};

template <>
struct RecordFields<model::rss::Rule> {
    using R = model::rss::Rule;
    static constexpr std::string_view name = "Rule";
    static constexpr std::tuple fields{
        required_field<&R::id>("id"),     required_field<&R::name>("name"), required_field<&R::enabled>("enabled"),
        field<&R::must>("must"),          field<&R::must_not>("must_not"),  field<&R::regex>("regex"),
        field<&R::episodes>("episodes"),  field<&R::feeds>("feeds"),        field<&R::folder>("folder"),
        field<&R::later>("later"),        field<&R::done>("done"),          omitted_when_empty<&R::feeds_gone>("feeds_gone")};
};

template <>
struct RecordFields<model::rss::Store> {
    using R = model::rss::Store;
    static constexpr std::string_view name = "Store";
    static constexpr std::tuple fields{field<&R::feeds>("feeds"), field<&R::rules>("rules"),
                                       field<&R::minutes>("minutes"), field<&R::next_id>("next_id"),
                                       field<&R::log>("log")};
};

}  // namespace harvel::json
