// Download rows as the list file stores them: the golden rows byte for
// byte (and as Python reads them), every form read back to the same row,
// and the row's reading rules as one table, each case from text and from a
// parsed value.

#include "model/records/item.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "model/display_texts.h"
#include "model/tests/record_rig.h"

namespace harvel::model {
namespace {

engine::Url url_of(std::string_view text) { return engine::Url::parse(text).value(); }

// The row the adding code makes for the new-row golden file.
Item golden_new_row() {
    Item item = Item::create(1, url_of("https://example.com/files/archive.zip"), "/home/user/Downloads/archive.zip",
                             Category{CategoryKind::Compressed, 0});
    item.added = "Dec 15 09:16:01 2026";
    push_log(item.log, 1797239761, "Added https://example.com/files/archive.zip");
    return item;
}

// The new row's text with its last member replaced, for the cases.
std::string new_row_with(std::string_view members) {
    std::string text = rig::golden_text("new_row.json");
    text.erase(text.rfind('}'));
    return text + "," + std::string(members) + "}";
}

// The object's members as an array of their values, for the array form.
nlohmann::ordered_json as_array(const nlohmann::ordered_json& object, std::size_t keep) {
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    for (const auto& [key, value] : object.items()) {
        if (values.size() == keep) break;
        values.push_back(value);
    }
    return values;
}

TEST(ItemGolden, ANewRowHoldsExactlyTheAlwaysKeys) {
    const std::string golden = rig::golden_text("new_row.json");
    const std::string written = rig::indented(golden_new_row());
    EXPECT_EQ(written, golden);
    auto keys = rig::python_keys(written);
    ASSERT_TRUE(keys) << keys.error();
    EXPECT_EQ(*keys, (std::vector<std::string>{"id", "url", "file_name", "dest", "size", "downloaded", "status",
                                               "category", "description", "last_try", "error", "resumable",
                                               "checksum", "added", "own_limit", "video", "torrent", "log"}));
}

TEST(ItemGolden, AFullRowWritesBackByteForByteInTableOrder) {
    const std::string golden = rig::golden_text("full_row.json");
    auto from_text = rig::read_text<Item>(golden);
    ASSERT_TRUE(from_text) << from_text.error();
    auto from_value = rig::read_parsed<Item>(golden);
    ASSERT_TRUE(from_value) << from_value.error();
    EXPECT_EQ(*from_value, *from_text);

    const std::string written = rig::indented(*from_text);
    EXPECT_EQ(written, golden);
    auto keys = rig::python_keys(written);
    ASSERT_TRUE(keys) << keys.error();
    EXPECT_EQ(*keys, rig::table_keys<Item>());

    // The compact form reads back to the same row too.
    auto compact = json::write_record(*from_text);
    ASSERT_TRUE(compact);
    EXPECT_EQ(rig::read_text<Item>(*compact).value(), *from_text);
}

// The parts a row keeps apart are copied with it, not shared: a change to a
// copy's part leaves the original, and a row equals its copy until then.
TEST(ItemParts, ACopiedRowsPartsAreItsOwn) {
    const Item original = rig::read_text<Item>(rig::golden_text("full_row.json")).value();
    ASSERT_TRUE(original.torrent && original.video && original.remote && original.page && original.file_url);
    const std::vector<std::pair<const char*, std::function<void(Item&)>>> changes{
        {"torrent", [](Item& row) { row.torrent->uploaded += 1; }},
        {"video", [](Item& row) { row.video->parts.emplace_back("/elsewhere/part"); }},
        {"remote", [](Item& row) { row.remote.reset(); }},
        {"page", [](Item& row) { *row.page += "#more"; }},
        {"file_url", [](Item& row) { row.file_url = url_of("https://example.org/other"); }},
        {"referer", [](Item& row) { row.set_referer("https://example.org/from"); }},
    };
    for (const auto& [part, change] : changes) {
        SCOPED_TRACE(part);
        Item copy = original;
        EXPECT_EQ(copy, original);
        change(copy);
        EXPECT_NE(copy, original);
        Item copied_again = original.clone();
        EXPECT_EQ(copied_again, original);
        copied_again = copy;
        EXPECT_EQ(copied_again, copy);
    }
    EXPECT_EQ(rig::read_text<Item>(rig::golden_text("full_row.json")).value(), original);
}

TEST(ItemGolden, ArrayFormsOfTheRowAndItsPartsReadAsTheObjects) {
    const std::string golden = rig::golden_text("full_row.json");
    const Item expected = rig::read_text<Item>(golden).value();
    auto object = nlohmann::ordered_json::parse(golden);
    for (const char* part : {"video", "torrent", "gallery", "package", "server", "remote"}) {
        object[part] = as_array(object[part], object[part].size());
    }
    object["video"][1] = as_array(object["video"][1], 3);
    const auto row = as_array(object, object.size());
    const std::string text = row.dump();
    EXPECT_EQ(rig::read_text<Item>(text).value(), expected);
    EXPECT_EQ(json::read_record_value<Item>(row).value(), expected);
}

TEST(ItemWriting, AddressesLosePasswordsAndPathsMustBeUtf8) {
    Item item = golden_new_row();
    item.url = url_of("https://user:secret@example.com/a.zip");
    item.file_url = url_of("ftp://anon:hidden@files.example.com/a.zip");
    const std::string written = rig::indented(item);
    EXPECT_EQ(written.find("secret"), std::string::npos);
    EXPECT_EQ(written.find("hidden"), std::string::npos);
    EXPECT_NE(written.find("\"https://user@example.com/a.zip\""), std::string::npos) << written;

    item.video = VideoSpec{"best", {}, {}, false};
    EXPECT_NE(rig::indented(item).find("\"video\": {\n    \"selector\": \"best\",\n    \"subs\": {\n"
                                       "      \"langs\": [],\n      \"automatic\": false,\n"
                                       "      \"embed\": false\n    }\n  },"),
              std::string::npos);

    for (auto place : std::initializer_list<std::function<void(Item&)>>{
             [](Item& row) { row.dest = "/tmp/\xff.zip"; },
             [](Item& row) { row.replace_file = "/tmp/\xc3(.zip"; },
             [](Item& row) { row.written_files = std::vector<std::filesystem::path>{"/tmp/ok", "/tmp/\x80"}; },
             [](Item& row) { row.torrent = TorrentSpec{"h", {}, "/tmp/\xfe", 0, 0, {}, false, false}; },
         }) {
        Item bad = golden_new_row();
        place(bad);
        auto refused = json::write_indented_record(bad);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), "path contains invalid UTF-8 characters");
    }
}

TEST(ItemWriting, ATorrentRowsMagnetLinkComesBackAsWritten) {
    const std::string link = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=Two+words"
                             "&tr=udp%3A%2F%2Ftracker.example.org%3A6969%2Fannounce";
    Item item = golden_new_row();
    item.url = url_of(link);
    const auto read = rig::read_text<Item>(rig::indented(item));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->url.text(), link);
}

TEST(ItemWriting, ANewRowTakesItsNameFromTheDestination) {
    const Item item = Item::create(5, url_of("http://example.com/x"), "/data/\xff-name.bin", Category{});
    EXPECT_EQ(item.file_name, "\xef\xbf\xbd-name.bin");
    EXPECT_EQ(item.status, Status::Queued);
    EXPECT_TRUE(parse_log_timestamp(item.added.value()).has_value());
    EXPECT_EQ(Item::create(6, url_of("http://example.com/"), "/", Category{}).file_name, "");
}

TEST(ItemLog, ALogLongerThanTheBoundKeepsItsLengthThroughARoundTrip) {
    Item item = golden_new_row();
    item.log.clear();
    for (int entry = 0; entry <= static_cast<int>(log_entry_limit); ++entry) {
        item.log.push_back(LogEntry{entry, "entry " + std::to_string(entry)});
    }
    Item back = rig::read_text<Item>(rig::indented(item)).value();
    ASSERT_EQ(back.log.size(), log_entry_limit + 1);
    back.log_line("one more");
    ASSERT_EQ(back.log.size(), log_entry_limit + 1);
    EXPECT_EQ(back.log.front().text, "entry 1");
    EXPECT_EQ(back.log.back().text, "one more");
}

struct ReadCase {
    const char* name;
    std::string text;
    // Empty: the row reads; else the failure's words begin so, from text.
    std::string text_fails;
    // For a parsed value, when it differs ("" again meaning it reads).
    std::optional<std::string> value_fails = std::nullopt;
    std::function<void(const Item&)> check = [](const Item&) {};
};

TEST(ItemReading, EachRuleOfTheRowFromTextAndFromAParsedValue) {
    const std::string golden = rig::golden_text("new_row.json");
    auto without = [&](std::initializer_list<std::string_view> keys) {
        auto object = nlohmann::ordered_json::parse(golden);
        for (std::string_view key : keys) object.erase(std::string(key));
        return object.dump();
    };
    auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = golden;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The full row holds every key, so its values stand in table order.
    auto array_of = [&](std::size_t count) {
        auto values = as_array(nlohmann::ordered_json::parse(rig::golden_text("full_row.json")), count);
        while (values.size() < count) values.push_back(nullptr);
        return values.dump();
    };
    const ReadCase cases[] = {
        {"the new row", golden, "", {}, [](const Item& row) { EXPECT_EQ(row, golden_new_row()); }},
        {"null for parts written only when set", new_row_with(R"("gallery": null, "package": null, "server": null)"),
         "", {}, [](const Item& row) { EXPECT_EQ(row, golden_new_row()); }},
        {"no description", without({"description"}), "missing field `description`"},
        {"no id", without({"id"}), "missing field `id`"},
        {"no size, last start or error", without({"size", "last_try", "error"}), "", {},
         [](const Item& row) { EXPECT_EQ(row, golden_new_row()); }},
        {"no log", without({"log"}), "", {}, [](const Item& row) { EXPECT_TRUE(row.log.empty()); }},
        {"a custom category", replaced(R"("Compressed")", R"({"Custom": 7})"), "", {},
         [](const Item& row) { EXPECT_EQ(row.category, Category::custom(7)); }},
        {"a category given twice", new_row_with(R"("category": {"Custom": 7})"), "duplicate field `category`", "",
         [](const Item& row) { EXPECT_EQ(row.category, Category::custom(7)); }},
        {"no category", without({"category"}), "missing field `category`"},
        {"Custom without its id", replaced(R"("Compressed")", R"("Custom")"), "invalid type: unit variant"},
        {"Custom with a negative id", replaced(R"("Compressed")", R"({"Custom": -7})"), "invalid value"},
        {"a status outside the table", replaced(R"("Queued")", R"("Paused")"), "unknown variant `Paused`"},
        {"an address that is not absolute", new_row_with(R"("file_url": "/files/a.zip")"), "invalid value"},
        {"an address that does not parse", replaced("https://example.com/files", "not a url"), "invalid value"},
        {"null for a required number", without({"downloaded"}).insert(1, R"("downloaded":null,)"), "invalid type: null"},
        {"null for a flag", new_row_with(R"("direct": null)"), "invalid type: null"},
        {"a size given as text", without({"size"}).insert(1, R"("size":"5",)"), "invalid type: string"},
        {"a log entry of three", without({"log"}).insert(1, R"("log":[[1,"a",2]],)"), "trailing characters",
         "invalid length 3"},
        {"a log time as text", without({"log"}).insert(1, R"("log":[["1","a"]],)"), "invalid type: string"},
        {"a round trip longer than 32 bits", new_row_with(R"("server": {"rtt_ms": 4294967296})"), "invalid value"},
        {"an address that is no IP", new_row_with(R"("server": {"ip": "example.com"})"), "invalid value"},
        {"a server key given twice", new_row_with(R"("server": {"proxied": true, "proxied": false})"),
         "duplicate field `proxied`", "", [](const Item& row) { EXPECT_FALSE(row.server->proxied); }},
        {"a server that is no object", new_row_with(R"("server": 5)"), "invalid type: integer `5`, expected struct Seen"},
        {"a torrent without counters",
         replaced(R"("torrent": null)", R"("torrent": {"hash": "ab", "files": null, "folder": "/t"})"),
         "", {}, [](const Item& row) {
             ASSERT_TRUE(row.torrent);
             EXPECT_EQ(row.torrent->uploaded, 0u);
             EXPECT_EQ(row.torrent->seeded_secs, 0u);
         }},
        {"a torrent without its hash", replaced(R"("torrent": null)", R"("torrent": {"folder": "/t"})"),
         "missing field `hash`"},
        {"a video with subtitles left out", replaced(R"("video": null)", R"("video": {"selector": "b"})"), "", {},
         [](const Item& row) { EXPECT_EQ(row.video->subs, Subs{}); }},
        {"a checksum the engine refuses", replaced(R"("checksum": null)", R"("checksum": {"algo": "Sha3"})"),
         "unknown variant `Sha3`"},
        {"a key of a later version, deep", new_row_with(R"("later": {"a": [1, {"b": null}]})"), "", {},
         [](const Item& row) { EXPECT_EQ(row, golden_new_row()); }},
        {"the array form down to its last value without a default", array_of(11), "", {},
         [](const Item& row) { EXPECT_TRUE(row.log.empty()); }},
        {"the array form without the error", array_of(10),
         "invalid length 10, expected struct Item with 37 elements"},
        {"the array form with one value too many", array_of(38), "trailing characters", "invalid length 38"},
        {"text where a row stands", R"("row")", "invalid type: string \"row\", expected struct Item"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        rig::expect_read<Item>(c.text, c.text_fails, c.value_fails, c.check);
    }
}

TEST(ItemParts, ASeenRoundTripIsCappedAtThirtyTwoBits) {
    EXPECT_EQ(Seen::capped_rtt(std::uint64_t{1} << 32), std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(Seen::capped_rtt(250), 250u);
}

TEST(ItemParts, AMeasurementKeepsWholeMillisecondsUpToThirtyTwoBits) {
    constexpr std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
    struct Case {
        const char* name;
        std::optional<Seen::Duration> rtt;
        std::optional<std::uint32_t> rtt_ms;
    };
    const Case cases[] = {
        {"1.9999 ms", Seen::Duration{0, 1'999'900}, 1},
        {"under a millisecond", Seen::Duration{0, 999'999}, 0},
        {"2.5 s", Seen::Duration{2, 500'000'000}, 2500},
        {"the largest that fits", Seen::Duration{4'294'967, 295'999'999}, most},
        {"4294967.296 s", Seen::Duration{4'294'967, 296'000'000}, most},
        {"seconds that overflow 64 bits", Seen::Duration{std::numeric_limits<std::uint64_t>::max() / 1000, 999'000'000}, most},
        {"no duration", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Seen::from_measurement({c.rtt, std::nullopt, false, std::nullopt}).rtt_ms, c.rtt_ms);
    }
    std::string network = "edge-net";
    const Seen seen = Seen::from_measurement({std::nullopt, std::string_view(network), true, "2001:db8::1"});
    network = "changed";
    EXPECT_EQ(seen, (Seen{"2001:db8::1", std::nullopt, true, "edge-net"}));
}

}  // namespace
}  // namespace harvel::model
