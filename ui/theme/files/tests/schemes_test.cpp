// pywal's colour files and Base16 schemes read as theme documents.

#include <gtest/gtest.h>

#include "ui/theme/color_hex.h"
#include "ui/theme/colour_math.h"
#include "ui/theme/files/schemes.h"
#include "ui/theme/files/theme_file.h"

namespace harvel::ui::theme {
namespace {

// Goes straight to from_pywal, so is_pywal has no part in these cases.
std::expected<SchemeReading, std::string> pywal(std::string_view text) {
    return schemes::from_pywal(Document::parse(text));
}

// color5 to color7 and color9 to color15 are left out on purpose to show that they are optional.
// The doubled backslashes are JSON escapes, so the path read has single ones.
constexpr std::string_view full_pywal = R"({
  "wallpaper": "C:\\Pictures\\sea.jpg",
  "special": {"background": "#101010", "foreground": "#e0e0e0"},
  "colors": {"color0": "#101010", "color1": "#ff5555", "color2": "#55ff55", "color3": "#ffff55",
             "color4": "#202080", "color8": "#909090"}
})";

TEST(themefile_schemes, pywal_document_from_seeds) {
    const auto reading = pywal(full_pywal);
    ASSERT_TRUE(reading) << reading.error();
    const Document& doc = reading->document;
    EXPECT_EQ(doc["name"], "pywal: sea.jpg");
    EXPECT_EQ(doc["inherits"], "classic");
    EXPECT_EQ(doc["seeds"]["accent"], doc["seeds"]["selection"]);
    EXPECT_EQ(doc["seeds"]["surface"], "#101010");
    // color8 arrives unchanged because it already reads on the faces; had it been raised, the
    // count of notes below would be two.
    EXPECT_EQ(doc["colors"]["text.muted"], "#909090");
    // The dark blue accent can't read on the dark faces: raised, and said.
    ASSERT_EQ(reading->notes.size(), 1U);
    EXPECT_TRUE(reading->notes[0].starts_with("contrast: accent #202080 made #")) << reading->notes[0];
    EXPECT_TRUE(reading->notes[0].ends_with(" to read at 3:1")) << reading->notes[0];
}

TEST(themefile_schemes, pywal_refusals_and_names) {
    struct Case {
        std::string_view text;
        std::string outcome;  // the name, or the error
    };
    // The first case lists missing names in reading order, the special colours before the numbered
    // ones. In the second, color12 fills no role but still fails the file when malformed. In the
    // third, the number 3 is a present value of the wrong kind, and its error comes before any
    // missing colour is reported. The last shows that three-digit colours pass and that a
    // wallpaper of "None" adds nothing to the name.
    const Case cases[] = {
        {R"({"colors": {"color0": "#000000", "color2": "#00ff00", "color4": "#0000ff"}})",
         "pywal's colours lack special.background, special.foreground, colors.color1, colors.color3"},
        {R"({"special": {"background": "#000000", "foreground": "#ffffff"},
             "colors": {"color1": "#f00", "color2": "#0f0", "color3": "#ff0", "color4": "#00f", "color12": "#zz0000"}})",
         "colors.color12: \"#zz0000\" is not a colour"},
        {R"({"special": {"background": 3, "foreground": "#ffffff"}})", "special.background: 3 is not a colour"},
        {R"({"wallpaper": "None", "special": {"background": "#000000", "foreground": "#ffffff"},
             "colors": {"color1": "#f00", "color2": "#0f0", "color3": "#ff0", "color4": "#00f"}})",
         "pywal"},
    };
    for (const auto& c : cases) {
        const auto reading = pywal(c.text);
        EXPECT_EQ(reading ? reading->document["name"].get<std::string>() : reading.error(), c.outcome) << c.text;
    }
}

TEST(themefile_schemes, pywal_muted_text_without_color8) {
    const auto reading = pywal(R"({"special": {"background": "#000000", "foreground": "#ffffff"},
        "colors": {"color1": "#ff8080", "color2": "#80ff80", "color3": "#ffff80", "color4": "#8080ff"}})");
    ASSERT_TRUE(reading);
    // The plain mix is expected, which holds only because it already reads on the near-black faces
    // and is not raised.
    EXPECT_EQ(reading->document["colors"]["text.muted"], color_hex(mix_colors_oklab(white, black, 0.35F)));
}

// Every required slot except base00, so each case below supplies its own and can be told by its
// surface.
constexpr std::string_view base16_tail =
    "base01: 343d46\nbase04: a7adba\nbase05: c0c5ce\nbase08: bf616a\nbase0A: ebcb8b\nbase0B: a3be8c\nbase0D: 8fa1b3\n";

TEST(themefile_schemes, base16_line_reader) {
    struct Case {
        std::string text;
        std::string outcome;  // name and surface, or the error
    };
    const std::string tail(base16_tail);
    const std::string flat = "base00: 000000\n" + tail;
    std::string indented = "palette:\n";
    // Indents each line by two spaces to make the nested palette form. The text must end in a
    // newline: otherwise end would be npos, end + 1 would wrap to 0 and the loop would start over
    // for good.
    for (std::size_t at = 0; at < flat.size();) {
        const auto end = flat.find('\n', at);
        indented += "  " + flat.substr(at, end - at + 1);
        at = end + 1;
    }
    const Case cases[] = {
        {"base00: 'ffffff' # white\n" + tail, "stem #ffffff"},
        {"base00: \"#fff\"\n" + tail, "stem #ffffff"},
        {"\xef\xbb\xbfname: A\r\nscheme: B\r\nbase00: 000000\r\n" + tail, "A #000000"},
        {"scheme: B\nname: A\nbase00: 000000\n" + tail, "A #000000"},
        {"name: Flat\n" + indented, "Flat #000000"},
        {"  base00: ffffff\nbase00: 000000\n" + tail + "base10: zz\nbase17: 123456\n", "stem #000000"},
        {"base00: fffff\n" + tail, "line 1: base00: fffff is not a colour"},
        {"x: 'open\n", "line 1: a quote isn't closed"},
        {"# c\nx: 'a' b\n", "line 2: text after a quoted value"},
        {"just words\n", "line 1: not a key: value line"},
        {"name: empty\n", "not a Base16 scheme: no base00 to base0F"},
        {"base00: 000000\nbase05: ffffff\n", "the scheme lacks base01, base04, base08, base0A, base0B, base0D"},
    };
    for (const auto& c : cases) {
        const auto reading = schemes::from_base16(c.text, "stem");
        // The surface is compared because it comes from base00 and the contrast fix leaves faces
        // alone, so the expected text is exactly what was read.
        const std::string got = reading ? reading->document["name"].get<std::string>() + " " +
                                              reading->document["seeds"]["surface"].get<std::string>()
                                        : reading.error();
        EXPECT_EQ(got, c.outcome) << c.text;
    }
}

TEST(themefile_schemes, contrast_fix_lines) {
    SchemeColors readable{.background = white, .surface = white, .header = white, .text = black,
                          .text_muted = rgb(0x50, 0x50, 0x50), .accent = rgb(0, 0, 0xc0),
                          .error = 0, .warning = 0, .success = 0};
    EXPECT_TRUE(fix_scheme_contrast(readable).empty());
    // No lines from the first call means that nothing was changed, so this copy differs from a
    // readable scheme in its muted text alone and exactly one line is due.
    SchemeColors pale = readable;
    pale.text_muted = rgb(0xd0, 0xd0, 0xd0);
    const auto lines = fix_scheme_contrast(pale);
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_TRUE(lines[0].starts_with("contrast: text.muted #d0d0d0 made #")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(" to read at 4.5:1")) << lines[0];
    // The struct is changed in place, so the raised colour is measured there and not only
    // reported.
    EXPECT_GE(contrast_ratio(pale.text_muted, white), 4.5F);
}

}  // namespace
}  // namespace harvel::ui::theme
