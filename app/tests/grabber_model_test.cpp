// The link grabber's state on its own: which offered links it admits and
// into which package, what the look-ups' results do to a link, which
// look-ups and page reads it asks for within its limits, and what it hands
// back.

#include "app/grabber/grabber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "model/grabber/grabber_links.h"

namespace harvel::app {
namespace {

using model::grabber::LinkCheckKind;

// Sets what decides the package, the page and a proposed name; tests that need cookies, a password
// or another flag set them on the result.
GrabberEntry entry(std::string address, std::optional<std::string> page = std::nullopt,
                   std::optional<std::string> package = std::nullopt) {
    GrabberEntry made;
    made.address = std::move(address);
    made.page = std::move(page);
    made.package = std::move(package);
    return made;
}

Grabber fresh() { return Grabber(GrabberSettings{{}, "/downloads", true, false}); }

// Each link as "package name: link name", unchecked ones marked "-".
std::vector<std::string> shown(const Grabber& grabber) {
    // Rows give the package's name and not its index, so two packages of the same name would look
    // alike here; tests that depend on the number of packages check it separately.
    std::vector<std::string> rows;
    for (const auto& link : grabber.links())
        rows.push_back((link.checked ? "" : "-") + grabber.packages[link.package].name + ": " + link.name);
    return rows;
}

// Rows come in the order of admission. The cases also rank what picks a package: volumes of a set
// stay together although their pages differ, a proposed name beats the page, and a link with none
// of these goes to "Various files".
TEST(grabber_admission, EachLinkOnceInItsPackage) {
    struct Case {
        std::string what;
        std::vector<GrabberEntry> offered;
        std::vector<std::string> listed;  // the list's addresses
        std::vector<std::string> rows;
    };
    const std::string page = "https://site.example/files/";
    // Repeats are found by link and not by file name: one file name on two hosts gives two rows,
    // while one info hash under two names gives one row with the first name. A name that is blank
    // once decoded, such as %20, counts as no name, and a blank proposed package falls back to the
    // page.
    const Case cases[] = {
        {"the same address twice, and once with a fragment",
         {entry("https://a.example/x.zip"), entry("https://a.example/x.zip"), entry("https://a.example/x.zip#part")},
         {},
         {"Various files: x.zip"}},
        {"two magnets of one info hash under two names",
         {entry("magnet:?xt=urn:btih:ABCDEF0123456789ABCDEF0123456789ABCDEF01&dn=First"),
          entry("magnet:?xt=urn:btih:abcdef0123456789abcdef0123456789abcdef01&dn=Second")},
         {},
         {"Various files: First"}},
        {"a magnet without a name shows its hash",
         {entry("magnet:?xt=urn:btih:abcdef0123456789abcdef0123456789abcdef01&dn=%20")},
         {},
         {"Various files: abcdef0123456789abcdef0123456789abcdef01"}},
        {"volumes of one set from one host, sent from two pages",
         {entry("https://dl.example/holiday.part1.rar", "https://one.example/a"),
          entry("https://dl.example/holiday.part2.rar", "https://two.example/b")},
         {},
         {"holiday: holiday.part1.rar", "holiday: holiday.part2.rar"}},
        {"the same volumes from two hosts",
         {entry("https://dl.example/holiday.part1.rar"), entry("https://mirror.example/holiday.part1.rar")},
         {},
         {"holiday: holiday.part1.rar", "holiday: holiday.part1.rar"}},
        {"a page's links under its host and path, without the trailing slash",
         {entry("https://site.example/files/manual.pdf", page), entry("https://cdn.example/setup.exe", page)},
         {},
         {"site.example/files: manual.pdf", "site.example/files: setup.exe"}},
        {"a listed link spelled otherwise goes unchecked to its own package",
         {entry("HTTPS://A.EXAMPLE/listed.zip#top", page), entry("https://a.example/new.zip", page)},
         {"https://a.example/listed.zip"},
         {"-Already in the list: listed.zip", "site.example/files: new.zip"}},
        {"a proposed package name, trimmed, wins over the page",
         {entry("https://a.example/one.bin", page, "  Backup  "), entry("https://a.example/two.bin", page, " ")},
         {},
         {"Backup: one.bin", "site.example/files: two.bin"}},
        {"what does not parse is dropped", {entry("not a link"), entry("https://")}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grabber grabber = fresh();
        // The grabber is given a pointer to this set, so it is a named local that outlives the
        // call.
        std::unordered_set<std::string> listed(c.listed.begin(), c.listed.end());
        grabber.add_links(c.offered, "Test", &listed);
        EXPECT_EQ(shown(grabber), c.rows);
    }
}

// Repeats are recognised across calls, not just within one: x.zip is offered twice and shown once.
// A source named again is not repeated in the text, and an empty one adds nothing, not even a
// separator.
TEST(grabber_admission, LaterCallsJoinTheSamePackagesAndSources) {
    Grabber grabber = fresh();
    grabber.add_links(std::vector{entry("https://a.example/x.zip")}, "Pasted", nullptr);
    grabber.add_links(std::vector{entry("https://a.example/x.zip"), entry("https://a.example/y.zip")},
                      "Links from the browser", nullptr);
    grabber.add_links(std::vector{entry("https://a.example/z.zip")}, "Pasted", nullptr);
    grabber.add_links({}, {}, nullptr);
    EXPECT_EQ(shown(grabber), (std::vector<std::string>{"Various files: x.zip", "Various files: y.zip",
                                                        "Various files: z.zip"}));
    EXPECT_EQ(grabber.source, "Pasted, Links from the browser");
    // Checked by count because the rows would read the same with three packages of that name.
    EXPECT_EQ(grabber.packages.size(), 1u);
}

TEST(grabber_admission, FoldersAndExtractionFollowThePackagesLinks) {
    Grabber grabber = fresh();
    grabber.add_links(std::vector{entry("https://a.example/a.zip", "https://p.example/one"),
                                  entry("https://a.example/b.7z", "https://p.example/one"),
                                  entry("magnet:?xt=urn:btih:1111111111111111111111111111111111111111",
                                        std::nullopt, "Magnets"),
                                  entry("https://a.example/c.zip", "https://p.example/two"),
                                  entry("https://a.example/d.pdf", "https://p.example/two")},
                      {}, nullptr);
    ASSERT_EQ(grabber.packages.size(), 3u);
    EXPECT_EQ(grabber.packages[0].folder, "/downloads/Compressed");
    EXPECT_TRUE(grabber.packages[0].extract);
    EXPECT_FALSE(grabber.packages[1].extract) << "a magnet is no archive to extract";
    EXPECT_EQ(grabber.packages[2].folder, "") << "two categories: each file goes to its own";
    EXPECT_TRUE(grabber.packages[2].extract);

    // The two _set flags mark values chosen by hand, which later links must not change. Without
    // them, adding e.pdf would mix two categories and empty the folder, and the archives would
    // turn extraction on again.
    grabber.packages[0].folder = "/mine";
    grabber.packages[0].folder_set = true;
    grabber.packages[0].extract = false;
    grabber.packages[0].extract_set = true;
    grabber.add_links(std::vector{entry("https://a.example/e.pdf", "https://p.example/one")}, {}, nullptr);
    EXPECT_EQ(grabber.packages[0].folder, "/mine");
    EXPECT_FALSE(grabber.packages[0].extract);
}

// The first link of the package has no password, the next brings "secret" and the last "other".
// The first password found stays; it is neither replaced nor joined by later ones.
TEST(grabber_admission, PasswordsGoToThePackageOnce) {
    Grabber grabber = fresh();
    auto first = entry("https://a.example/one.rar", std::nullopt, "Set");
    first.further_text = "secret";
    auto second = entry("https://a.example/two.rar", std::nullopt, "Set");
    second.further_text = "other";
    grabber.add_links(std::vector{entry("https://a.example/zero.rar", std::nullopt, "Set"), first, second}, {},
                      nullptr);
    EXPECT_EQ(grabber.packages.at(0).password, "secret");
}

// A slot filled as a finished task would.
template <typename T>
std::shared_ptr<ResultSlot<T>> filled(T value) {
    auto slot = ResultSlot<T>::make_empty();
    slot->fill(std::move(value));
    return slot;
}

// The status is empty when the failure came without an HTTP answer, as with a refused connection.
ProbeOutcome failure(engine::ProbeFailure::Kind kind, std::optional<std::uint16_t> status, std::string text = {}) {
    return std::unexpected(engine::ProbeFailure{kind, status, std::move(text)});
}

// An empty size means that the server did not tell it, and page marks the answer as a web page
// instead of a file. The address is fixed, as these tests vary just the size, the name and that
// mark.
ProbeOutcome answer(std::optional<std::uint64_t> size, std::string name, bool page = false) {
    engine::LinkSummary summary{size, *engine::Url::parse("https://a.example/"), std::move(name), std::nullopt, page};
    return summary;
}

TEST(grabber_lookups, ResultsSetStatusSizeAndName) {
    using Kind = engine::ProbeFailure::Kind;
    struct Case {
        std::string what;
        ProbeOutcome outcome;
        std::string status;
        bool checked;
        std::string name;
    };
    // Failures that leave little to download uncheck the link: gone, refused with 403, or any
    // other kind, which shows the probe's own text. A needed login (401) and a busy server (503)
    // leave it checked. Of the server's name, the characters / and ? each become an underscore.
    const Case cases[] = {
        {"404", failure(Kind::Gone, 404), "Offline (404)", false, "f.bin"},
        {"410", failure(Kind::Gone, 410), "Offline (410)", false, "f.bin"},
        {"401", failure(Kind::Refused, 401), "Needs a login", true, "f.bin"},
        {"403", failure(Kind::Refused, 403), "Refused (403)", false, "f.bin"},
        {"503", failure(Kind::Busy, 503), "Busy, try later", true, "f.bin"},
        {"another failure", failure(Kind::Other, std::nullopt, "connection refused"), "connection refused", false,
         "f.bin"},
        {"the server's name, made safe", answer(1234, "re/port?.pdf"), "Online", true, "re_port_.pdf"},
        {"an empty name keeps the link's", answer(1234, ""), "Online", true, "f.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grabber grabber = fresh();
        grabber.add_links(std::vector{entry("https://a.example/f.bin")}, {}, nullptr);
        grabber.start_probe(0, filled(c.outcome));
        // The grabber holds one link, so index 7 has to be ignored without touching link 0, whose
        // result is still waiting to be taken.
        grabber.start_probe(7, filled(c.outcome));  // beyond the list: nothing
        // The return value tells whether look-ups are still running; with the single result taken
        // in, none is.
        EXPECT_FALSE(grabber.frame_update());
        const auto& link = grabber.links().at(0);
        EXPECT_EQ(model::grabber::link_check_text(link), c.status);
        EXPECT_EQ(link.checked, c.checked);
        EXPECT_EQ(link.name, c.name);
    }
}

// Neither address has a file type, so the category can come only from the name that the server
// reports. Size and folder are worked out anew as each result arrives.
TEST(grabber_lookups, ARenameMovesTheCategoryAndTheSizesSum) {
    Grabber grabber = fresh();
    grabber.add_links(std::vector{entry("https://a.example/get?id=1", "https://p.example/"),
                                  entry("https://a.example/get?id=2", "https://p.example/")},
                      {}, nullptr);
    grabber.start_probe(0, filled(answer(100, "movie.mkv")));
    // An empty slot stands for a look-up that has not ended. It keeps the package's total from
    // counting as known, although the first link's 100 bytes are.
    grabber.start_probe(1, ResultSlot<ProbeOutcome>::make_empty());
    EXPECT_TRUE(grabber.frame_update()) << "one link still checking";
    EXPECT_EQ(grabber.links()[0].category.kind, model::CategoryKind::Video);
    EXPECT_FALSE(grabber.summaries().at(0).sizes_known);
    EXPECT_EQ(grabber.packages[0].folder, "") << "a video and a file without a type";

    // Starting again on the same link replaces its unfinished slot. Now both names are videos, so
    // the sizes add up to 100 + 50 and the package gets the Video folder.
    grabber.start_probe(1, filled(answer(50, "other.mkv")));
    EXPECT_FALSE(grabber.frame_update());
    EXPECT_TRUE(grabber.summaries().at(0).sizes_known);
    EXPECT_EQ(grabber.summaries().at(0).total, 150u);
    EXPECT_EQ(grabber.packages[0].folder, "/downloads/Video");
}

// The links get indexes in the order offered: 0 to 19 on the first host, 20 to 25 on the second,
// 26 the magnet and 27 the one that asks for no look-up. The last two never use up a place.
TEST(grabber_lookups, AtMostEightAtOnceAndFourPerHost) {
    Grabber grabber = fresh();
    std::vector<GrabberEntry> offered;
    for (int i = 0; i < 20; ++i) offered.push_back(entry("https://one.example/" + std::to_string(i) + ".bin"));
    for (int i = 0; i < 6; ++i) offered.push_back(entry("https://two.example/" + std::to_string(i) + ".bin"));
    offered.push_back(entry("magnet:?xt=urn:btih:2222222222222222222222222222222222222222"));
    auto quiet = entry("https://three.example/quiet.bin");
    quiet.no_lookup = true;
    offered.push_back(quiet);
    grabber.add_links(offered, {}, nullptr);

    const auto hosts = [&](const std::vector<GrabberJob>& jobs) {
        std::map<std::string, int> count;
        for (const GrabberJob& job : jobs) ++count[job.address.host()];
        return count;
    };
    // Asking for jobs starts nothing; the caller starts each one under its index. The first host
    // has 20 links waiting but stops at four, which leaves four places for the second.
    const auto first = grabber.probe_jobs();
    EXPECT_EQ(hosts(first), (std::map<std::string, int>{{"one.example", 4}, {"two.example", 4}}));
    // Slots left empty keep all eight look-ups running, so the next request must come back empty
    // although links are still waiting.
    for (const GrabberJob& job : first) grabber.start_probe(job.index, ResultSlot<ProbeOutcome>::make_empty());
    EXPECT_TRUE(grabber.probe_jobs().empty());

    // One of the first host's ends: the next of that host takes its place.
    grabber.start_probe(first.front().index, filled(answer(1, "")));
    // This takes in the finished result. Seven look-ups then remain, three on the first host and
    // four on the second, so the free place can go only to the first host, whose next link is
    // 4.bin.
    grabber.frame_update();
    const auto next = grabber.probe_jobs();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next.front().address.text(), "https://one.example/4.bin");
    EXPECT_EQ(model::grabber::link_check_text(grabber.links()[27]), "Not looked up");
    EXPECT_EQ(model::grabber::link_check_text(grabber.links()[26]), "Magnet link");
}

// All four links turn out to be web pages, but the last one came from a page itself and is not
// read, so reading does not follow links from page to page.
TEST(grabber_lookups, TwoPagesReadAtOnceAndTheThirdOnceOneDelivered) {
    Grabber grabber = fresh();
    grabber.add_links(std::vector{entry("https://a.example/1"), entry("https://a.example/2"),
                                  entry("https://a.example/3"), entry("https://a.example/found", "https://x.example/")},
                      {}, nullptr);
    for (std::size_t i = 0; i < 4; ++i) grabber.start_probe(i, filled(answer(10, "", true)));
    // The answers have to be taken in first, since it is they that mark the links as pages to
    // read.
    grabber.frame_update();
    auto jobs = grabber.page_read_jobs();
    ASSERT_EQ(jobs.size(), 2u) << "a link with a referer is not read";
    std::vector<std::shared_ptr<ResultSlot<PageEntries>>> slots;
    for (const GrabberJob& job : jobs) {
        slots.push_back(ResultSlot<PageEntries>::make_empty());
        grabber.start_page_read(job.index, slots.back());
    }
    EXPECT_TRUE(grabber.page_read_jobs().empty());
    // The read has ended with no links, yet its place is not free until take_page_links collects
    // the result.
    slots[0]->fill({});
    EXPECT_TRUE(grabber.page_read_jobs().empty()) << "a result not yet taken still counts";
    EXPECT_TRUE(grabber.take_page_links().empty()) << "a page without links gives nothing";
    // A page that yielded nothing stays checked and can still be downloaded as it is, unlike one
    // whose links took its place.
    EXPECT_TRUE(grabber.links()[0].checked);
    jobs = grabber.page_read_jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.front().index, 2u);
}

// Links found on a page follow the same rule as links from the browser: cookies stay on the page's
// host and do not go from https to http. The private window mark passes on regardless of host.
TEST(grabber_lookups, PageLinksCarryCookiesOnlyWhereThePagesWouldGo) {
    struct Case {
        std::string page;
        std::string link;
        std::optional<std::string> cookies;
    };
    const Case cases[] = {
        {"https://a.example/list", "https://a.example/file.zip", "id=1"},
        {"https://a.example/list", "https://b.example/file.zip", std::nullopt},
        {"https://a.example/list", "http://a.example/file.zip", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        Grabber grabber = fresh();
        auto page = entry(c.page);
        page.cookies = "id=1";
        page.private_window = true;
        grabber.add_links(std::vector{page}, {}, nullptr);
        // The found entry is made without cookies or the private mark, so both can reach it only
        // from the page's link when the results are taken. No look-up is needed before a read is
        // started by hand.
        grabber.start_page_read(0, filled(PageEntries{entry(c.link, c.page)}));
        const auto found = grabber.take_page_links();
        // Each page gives a list of its own, so the outer size counts pages and the inner one
        // links.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].at(0).cookies, c.cookies);
        EXPECT_TRUE(found[0].at(0).private_window);
        EXPECT_FALSE(grabber.links()[0].checked) << "the page itself is not downloaded";
        // Taking the links also uses up the result, so a caller that asks on each frame does not
        // add them twice.
        EXPECT_TRUE(grabber.take_page_links().empty()) << "a page is read once";
    }
}

// A link is handed on when it is checked and not hidden, and the two are separate: hiding web
// pages leaves them checked, so they come back as soon as the setting is off.
TEST(grabber_choice, CheckedVisibleLinksPerPackage) {
    Grabber grabber = fresh();
    grabber.fill_example();
    ASSERT_EQ(grabber.packages.size(), 2u);
    EXPECT_EQ(grabber.packages[0].name, "holiday");
    EXPECT_TRUE(grabber.packages[0].extract);
    EXPECT_EQ(grabber.packages[1].name, "www.example.org/files");
    EXPECT_EQ(model::grabber::link_check_text(grabber.links()[2]), "Offline (404)");
    EXPECT_EQ(grabber.source, "Links from the browser");

    // Flattens the choice to one row per link, so the comparison covers the order of packages as
    // well as of the links in them.
    const auto names = [](const std::vector<ChosenPackage>& choice) {
        std::vector<std::string> out;
        for (const ChosenPackage& package : choice)
            for (const ChosenLink& link : package.links) out.push_back(package.package.name + ": " + link.name);
        return out;
    };
    EXPECT_EQ(names(grabber.choice()),
              (std::vector<std::string>{"holiday: holiday.part1.rar", "holiday: holiday.part2.rar",
                                        "www.example.org/files: manual.pdf", "www.example.org/files: setup.exe"}))
        << "the offline volume is unchecked and the web page hidden";
    // Nothing is admitted or checked in between, so index.html must have been checked all along
    // and was held back only by the setting.
    grabber.hide_pages = false;
    EXPECT_EQ(names(grabber.choice()).back(), "www.example.org/files: index.html");
    // The size travels with the chosen link, here 1.5 GiB: 1.5 times 1,073,741,824 bytes.
    EXPECT_EQ(grabber.choice().front().links.front().size, 1'610'612'736u);
}

}  // namespace
}  // namespace harvel::app
