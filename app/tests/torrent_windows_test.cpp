// "Torrent settings" and "Add trackers" on the App's side: how the form's
// boxes read (the ratio in hundredths, the port, minutes and upload), what
// OK stores, when the sharing goals go to the torrents again, the notice
// naming the handler's other programs, and which typed trackers pass.

#include <gtest/gtest.h>

#include "app/dialogs/torrent_windows.h"
#include "app/tests/app_rig.h"
#include "i18n/bidi.h"
#include "model/torrent_options/share_ratio.h"

namespace harvel::app {
namespace {

// A comma or a point separates the decimals and blanks around the number are dropped, so " 2.25 "
// gives 225. Text that is no number, and a plain 0, fall back to 200. A positive ratio below a
// hundredth is raised to 1 instead, and anything above 10000.00 is cut to 1'000'000.
TEST(torrent_settings_form, TheRatioIsReadInHundredthsAndNonsenseKeepsTwo) {
    const std::pair<std::string_view, std::uint32_t> cases[] = {
        {"1,5", 150},  {"1.5", 150}, {" 2.25 ", 225}, {"0", 200},    {"abc", 200}, {"", 200},
        {"0.001", 1},  {"0.005", 1}, {"99999", 1'000'000}, {"10000", 1'000'000}, {"1.2.3", 200}, {".5", 50},
    };
    for (const auto& [text, stored] : cases) EXPECT_EQ(model::share_ratio_or_default(text), stored) << text;
    // The way back from hundredths to text, with two decimals in each case: 5 becomes "0.05",
    // zero-padded. A stored 0 is shown as the smallest ratio, not as the default of 200 that a
    // typed "0" gets.
    EXPECT_EQ(model::share_ratio_text(200), "2.00");
    EXPECT_EQ(model::share_ratio_text(150), "1.50");
    EXPECT_EQ(model::share_ratio_text(5), "0.05");
    EXPECT_EQ(model::share_ratio_text(0), "0.01") << "a stored 0 counts as 1";
}

// The filter only limits characters and length; it does not check that the rest is a number.
// "1,5.25" keeps both separators, and it is the later reading that turns a text such as "1.2.3"
// into the default.
TEST(torrent_settings_form, TheNumberBoxesKeepTheirCharactersAndLengths) {
    struct Case {
        TorrentBox box;
        std::string typed;
        std::string kept;
    };
    // Foreign characters go first and the length is cut afterwards: "65a5350" becomes "655350" and
    // then "65535". Cutting to five first would leave "6553". The limits are six characters for
    // minutes and ratio, five for the port and seven for the upload.
    const Case cases[] = {
        {TorrentBox::minutes, "12abc3", "123"},      {TorrentBox::minutes, "1234567", "123456"},
        {TorrentBox::ratio, "1,5x.25", "1,5.25"},    {TorrentBox::ratio, "1234567", "123456"},
        {TorrentBox::port, "65a5350", "65535"},      {TorrentBox::upload, "123456789", "1234567"},
    };
    // Each case is copied, because clean_box_text rewrites the string it is given and the table is
    // const.
    for (Case c : cases) {
        clean_box_text(c.box, c.typed);
        EXPECT_EQ(c.typed, c.kept);
    }
}

// Numbers too large are not clamped to the upper limit. Port 65536, one more than 16 bits hold,
// reads as 0, the value for a picked port, and an upload of twenty digits, more than 64 bits hold,
// reads as 1. Upload and minutes never read as 0 here, even when "0" is typed.
TEST(torrent_settings_form, EmptyOrOutOfRangeTextsReadAsTheSmallestValue) {
    EXPECT_EQ(port_of(""), 0);
    EXPECT_EQ(port_of("65536"), 0);
    EXPECT_EQ(port_of("6881"), 6881);
    EXPECT_EQ(upload_kb_of(""), 1U);
    EXPECT_EQ(upload_kb_of("0"), 1U);
    EXPECT_EQ(upload_kb_of("99999999999999999999"), 1U);
    EXPECT_EQ(upload_kb_of("250"), 250U);
    EXPECT_EQ(minutes_of("1"), 1U);
    EXPECT_EQ(minutes_of("0"), 1U);
    EXPECT_EQ(minutes_of("90"), 90U);
}

TEST(torrent_settings_form, TheFormShowsTheStoredValuesAndZeroForAPickedPort) {
    model::Settings settings;
    settings.torrent_port = 0;
    settings.torrent_stop_ratio = 150;
    // A stored 0 is out of range for the upload limit, so the box shows 1, the same value that
    // reading "0" from the box gives.
    settings.torrent_upload_kb = 0;
    settings.torrent_handler = true;
    const TorrentSettingsForm form = torrent_settings_form(settings);
    EXPECT_EQ(form.port_text, "0");
    EXPECT_EQ(form.ratio_text, "1.50");
    EXPECT_EQ(form.upload_text, "1");
    EXPECT_TRUE(form.handler);
    EXPECT_FALSE(form.socks5_ready) << "no proxy in the options";
    // socks5_ready is worked out while the form is built, so the form made above keeps its false.
    // A second form has to be built from the changed settings to see the proxy.
    settings.proxy_mode = 3;
    settings.proxy_host = "socks5://127.0.0.1";
    settings.proxy_port = "1080";
    EXPECT_TRUE(torrent_settings_form(settings).socks5_ready) << "Options name a SOCKS5 proxy";
}

// show_picked_port fills the box only while the stored port is 0 and the user has not typed in it.
// The form has to tell a shown port from a typed one, or pressing OK would turn a port picked at
// the start into a fixed one.
TEST(torrent_settings_form, ThePortInUseShowsInABoxForAPickedPortWhichLeftAsItIsStaysPicked) {
    model::Settings settings;
    TorrentSettingsForm form = torrent_settings_form(settings);
    show_picked_port(form, 51234);
    EXPECT_EQ(form.port_text, "51234");
    // The box reads 51234, yet the result is 0, since the text is still the one show_picked_port
    // put there.
    EXPECT_EQ(torrent_settings_result(form).network.port, 0) << "OK keeps a port picked at the start";
    form.port_text = "6881";
    EXPECT_EQ(torrent_settings_result(form).network.port, 6881) << "a port typed is kept";

    settings.torrent_port = 6881;
    TorrentSettingsForm fixed = torrent_settings_form(settings);
    show_picked_port(fixed, 51234);
    EXPECT_EQ(fixed.port_text, "6881") << "a fixed port is what the box shows";
    TorrentSettingsForm typed = torrent_settings_form(model::Settings{});
    // The typed text comes before the picked port is known, so the late answer must not overwrite
    // it.
    typed.port_text = "7000";
    show_picked_port(typed, 51234);
    EXPECT_EQ(typed.port_text, "7000") << "the answer comes after the user typed";
}

// The check is all or nothing: one refused line rejects the whole text, even when the other lines
// are good, and the error names the refused addresses so that the user can correct them.
TEST(add_trackers_check, EachLineIsATrackerAddressAwayFromTheLocalNetwork) {
    const std::string not_tracker = "Not a tracker address: ";
    const std::string local = "A tracker on this computer or the local network is never contacted: ";
    struct Case {
        std::string text;
        // Set when the text should pass, holding the addresses in typed order; nullopt means that
        // refusal is the text to expect.
        std::optional<std::vector<std::string>> accepted;
        std::string refusal;
    };
    const std::string good = "udp://tracker.example.org:6969/announce";
    const std::string web = "https://tracker.example.net/announce";
    // Lines are trimmed, including the "\r" of a Windows line end, blank lines are skipped and a
    // repeated address is kept once. The scheme must be in lower case. When several lines fail,
    // the wrong addresses are gathered into one sentence in the plural, and the local ones follow
    // in a second sentence.
    const Case cases[] = {
        {" \n\n  \n", std::nullopt, "Enter a tracker's address, one a line"},
        {good + "\n" + web, std::vector{good, web}, {}},
        {"  " + good + "  \r\n" + good + "\n", std::vector{good}, {}},
        {good + "\nftp://tracker.example.org/announce\n" + web, std::nullopt, not_tracker + "ftp://tracker.example.org/announce"},
        {good + "\ntracker.example.org:6969\n", std::nullopt, not_tracker + "tracker.example.org:6969"},
        {"UDP://tracker.example.org/announce", std::nullopt, not_tracker + "UDP://tracker.example.org/announce"},
        {"http://127.0.0.1:8080/announce", std::nullopt, local + "http://127.0.0.1:8080/announce"},
        {web + "\nudp://192.168.1.1:6969", std::nullopt, local + "udp://192.168.1.1:6969"},
        {"http://x.local/announce\n" + good, std::nullopt, local + "http://x.local/announce"},
        {"ftp://a.example/x\n" + good + "\nb.example\nhttp://10.0.0.1/announce", std::nullopt,
         "Not tracker addresses: ftp://a.example/x, b.example " + local + "http://10.0.0.1/announce"},
    };
    for (const Case& c : cases) {
        const auto checked = check_tracker_lines(c.text);
        if (c.accepted) {
            // The message after << is evaluated only when the assertion fails, so error() is not
            // called on a result that holds a value. ASSERT also leaves the test before the
            // dereference below could touch an empty result.
            ASSERT_TRUE(checked) << c.text << ": " << checked.error();
            EXPECT_EQ(*checked, *c.accepted) << c.text;
        } else {
            ASSERT_FALSE(checked) << c.text;
            // The expected texts are plain, so the isolate marks placed around parts of the
            // message are stripped before comparing.
            EXPECT_EQ(i18n::strip_isolate(checked.error()), c.refusal) << c.text;
        }
    }
}

// A null pointer, which is what getenv returns for an unset variable, and an empty text both give
// an empty list.
TEST(torrent_handler_notice, TheTestVariableNamesTheOtherProgramsInTheNotice) {
    EXPECT_EQ(test_torrent_defaults(nullptr), std::vector<std::string>{});
    EXPECT_EQ(test_torrent_defaults(""), std::vector<std::string>{});
    EXPECT_EQ(test_torrent_defaults("Other App"), std::vector<std::string>{"Other App"});
    // Names are split at semicolons, the blank after one is trimmed and empty pieces are dropped,
    // so "One; Two;;" gives two names and not four.
    EXPECT_EQ(test_torrent_defaults("One; Two;;"), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(i18n::strip_isolate(other_holders_text({"One", "Two"})),
              "One, Two still open magnet links or .torrent files on this desktop. Choose Harvel for them in your "
              "desktop's default applications.");
}

class TorrentSettingsApply : public test::AppRig {};

TEST_F(TorrentSettingsApply, OkStoresEveryValueAndHandsChangedGoalsOnce) {
    auto app = make_app();
    app->settings.torrent_keep_sharing = true;
    app->settings.torrent_handler = false;
    open_torrent_settings(*app);
    ASSERT_TRUE(app->torrent_windows.settings);
    // The reference points into the optional that apply_torrent_settings empties, so it must not
    // be used after the first apply. The later rounds open the window again and go through
    // app->torrent_windows each time.
    TorrentSettingsForm& form = *app->torrent_windows.settings;
    form.port_text = "";
    form.network.blocklist = "  https://lists.example.org/level1.p2p \n";
    form.network.dht = false;
    form.upload_on = true;
    form.upload_text = "300";
    // Collects across all four rounds, so the counts below are running totals: 0, then 1, and
    // still 1 after the last two.
    test::LogLines lines;
    const std::string_view handed = "new sharing goals handed";

    apply_torrent_settings(*app, torrent_settings_result(form));
    EXPECT_FALSE(app->torrent_windows.settings);
    EXPECT_EQ(app->settings.torrent_port, 0);
    EXPECT_EQ(app->settings.torrent_blocklist, "https://lists.example.org/level1.p2p") << "trimmed";
    EXPECT_FALSE(app->settings.torrent_dht);
    EXPECT_TRUE(app->settings.torrent_upload_on);
    EXPECT_EQ(app->settings.torrent_upload_kb, 300U);
    EXPECT_TRUE(app->list_changed);
    EXPECT_EQ(lines.count(handed), 0U) << "no goal changed";
    EXPECT_EQ(torrent_settings_form(app->settings).port_text, "0") << "the empty port shows as 0 again";

    open_torrent_settings(*app);
    // Switching the ratio goal on is itself a change of goals; its value is stored as 150, from
    // "1,5" with a comma.
    app->torrent_windows.settings->ratio_on = true;
    app->torrent_windows.settings->ratio_text = "1,5";
    apply_torrent_settings(*app, torrent_settings_result(*app->torrent_windows.settings));
    EXPECT_EQ(app->settings.torrent_stop_ratio, 150U);
    EXPECT_EQ(lines.count(handed), 1U) << "a goal appeared";

    open_torrent_settings(*app);
    app->torrent_windows.settings->minutes_text = "5";  // the time goal is off: its value does not count
    apply_torrent_settings(*app, torrent_settings_result(*app->torrent_windows.settings));
    EXPECT_EQ(lines.count(handed), 1U);

    open_torrent_settings(*app);
    // Sharing ends and the ratio changes from 1.50 to 3 in the same OK. The count must stay at 1
    // although a goal's value differs, because goals are not handed out once sharing is off.
    app->torrent_windows.settings->keep_sharing = false;
    app->torrent_windows.settings->ratio_text = "3";
    apply_torrent_settings(*app, torrent_settings_result(*app->torrent_windows.settings));
    EXPECT_FALSE(app->settings.torrent_keep_sharing);
    EXPECT_EQ(lines.count(handed), 1U) << "sharing ended: the switch alone tells the torrents";
}

TEST_F(TorrentSettingsApply, AddTrackersOpensOnlyForATorrentRow) {
    auto app = make_app();
    model::Item& plain = add_row(*app, "/a.bin", "a.bin");
    open_add_trackers(*app, plain.id);
    EXPECT_FALSE(app->torrent_windows.trackers);
    model::Item& row = add_row(*app, "/b.bin", "show");
    // Having a TorrentSpec is what makes a row a torrent row here; an empty one is enough, and the
    // plain row above, which has none, opens nothing.
    row.torrent = model::TorrentSpec{};
    open_add_trackers(*app, row.id);
    ASSERT_TRUE(app->torrent_windows.trackers);
    // The window keeps the row's id as well as its name, so the typed trackers can be matched to
    // the row by id.
    EXPECT_EQ(app->torrent_windows.trackers->item, row.id);
    EXPECT_EQ(app->torrent_windows.trackers->name, "show");
    close_add_trackers(*app);
    EXPECT_FALSE(app->torrent_windows.trackers);
}

}  // namespace
}  // namespace harvel::app
