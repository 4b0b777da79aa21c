// The Server row: the reach words and texts, the country table, the
// address classes and the hover's lines as tables; the place of records
// with public addresses found in the carried database; and the row drawn
// in a headless window: flag or icon, a narrow row cutting the place and
// keeping the reach whole with the whole place in the hover, and the row
// mirrored as a whole inside a right-to-left frame.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "i18n/tr.h"
#include "i18n/ui_locale.h"
#include "memory_support.h"
#include "model/geo/geo_database.h"
#include "ui/theme/dark_mode.h"
#include "ui/whereis/country_names.h"
#include "ui/whereis/server_line.h"
#include "ui/whereis/server_place.h"
#include "ui/widgets/mirror/mirror_frame.h"

namespace harvel::ui::whereis {
namespace {

using model::Seen;

// `seen({})` is a record whose address is missing, which is not the same as an absent record:
// place_of answers "unknown" for it, while server_line shows three dots for std::nullopt.
Seen seen(std::optional<std::string> ip, std::optional<std::uint32_t> rtt = {}, bool proxied = false,
          std::optional<std::string> cdn = {}) {
    return Seen{.ip = std::move(ip), .rtt_ms = rtt, .proxied = proxied, .cdn = std::move(cdn)};
}

// Polls every 10 ms for at most 60 seconds. The ASSERT leaves only this helper, so after a timeout
// the calling test is marked failed but its body still runs on.
void wait_for_database() {
    model::geo::preload();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!model::geo::is_ready() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(model::geo::is_ready());
}

TEST(ServerReach, RoundTripsAreNearMediumOrFarAndNeverBelowOneMillisecond) {
    // The values stand on both sides of each bound, 59 and 60, 149 and 150. Zero checks the raise
    // to 1, and the largest 32-bit value checks that the number is written whole and without
    // grouping marks.
    const struct {
        std::uint32_t ms;
        const char* text;
        Reach reach;
    } cases[] = {{0, "about 1 ms (near)", Reach::near},     {59, "about 59 ms (near)", Reach::near},
                 {60, "about 60 ms (medium)", Reach::medium}, {149, "about 149 ms (medium)", Reach::medium},
                 {150, "about 150 ms (far)", Reach::far},     {4294967295u, "about 4294967295 ms (far)", Reach::far}};
    for (const auto& c : cases) EXPECT_EQ(reach_of(seen({}, c.ms)), (ReachText{c.text, c.reach})) << c.ms;
    // An address alone gives no reach; only a measured time does.
    EXPECT_EQ(reach_of(seen("8.8.8.8")), std::nullopt);
}

TEST(ServerReach, TheRoundTripIsWrittenInTheInterfacesDigits) {
    i18n::set_ui_language("fa");
    const auto persian = reach_of(seen({}, 23));
    // English is set back before the first assertion, because a failing ASSERT returns at once and
    // would leave Persian on for the tests that follow.
    i18n::set_ui_language("en");
    ASSERT_TRUE(persian);
    EXPECT_NE(persian->text.find("\u06F2\u06F3"), std::string::npos) << persian->text;  // ۲۳
    // Finding the Persian digits is not enough: this also rules out the number appearing in Latin
    // digits.
    EXPECT_EQ(persian->text.find("23"), std::string::npos) << persian->text;
}

TEST(ServerCountries, CodesAreTwoCapitalLettersOfTheTable) {
    EXPECT_EQ(country_count(), 250u);
    // The lookup is exact: lower case, three letters, an unassigned pair and an empty code all
    // give no name rather than a near match.
    const struct {
        const char* code;
        std::optional<std::string> name;
    } cases[] = {{"XK", "Kosovo"}, {"US", "United States"}, {"CI", "Côte d'Ivoire"}, {"ZW", "Zimbabwe"},
                 {"AD", "Andorra"}, {"QQ", std::nullopt},   {"us", std::nullopt},     {"USA", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(country_name(c.code), c.name) << c.code;
}

TEST(ServerPlace, AddressesWithoutACountryAreClassifiedByTheirBytes) {
    const struct {
        const char* address;
        PlaceIcon icon;
    } cases[] = {{"127.0.0.1", PlaceIcon::computer},  {"127.9.9.9", PlaceIcon::computer},
                 {"::1", PlaceIcon::computer},        {"::ffff:127.0.0.1", PlaceIcon::computer},
                 {"10.1.2.3", PlaceIcon::network},    {"172.16.0.1", PlaceIcon::network},
                 {"172.31.1.1", PlaceIcon::network},  {"192.168.1.1", PlaceIcon::network},
                 {"169.254.1.1", PlaceIcon::network}, {"fe80::1", PlaceIcon::network},
                 {"fd12::1", PlaceIcon::network},     {"fc00::1", PlaceIcon::network},
                 {"::ffff:10.1.2.3", PlaceIcon::none}, {"172.32.0.1", PlaceIcon::none},
                 {"224.0.0.1", PlaceIcon::none},      {"::", PlaceIcon::none}};
    // The parse result is dereferenced unchecked, so every address added to the table must be one
    // that parses.
    for (const auto& c : cases)
        EXPECT_EQ(address_class(*model::geo::parse_ip_address(c.address)), c.icon) << c.address;
}

TEST(ServerPlace, RecordsFindTheirPlaceInTheCarriedDatabase) {
    wait_for_database();
    // The expected flag numbers are read from the database itself, so the test fixes the country
    // names but not the numbering.
    const auto us = model::geo::country_of("8.8.8.8");
    ASSERT_TRUE(us);
    const struct {
        Seen record;
        Place want;
    } cases[] = {
        {seen("8.8.8.8", 23), {false, "United States", PlaceIcon::none, us->number}},
        {seen("2.2.2.2", 40, true), {false, "through a proxy in France", PlaceIcon::none, model::geo::country_of("2.2.2.2")->number}},
        {seen("127.0.0.1", 1), {false, "this computer", PlaceIcon::computer, {}}},
        {seen("127.0.0.1", 1, true), {false, "through a proxy", PlaceIcon::computer, {}}},
        {seen("192.168.0.7"), {false, "the local network", PlaceIcon::network, {}}},
        {seen("::ffff:10.1.2.3"), {false, "unknown", PlaceIcon::none, {}}},
        {seen({}, 5), {false, "unknown", PlaceIcon::none, {}}},
        {seen("not an address"), {false, "unknown", PlaceIcon::none, {}}},
    };
    for (const auto& c : cases) EXPECT_EQ(place_of(c.record), c.want) << c.record.ip.value_or("(none)");
}

TEST(ServerPlace, AnAddressWaitsForTheDatabaseAndStartsItsLoading) {
    // The loading state can be seen only before the database is in. Once another test in the same
    // process has loaded it, there is nothing left to check here.
    if (model::geo::is_ready()) GTEST_SKIP() << "the database was loaded before this test";
    EXPECT_TRUE(place_of(seen("8.8.8.8")).loading);
    EXPECT_FALSE(place_of(seen({})).loading) << "a record without an address needs no database";
    wait_for_database();  // the first call started the loader
    EXPECT_FALSE(place_of(seen("8.8.8.8")).loading);
}

TEST(ServerHover, LinesFollowTheRecordsFields) {
    // Taken from the database's own function, so the cases check where the credit stands; its
    // wording is checked only by the search at the end.
    const std::string credit(model::geo::data_credit());
    // English needs no isolate around the address: format_named drops it.
    const std::string address = "Address: 2001:db8::1";
    const std::string cdn = "Cloudflare serves this file: the place is its server's, often near you, not the site owner's.";
    const std::string proxy = "A proxy carries this download: the place and the time are the proxy's, not the server's.";
    const std::string trip = "The time is a round trip, measured as this download's own connections opened.";
    // The fullest case fixes the order: address, delivery network, proxy, round trip, credit. The
    // others show that a missing field drops its line and leaves no blank one.
    const struct {
        Seen record;
        std::string want;
    } cases[] = {
        {seen({}), credit},
        {seen("2001:0db8:0::1"), address + "\n" + credit},
        {seen("2001:db8::1", 7), address + "\n" + trip + "\n" + credit},
        {seen("2001:db8::1", 7, true, "Cloudflare"), address + "\n" + cdn + "\n" + proxy + "\n" + trip + "\n" + credit},
        {seen({}, {}, true), proxy + "\n" + credit},
    };
    for (const auto& c : cases) EXPECT_EQ(hover_text(c.record), c.want);
    EXPECT_NE(credit.find("geoip-database"), std::string::npos);
}

// The row drawn in a headless window, with the paint record.
class ServerLineDrawn : public memory::testing::MemoryTest {
protected:
    // Clears the record first, so the queries below see one frame only; anything needed from an
    // earlier frame must be copied before the next draw. The mirror scope has to be alive while
    // the row is drawn, and the constant key keeps the hover area's id the same from frame to
    // frame.
    void draw(const std::optional<Seen>& record, float left, float right) {
        painted.clear();
        window.frame([&](host::Ui& host_ui) {
            memory::WidgetUi ui(host_ui, &engine(), &painted);
            widgets::MirrorScope frame(0, 400);
            server_line(ui, record, left, 30, right, "row");
        });
    }
    // Returns copies, which stay valid after the next draw clears the record.
    std::vector<widgets::PaintedItem> of_kind(std::string_view kind) const {
        std::vector<widgets::PaintedItem> found;
        for (const auto& item : painted)
            if (item.kind == kind) found.push_back(item);
        return found;
    }
    // Finds the first text by its beginning, so a caller need not know how the text ends.
    std::optional<widgets::PaintedItem> text(std::string_view starting) const {
        for (const auto& item : painted)
            if (item.kind == "text" && item.text.starts_with(starting)) return item;
        return std::nullopt;
    }
    // As wide as the mirror frame 0..400 that `draw` sets up.
    ui::testing::HeadlessWindow window{400, 100};
    widgets::PaintRecord painted;
};

TEST_F(ServerLineDrawn, APublicAddressShowsItsFlagCountryDotAndReachInItsColour) {
    wait_for_database();
    draw(seen("8.8.8.8", 23), 10, 390);
    const auto us = model::geo::country_of("8.8.8.8");
    const auto images = of_kind("image");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].text, "country-flags:" + std::to_string(us->number));
    // From left 10 and baseline 30: x runs 10 to 10 + 16, y from 30 - 10 to 30 + 2.
    EXPECT_EQ(images[0].rect, (widgets::Rect{10, 20, 26, 32}));
    const auto country = text("United States");
    const auto reach = text("about 23 ms (near)");
    ASSERT_TRUE(country && reach);
    // The text starts 21 points after the left edge, 10 + 21 = 31, with a point of tolerance.
    EXPECT_NEAR(country->rect.x0, 31, 1);
    EXPECT_EQ(reach->colour, theme::active_palette().reach_near);
    EXPECT_EQ(of_kind("circle").size(), 1u);
    EXPECT_GT(reach->rect.x0, country->rect.x1 + 6);
}

TEST_F(ServerLineDrawn, NoRecordAndALoadingDatabaseShowThreeDots) {
    // An absent record takes the loading path without the database, so no wait is needed and the
    // result does not depend on which tests ran before.
    draw(std::nullopt, 10, 390);
    ASSERT_TRUE(text("..."));
    EXPECT_EQ(text("...")->colour, theme::active_palette().text_muted);
}

TEST_F(ServerLineDrawn, ANarrowRowCutsThePlaceKeepsTheReachAndHoversTheWholePlace) {
    wait_for_database();
    // A long place: through a proxy in a country.
    const Seen narrow = seen("2.2.2.2", 200, true);
    // Only 230 points lie between the edges, too few for the whole place beside its reach, so the
    // place has to give way.
    draw(narrow, 10, 240);
    const auto reach = text("about 200 ms (far)");
    ASSERT_TRUE(reach) << "the reach was cut";
    EXPECT_LE(reach->rect.x1, 241);
    std::optional<widgets::PaintedItem> place;
    // The row writes two texts, so the one that is not the reach is the place.
    for (const auto& item : of_kind("text"))
        if (item.text != reach->text) place = item;
    ASSERT_TRUE(place);
    EXPECT_TRUE(place->text.ends_with("...")) << place->text;
    // With its three dots removed, the cut text must be a plain beginning of the whole place.
    EXPECT_TRUE(std::string("through a proxy in France").starts_with(place->text.substr(0, place->text.size() - 3)));

    // The hover area starts at x 10 and spans y 19 to 35 for baseline 30, so the point (60, 26)
    // lies inside it.
    window.push(memory::testing::move_to(60, 26));
    draw(narrow, 10, 240);
    // One frame sees the pointer arrive; then the clock moves on and the row is drawn again, so
    // the hover has lasted a while when the final frame looks for the tip.
    window.advance(std::chrono::seconds(1));
    draw(narrow, 10, 240);
    window.advance(std::chrono::milliseconds(100));
    std::optional<std::string> tip;
    // Drawn by hand instead of through `draw`, because the tip is read from the `ui` object, which
    // lives only inside the frame. The text is copied out for the checks below.
    window.frame([&](host::Ui& host_ui) {
        memory::WidgetUi ui(host_ui, &engine(), &painted);
        server_line(ui, narrow, 10, 30, 240, "row");
        if (ui.memory().tip) tip = ui.memory().tip->text;
    });
    ASSERT_TRUE(tip) << "no tip over the cut row";
    // The whole place leads the hover only when it was cut, so this also shows that the row
    // noticed the cut.
    EXPECT_TRUE(tip->starts_with("through a proxy in France\nAddress: ")) << *tip;
}

TEST_F(ServerLineDrawn, ARightToLeftInterfaceMirrorsTheWholeRow) {
    wait_for_database();
    draw(seen("8.8.8.8", 23), 10, 390);
    // Copied now, since the next draw clears the record it comes from.
    const auto ltr_flag = of_kind("image").at(0).rect;
    i18n::set_ui_language("fa");
    // Must be read while Persian is set; after the switch back, tr would give the English name.
    const std::string persian_name = i18n::tr("United States");
    draw(seen("8.8.8.8", 23), 10, 390);
    i18n::set_ui_language("en");
    // Mirrored in the frame 0..400: the flag lands at 400 − its x, and the
    // dot stands 6 points left of the (translated) country's start.
    const auto rtl_flag = of_kind("image").at(0).rect;
    const auto rtl_dot = of_kind("circle").at(0).rect;
    // The flag at 10..26 must land at 374..390 with its height unchanged.
    EXPECT_EQ(rtl_flag, (widgets::Rect{400 - ltr_flag.x1, ltr_flag.y0, 400 - ltr_flag.x0, ltr_flag.y1}));
    const auto country = text(persian_name);
    ASSERT_TRUE(country);
    EXPECT_NEAR(rtl_dot.x1, country->rect.x0 - 6, 2);
    // In the mirrored row, every text lies wholly to the left of the flag.
    for (const auto& item : of_kind("text")) EXPECT_LT(item.rect.x1, rtl_flag.x0) << item.text;
}

}  // namespace
}  // namespace harvel::ui::whereis
