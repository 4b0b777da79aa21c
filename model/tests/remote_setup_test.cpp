// The phone remote's set-up: its host names and public address from the
// environment, its page texts in the visitor's language, and the pairing
// QR code as console text, decoded back by zbarimg.

#include <gtest/gtest.h>

#include <fstream>

#include "i18n/bidi.h"
#include "i18n/ui_locale.h"
#include "model/remote/qr_text.h"
#include "model/remote/remote_page_texts.h"
#include "model/remote/remote_public_url.h"
#include "model/remote/remote_settings.h"
#include "testing/child_process.h"
#include "testing/temp_folder.h"

namespace {

using namespace harvel::model;

TEST(RemoteSwitches, HostNamesAndPublicAddress) {
    // Names are split at commas and trimmed of spaces, and an empty piece is dropped: the doubled
    // comma after nas.local adds no fourth name, and a value of nothing but separators gives an
    // empty list.
    EXPECT_EQ(host_names_from("phone.lan, nas.local,, laptop "), (std::vector<std::string>{"phone.lan", "nas.local", "laptop"}));
    EXPECT_TRUE(host_names_from(" , ").empty());

    struct Case {
        const char* value;
        std::optional<std::string> expected;
    };
    // Only the space around the value is forgiven, its newline included; the closing slash stays.
    // Plain http, a scheme in capitals and a byte that is not UTF-8 are each refused, and a null
    // pointer gives no address either.
    const Case cases[] = {
        {"  https://remote.example:8463/ \n", "https://remote.example:8463/"},
        {"http://remote.example", std::nullopt},
        {"HTTPS://remote.example", std::nullopt},
        {"https://remote.\xff", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(public_url_from(c.value), c.expected) << (c.value ? c.value : "unset");

    Settings settings;
    settings.remote_on = true;
    settings.remote_port = 9000;
    settings.remote_listen = "0.0.0.0";
    // The fixed hosts live outside Settings, and the first call settles them for the process: the
    // second changes nothing, so the configuration below still holds a.lan and b.lan. A test that
    // needs other fixed hosts cannot set them after this one has run in the same process.
    set_fixed_remote_hosts(" a.lan ,b.lan");
    set_fixed_remote_hosts("ignored.lan");
    EXPECT_EQ(remote_config_from_settings(settings),
              (RemoteSettings{.extra_hosts = {"a.lan", "b.lan"}, .listen = "0.0.0.0", .port = 9000, .on = true}));
}

TEST(RemotePageTexts, EveryKeyInTheLanguageAskedFirst) {
    // The interface's language is shared state and the fallback for a visitor none of whose
    // languages has a catalogue, so it is set before any page is asked for.
    harvel::i18n::set_ui_language("en");
    struct Case {
        const char* languages;
        const char* code;
        const char* more;
    };
    // The order in the header decides, not the q weights: fa-IR at 0.1 wins over en at 0.9 because
    // it stands first. A region is ignored (en-GB counts as en), blank entries are skipped, and de
    // and ja fall through to the interface's English.
    const Case cases[] = {
        {"", "en", "More"},
        {"de-DE, ja;q=0.9", "en", "More"},
        {"fa-IR;q=0.1, en;q=0.9", "fa", "بیشتر"},
        {" ; , en-GB;q=0.2, fa;q=1", "en", "More"},
    };
    for (const Case& c : cases) {
        const RemotePageTexts page = remote_page_texts(c.languages);
        EXPECT_EQ(page.code, c.code) << c.languages;
        EXPECT_EQ(page.rtl, std::string_view(c.code) == "fa") << c.languages;
        // An exact count, so adding or removing a page text means changing this number too.
        EXPECT_EQ(page.texts.size(), 63u) << c.languages;
        EXPECT_EQ(page.texts.at("More"), c.more) << c.languages;
        if (page.rtl) {
            for (const auto& [key, text] : page.texts) EXPECT_NE(text, key) << key << ": the Persian page is Persian throughout";
        }
        EXPECT_EQ(page.texts.count("{n} KB"), 0u) << "units only under their unit: key";
        EXPECT_TRUE(page.texts.contains("unit:{n} MB/sec"));
    }
    EXPECT_EQ(remote_page_texts("fa").texts.at("unit:{n} KB"), "{n} کیلوبایت");
    // With the interface in Persian, the fallback can be told from a fixed English default.
    harvel::i18n::set_ui_language("fa");
    EXPECT_EQ(remote_page_texts("xx").code, "fa") << "no catalogue language: the interface's";
    // Put back because the setting outlasts this test.
    harvel::i18n::set_ui_language("en");
}

// The drawing turned back into modules (true is dark), border included.
std::vector<std::vector<bool>> modules_of(const std::string& drawing) {
    std::vector<std::vector<bool>> rows;
    std::size_t start = 0;
    while (start < drawing.size()) {
        // Each line must end in a newline, the last one too: the scan takes its bounds from the
        // newline found here.
        const std::size_t end = drawing.find('\n', start);
        // One line of text carries two rows of modules, the upper and lower halves of its
        // characters.
        std::vector<bool> upper, lower;
        for (std::size_t at = start; at < end;) {
            // A space is one byte, while the block characters are three bytes each in UTF-8, so
            // the step depends on the cell.
            const bool blank = drawing[at] == ' ';
            const std::string cell = drawing.substr(at, blank ? 1 : 3);
            at += cell.size();
            // Ink is light and the bare background dark. A space is therefore dark in both halves,
            // the lower half block (2584) dark only above, the upper half block (2580) dark only
            // below, and the full block light in both.
            upper.push_back(blank || cell == "\u2584");
            lower.push_back(blank || cell == "\u2580");
        }
        rows.push_back(upper);
        rows.push_back(lower);
        start = end + 1;
    }
    return rows;
}

// zbarimg's reading of the drawing, scaled up as a PGM image.
std::string decoded(const std::string& drawing) {
    const harvel::testing::TempFolder folder;
    // The drawing must not be empty, since the width is taken from the first row; the caller
    // asserts that first.
    const auto modules = modules_of(drawing);
    constexpr int scale = 8;
    const std::size_t width = modules.front().size() * scale, height = modules.size() * scale;
    // A binary PGM header: width, height and the greatest grey value, then one byte a pixel, 0 for
    // black and 255 for white. At eight pixels a module, 25 by 26 modules make 200 by 208 pixels.
    std::string image = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (const auto& row : modules)
        for (int repeat = 0; repeat < scale; ++repeat)
            for (const bool dark : row) image.append(scale, dark ? '\0' : '\xff');
    const auto picture = folder.write("code.pgm", image);
    const auto output = folder.path() / "zbar.txt";
    const auto zbarimg = harvel::testing::find_program("zbarimg");
    // A failure comes back as words in place of the decoded text, so the caller's comparison fails
    // and shows them.
    if (!zbarimg) return "zbarimg is missing";
    auto child = harvel::testing::ChildProcess::spawn({zbarimg->string(), "--quiet", "--raw", "--nodbus", picture.string()}, output);
    if (!child || child->wait_for_exit(std::chrono::seconds(60)) != 0) return "zbarimg failed";
    std::string text = harvel::testing::read_file(output);
    // Takes off the one newline zbarimg puts after the symbol's data.
    if (text.ends_with('\n')) text.pop_back();
    return text;
}

TEST(QrText, DecodesBackToItsInput) {
    const std::string pairing = "https://192.168.1.20:8463/pair?code=12345678&Name=Phone";
    // Lower-case letters need the QR code's byte mode, which holds at most 2953 bytes in the
    // largest version: 2900 fit, and the 3000 below do not.
    const std::string near_limit(2900, 'q');
    for (const std::string& text : {pairing, near_limit}) {
        const std::string drawing = qr_text(text);
        ASSERT_FALSE(drawing.empty()) << text.size();
        EXPECT_EQ(decoded(drawing), text) << text.size();
    }
    EXPECT_EQ(qr_text(std::string(3000, 'q')), "") << "fits no version";
}

TEST(QrText, SmallestCodeHasThirteenLinesOfTwentyFive) {
    const std::string drawing = qr_text("A");
    const auto modules = modules_of(drawing);
    // The smallest code is 21 modules a side, and a border of two on each side makes 25. Two rows
    // to a line need 13 lines, which leaves a 26th row in the lower half of the last.
    ASSERT_EQ(std::count(drawing.begin(), drawing.end(), '\n'), 13);
    for (std::size_t row = 0; row < modules.size(); ++row) {
        ASSERT_EQ(modules[row].size(), 25u);
        // Rows 0 and 1 are the top border; 23 and 24 are the bottom one, and 25 is the spare half
        // line, which must be light as well.
        const bool border = row < 2 || row >= 23;
        if (border) {
            EXPECT_EQ(std::count(modules[row].begin(), modules[row].end(), true), 0) << row;
        }
    }
    std::string light_line;
    for (int column = 0; column < 25; ++column) light_line += "\u2588";
    EXPECT_TRUE(drawing.ends_with(light_line + "\n")) << "the last line covers border rows only";
}

}  // namespace
