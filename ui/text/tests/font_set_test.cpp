// The UI font set over a private fontconfig folder and over the system's
// fonts: which families a language loads, the order families stack, when a
// language change builds again, the fallback chain and broken font files.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "testing/temp_folder.h"
#include "ui/text/font_build.h"
#include "ui/text/tests/text_support.h"

namespace harvel::ui::text {
namespace {

using Names = std::vector<std::string>;

// Paths of the installed fonts that the private folders are filled with. A font that isn't
// installed comes back as an empty path and fails the calling test here, with a message, instead
// of in some later family check. The Phoenician font is left out unless asked for, so that one
// test can look for its characters both with and without it.
std::vector<std::filesystem::path> fixture_files(bool phoenician = false) {
    std::vector<std::filesystem::path> files;
    for (std::string_view name : {"NotoSans-Regular.ttf", "NotoSansCJK-Regular.ttc",
                                  "NotoSansOriya-Regular.ttf", "NotoSansSymbols2-Regular.ttf"}) {
        files.push_back(testing::system_font(name));
    }
    if (phoenician) files.push_back(testing::system_font("NotoSansPhoenician-Regular.ttf"));
    for (const auto& f : files) EXPECT_FALSE(f.empty()) << "a font of the fixture is not installed";
    return files;
}

// The size check must come first: std::equal walks the whole tail and would run past the start of
// a shorter `names`.
bool ends_with(const Names& names, const Names& tail) {
    return names.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), names.rbegin());
}

bool holds(const Names& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Counts the opens of each font file.
struct CountingOpener {
    // Shared, because the opener is copied into the engine: every copy of the function must count
    // into the map the test reads.
    std::shared_ptr<std::map<std::string, int>> opens = std::make_shared<std::map<std::string, int>>();
    FontOpener opener() const {
        return [opens = opens](const std::filesystem::path& path) {
            ++(*opens)[path.filename().string()];
            return testing::read_font_file(path);
        };
    }
};

class PrivateFontSet : public ::testing::Test {
protected:
    testing::PrivateFonts fonts{fixture_files()};
    // Holds bare pointers into the two members around it. `fonts` must stand before it, since its
    // finder is asked for here; `cache` may follow, since only its address is taken.
    FontSources sources{.finder = fonts.finder().get(), .opener = {}, .cache = &cache};
    FaceCache cache;
};

TEST_F(PrivateFontSet, EnglishLoadsNoLanguageFamilyAndTahomaTakesTheProportionalList) {
    const BuiltFonts built = build_font_set("en", sources);
    EXPECT_TRUE(built.language_families.empty());
    const Names& proportional = built.set.family(proportional_family);
    EXPECT_EQ(proportional.front(), "segoe-ui");
    // Symbols come last, so text fonts are tried before them.
    EXPECT_TRUE(ends_with(proportional, {"symbols-0"}));
    EXPECT_FALSE(holds(proportional, "segoe-ui-fallback"));
    // No Tahoma in the folder: its family is the proportional list.
    EXPECT_EQ(built.set.family("tahoma"), proportional);
    EXPECT_EQ(built.set.family("tahoma-bold"), proportional);
    // The name "tahoma" still resolves, but the face behind it is the folder's Noto Sans.
    EXPECT_EQ(built.set.faces("tahoma").front()->family(), "Noto Sans");
}

TEST_F(PrivateFontSet, JapaneseAndOdiaLoadTheirFamilies) {
    const BuiltFonts japanese = build_font_set("ja", sources);
    EXPECT_EQ(japanese.language_families, Names{"japanese"});
    // The .ttc collection holds several regional faces, so the family name shows that the Japanese
    // one was picked, not just the right file.
    EXPECT_EQ(japanese.set.font("japanese")->family(), "Noto Sans CJK JP");
    // A language's family goes in ahead of the symbols, which stay last.
    EXPECT_TRUE(ends_with(japanese.set.family(proportional_family), {"japanese", "symbols-0"}));

    const BuiltFonts odia = build_font_set("or", sources);
    EXPECT_EQ(odia.language_families, Names{"indic"});
    EXPECT_EQ(odia.set.font("indic")->path().filename(), "NotoSansOriya-Regular.ttf");
}

TEST_F(PrivateFontSet, LanguageChangeBuildsOnlyWhenTheFamiliesDiffer) {
    testing::take_log_lines();
    auto engine = TextEngine::create({.finder = fonts.finder(), .opener = {}, .wake = {}});
    ASSERT_TRUE(engine);
    TextEngine& e = **engine;
    EXPECT_TRUE(e.refresh_fonts("en"));
    // German needs the same families as English, so nothing is built: the call returns false and
    // the count stays at 1.
    EXPECT_FALSE(e.refresh_fonts("de"));
    EXPECT_EQ(e.font_builds(), 1u);
    testing::take_log_lines();
    EXPECT_FALSE(e.refresh_fonts("en"));
    // A refresh that builds nothing must not log either.
    EXPECT_TRUE(testing::take_log_lines().empty());

    EXPECT_TRUE(e.refresh_fonts("ko"));
    EXPECT_EQ(e.font_builds(), 2u);
    EXPECT_TRUE(holds(e.fonts().family(proportional_family), "hangul"));
    const auto log = testing::take_log_lines();
    // Only the two ends of the line are compared, since the folder between them is the private
    // one.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.starts_with("fonts: hangul from ") && line.ends_with("NotoSansCJK-Regular.ttc");
    })) << ::testing::PrintToString(log);
}

TEST_F(PrivateFontSet, HangulInAnEnglishInterfaceLoadsItsRowOnce) {
    CountingOpener counting;
    auto engine = TextEngine::create({.finder = fonts.finder(), .opener = counting.opener(), .wake = {}});
    ASSERT_TRUE(engine);
    TextEngine& e = **engine;
    e.refresh_fonts("en");
    const Font font{"tahoma", 9};

    // The first layout doesn't wait for a font: it returns at once with the character in
    // `missing`, while the search goes on behind it.
    auto before = e.layout(font, "한", false);
    EXPECT_EQ(before->missing, std::vector<char32_t>{U'한'});
    ASSERT_TRUE(e.wait_for_fallbacks(std::chrono::seconds(30)));
    // The order matters: wait for the search, begin a frame so that the found font joins the
    // families, then lay out again. The line held in `before` keeps its missing character.
    e.begin_frame();
    EXPECT_TRUE(e.fonts().has_font("fallback:hangul"));
    EXPECT_TRUE(holds(e.fonts().family("tahoma"), "fallback:hangul"));
    EXPECT_TRUE(holds(e.fonts().family("monospace"), "fallback:hangul"));
    auto after = e.layout(font, "한", false);
    EXPECT_TRUE(after->missing.empty());
    // Compares addresses: the glyph must point to the very face the font set holds.
    EXPECT_EQ(after->glyphs.front().face, e.fonts().font("fallback:hangul"));

    auto next = e.layout(font, "글", false);
    EXPECT_TRUE(next->missing.empty());
    // A second syllable of the same script is served by the face already loaded, so the file is
    // opened once over the build and both layouts. Had it never been opened, the lookup would add
    // a 0 and the check would still fail.
    EXPECT_EQ((*counting.opens)["NotoSansCJK-Regular.ttc"], 1);
    // A rebuild keeps what the chain found.
    e.refresh_fonts("ja");
    EXPECT_TRUE(holds(e.fonts().family(proportional_family), "fallback:hangul"));
}

TEST(FallbackChain, SystemProviderFindsAnyInstalledFontOrSaysNoneHasIt) {
    testing::take_log_lines();
    {
        // Lives in its own block, so this set with the Phoenician font is gone before the set
        // without it is made.
        testing::PrivateFonts with(fixture_files(true));
        FallbackChain chain(with.finder(), {}, "en");
        EXPECT_FALSE(chain.table_fallback(0x10900));  // no script row holds it
        auto found = chain.system_fallback(0x10900);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->name, "fallback:Noto Sans Phoenician");
        const auto log = testing::take_log_lines();
        ASSERT_EQ(log.size(), 1u);
        // The time taken varies, so only the text around it is compared.
        EXPECT_TRUE(log[0].starts_with("fonts: U+10900 from the system's Noto Sans Phoenician (") &&
                    log[0].ends_with(" ms)"))
            << log[0];
    }
    testing::PrivateFonts without(fixture_files(false));
    FallbackChain chain(without.finder(), {}, "en");
    // Asks as three frames painting the same character would. The failed search is remembered, so
    // a single log line comes out below instead of three.
    for (int frame = 0; frame < 3; ++frame) chain.ask(0x10900);
    ASSERT_TRUE(chain.wait_idle(std::chrono::seconds(30)));
    EXPECT_TRUE(chain.take_found().empty());
    EXPECT_EQ(testing::take_log_lines(), Names{"fonts: no font on this system has U+10900"});
}

// The search thread starts at the first ask, ends when idle, and the next
// ask starts it again; an ask that meets the thread as it ends is served.
TEST(FallbackChain, ItsThreadEndsWhenIdleAndEveryAskIsServed) {
    testing::PrivateFonts fonts(fixture_files(true));
    FallbackChain chain(fonts.finder(), {}, "en", {}, std::chrono::milliseconds(20));
    // Making a chain starts no thread; the first ask does.
    EXPECT_FALSE(chain.thread_running());
    chain.ask(0x10900);
    ASSERT_TRUE(chain.wait_idle(std::chrono::seconds(30)));
    ASSERT_EQ(chain.take_found().size(), 1u);
    // Nothing signals the thread's end, so it is polled. The limit keeps a thread that never ends
    // from hanging the test; the assertion after the loop then reports it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (chain.thread_running() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(chain.thread_running()) << "the idle thread ends";

    FallbackChain racing(fonts.finder(), {}, "en", {}, std::chrono::milliseconds(1));
    for (char32_t c = 0x10900; c < 0x10916; ++c) {
        // The pauses run from 0 to 2000 microseconds in steps of 400, on both sides of the 1 ms
        // idle time, so some asks find the thread waiting, some ended and some just ending.
        std::this_thread::sleep_for(std::chrono::microseconds(400 * (c % 6)));
        racing.ask(c);
        // Waiting after each ask pins a lost one to its character; a single wait at the end
        // couldn't tell which was dropped.
        ASSERT_TRUE(racing.wait_idle(std::chrono::seconds(30))) << "U+" << std::hex << static_cast<unsigned>(c);
    }
    // 0x10900 to 0x10915 is 22 characters, and each has its own entry even though one font serves
    // them all.
    EXPECT_EQ(racing.take_found().size(), 0x16u);
}

TEST(FontFiles, BrokenFontIsReportedOncePerPath) {
    harvel::testing::TempFolder temp;
    const auto whole = testing::read_font_file(testing::system_font("NotoSans-Regular.ttf"));
    ASSERT_TRUE(whole);
    // The first 2000 bytes keep the start of a real font but lose most of its tables.
    const auto cut = temp.write("cut.ttf", whole->substr(0, 2000));
    testing::take_log_lines();
    EXPECT_EQ(open_face(cut, 0, {}), nullptr);
    EXPECT_EQ(open_face(cut, 0, {}), nullptr);
    EXPECT_EQ(open_face(temp.path() / "absent.ttf", 0, {}), nullptr);  // silently
    // One line for three failed opens: the second try at the cut file and the absent file add
    // none.
    EXPECT_EQ(testing::take_log_lines(),
              Names{"fonts: " + cut.string() + " is not a TrueType or OpenType font, passed over"});
}

TEST(SystemFontSet, NamedFamiliesBindToTheirFonts) {
    FontFinder finder;
    FaceCache cache;
    const BuiltFonts built = build_font_set("en", {.finder = &finder, .opener = {}, .cache = &cache});
    const Names& tahoma = built.set.family("tahoma");
    // This test reads the machine's own fonts, so a missing Tahoma skips it instead of failing.
    if (built.set.font("tahoma") == nullptr) GTEST_SKIP() << "Tahoma (fonts-wine) is not installed";
    // Guards the indexing below, which needs the font itself, its fallback and at least one symbol
    // font.
    ASSERT_GE(tahoma.size(), 3u);
    EXPECT_EQ(tahoma[0], "tahoma");
    EXPECT_EQ(tahoma[1], "segoe-ui-fallback");
    EXPECT_TRUE(tahoma.back().starts_with("symbols-"));
    EXPECT_EQ(built.set.font("tahoma-bold")->family(), "Tahoma");
    // Checked only where the font set has this font.
    if (const auto* arial = built.set.font("arial-bold")) {
        EXPECT_EQ(arial->family(), "Liberation Sans");
    }
}

TEST(PrivateSymbolFonts, EverySymbolFontFoundJoinsTheChain) {
    // Noto Sans Symbols2 has no arrows; Symbola, behind it, has them.
    const auto symbola = testing::system_font("Symbola_hint.ttf");
    if (symbola.empty()) GTEST_SKIP() << "Symbola (fonts-symbola) is not installed";
    auto files = fixture_files();
    files.push_back(symbola);
    testing::PrivateFonts fonts{files};
    FaceCache cache;
    const BuiltFonts built = build_font_set("en", {.finder = fonts.finder().get(), .opener = {}, .cache = &cache});
    const Names& proportional = built.set.family(proportional_family);
    EXPECT_TRUE(ends_with(proportional, {"symbols-0", "symbols-1"}));
    // The arrow is in the second symbol font alone, so a chain that stopped at the first one found
    // would leave it without a glyph.
    EXPECT_FALSE(built.set.font("symbols-0")->has_char(U'\u2192'));
    EXPECT_TRUE(built.set.font("symbols-1")->has_char(U'\u2192'));
}

}  // namespace
}  // namespace harvel::ui::text
