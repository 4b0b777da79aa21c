// The names a torrent may write, by the Windows rules on every system: one
// component's rules in their order, a whole file list's clashes (letter
// case ignored, the later file of a pair named), the rename box's flag,
// relative paths, and the folder name's replacements.

#include "torrent/names/name_check.h"

#include <gtest/gtest.h>

namespace harvel::torrent {
namespace {

using namespace std::string_view_literals;
namespace r = reasons;
// The checks return the reason for a refusal, so no value means the name may be used.
constexpr std::optional<std::string_view> safe = std::nullopt;

TEST(NameCheck, EachRuleOfAComponentInItsOrder) {
    struct Case {
        std::string_view name;
        std::optional<std::string_view> reason;
    };
    // Where two rules fit, the earlier one is reported: "CON." has the trailing dot as its reason,
    // not the device. Only "." and ".." count as dots, so "..." falls to the trailing rule. A
    // device is recognised by the part before the first dot, without regard to letter case or
    // spaces before that dot: "con .txt" is refused, " CON" is not. COM and LPT need exactly one
    // digit, superscript one to three included, so COM10 and a superscript four pass. The sv
    // suffix keeps the NUL inside its name.
    const Case cases[] = {
        {"", r::empty_or_dots}, {".", r::empty_or_dots}, {"..", r::empty_or_dots},
        {"...", r::trailing_dot_or_space},
        {"a/b", r::separator_or_control}, {"a\\b", r::separator_or_control}, {"a\tb", r::separator_or_control},
        {"a\x7F" "b", r::separator_or_control}, {"a\u0085b", r::separator_or_control},
        {"a\0b"sv, r::separator_or_control},
        {"a:b", r::windows_char}, {"a<b", r::windows_char}, {"a>b", r::windows_char}, {"a\"b", r::windows_char},
        {"a|b", r::windows_char}, {"bad?.txt", r::windows_char}, {"a*b", r::windows_char},
        {"notes.", r::trailing_dot_or_space}, {"notes ", r::trailing_dot_or_space}, {"CON.", r::trailing_dot_or_space},
        {"notes\u00A0", safe}, {" leading", safe},
        {"CON", r::device_name}, {"con.txt", r::device_name}, {"CON.tar.gz", r::device_name},
        {"nul.tar.gz", r::device_name}, {"CONOUT$", r::device_name}, {"conin$.log", r::device_name},
        {"COM1", r::device_name}, {"com0", r::device_name}, {"LPT9", r::device_name}, {"lpt9.txt", r::device_name},
        {"COM\u00B2", r::device_name}, {"COM\u00B3", r::device_name}, {"LPT\u00B9.x", r::device_name},
        {"con .txt", r::device_name}, {"Con .log", r::device_name}, {"PRN", r::device_name}, {"aux", r::device_name},
        {"COM", safe}, {"COM10", safe}, {"LPT", safe}, {"CONSOLE", safe}, {"CONX", safe}, {"AUX-1", safe},
        {" CON", safe}, {"COM\u2074", safe},
        {"movie.mkv", safe}, {"سلام دنیا", safe}, {".profile", safe},
        {"a\u2028b", safe}, {"a\u2029b", safe},  // line and paragraph separators are not controls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(check_torrent_name(c.name), c.reason);
    }
}

TEST(NameCheck, TheFlagPutsWindowsCharactersFirst) {
    struct Case {
        std::string_view name;
        bool windows_first;
        std::optional<std::string_view> reason;
    };
    // With the flag set, Windows characters and then a trailing dot or space are looked for before
    // the dot names and separators. "a\b?" is then refused for its "?" instead of its backslash,
    // and "." for ending in a dot. An empty name has nothing for those rules to find and keeps its
    // usual reason.
    const Case cases[] = {
        {"a\\b?", true, r::windows_char},       {"a\\b?", false, r::separator_or_control},
        {".", true, r::trailing_dot_or_space},  {".", false, r::empty_or_dots},
        {"..", true, r::trailing_dot_or_space}, {"..", false, r::empty_or_dots},
        {"a\tb.", true, r::trailing_dot_or_space}, {"a\tb.", false, r::separator_or_control},
        {"CON", true, r::device_name},          {"", true, r::empty_or_dots},
        {"a\u2028b", true, safe},               {"fine.txt", false, safe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.windows_first ? " first" : ""));
        const auto refusal = check_name_chars(c.name, c.windows_first);
        // Both sides must agree on having a value before c.reason is read below.
        ASSERT_EQ(refusal.has_value(), c.reason.has_value());
        if (refusal) {
            EXPECT_EQ(*refusal, unsafe_name(std::string(c.name), *c.reason));
        }
    }
}

TEST(NameCheck, AFileListRefusesTheLaterFileOfAClash) {
    struct Case {
        std::vector<FileNames> files;
        std::optional<TorrentError> refusal;
    };
    // Folders that differ only by case are merged, so Docs/a.txt and docs/b.txt go together; a
    // clash needs two files, or a file where another entry needs a folder. Two equal paths count
    // as a case clash too. The Greek pair needs case folding: lowercasing alone leaves the final
    // sigma different from the ordinary one, and the clash would be missed.
    const Case cases[] = {
        {{{"Readme.txt"}, {"README.TXT"}}, unsafe_name("README.TXT", r::case_clash)},
        {{{"a.txt"}, {"a.txt"}}, unsafe_name("a.txt", r::case_clash)},
        {{{"docs", "a.txt"}, {"docs"}}, unsafe_name("docs", r::file_and_folder)},
        {{{"docs"}, {"docs", "a.txt"}}, unsafe_name("docs/a.txt", r::file_and_folder)},
        {{{"DOCS"}, {"docs", "a.txt"}}, unsafe_name("docs/a.txt", r::file_and_folder)},
        {{{"Docs", "a.txt"}, {"docs", "b.txt"}}, std::nullopt},
        {{{"Dir", "x"}, {"dir", "y"}, {"DIR", "sub", "z"}}, std::nullopt},
        {{{"dir", "CON.txt"}}, unsafe_name("dir/CON.txt", r::device_name)},
        {{{"ok"}, {}}, unsafe_name("", r::no_name)},
        {{{"a", "..", "b"}}, unsafe_name("a/../b", r::empty_or_dots)},
        {{{"\u03A3\u0391\u03A3"}, {"\u03C3\u03B1\u03C2"}}, unsafe_name("\u03C3\u03B1\u03C2", r::case_clash)},
        {{{"\u00C9t\u00E9.txt"}, {"\u00E9T\u00C9.TXT"}}, unsafe_name("\u00E9T\u00C9.TXT", r::case_clash)},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The label is the last part of the last file; the guards are for the empty list and the
        // file without parts, where back() is undefined.
        SCOPED_TRACE(c.files.empty() || c.files.back().empty() ? std::string() : c.files.back().back());
        EXPECT_EQ(check_file_list(c.files), c.refusal);
    }
}

TEST(NameCheck, RelativePathsHoldOnlyPlainNamesAndAreNamedWhole) {
    struct Case {
        std::string_view path;
        std::optional<std::string_view> reason;
    };
    // Both slashes separate, so "sub\CON" is refused for its second part. A colon in the first
    // part makes the path look like one with a drive and gives the empty-or-dots reason, while in
    // a later part, as in "sub/x:y", it is just a forbidden character. A doubled or final slash
    // leaves an empty part.
    const Case cases[] = {
        {"C:x", r::empty_or_dots},       {"C:\\x", r::empty_or_dots}, {"1:x", r::empty_or_dots},
        {"x:y/z", r::empty_or_dots},     {"\\\\server\\share\\x", r::empty_or_dots},
        {"/x", r::empty_or_dots},        {"\\x", r::empty_or_dots},   {"./x", r::empty_or_dots},
        {"a/../b", r::empty_or_dots},    {"a\\..\\b", r::empty_or_dots}, {"a/./b", r::empty_or_dots},
        {"a//b", r::empty_or_dots},      {"a/", r::empty_or_dots},    {"", r::empty_or_dots},
        {"sub/x:y", r::windows_char},    {"sub\\CON", r::device_name}, {"a/b.", r::trailing_dot_or_space},
        {"sub/new name.txt", safe},      {"sub\\new name.txt", safe}, {"folder/movie.mkv", safe},
        {"x", safe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        const auto refusal = check_relative_path(c.path);
        ASSERT_EQ(refusal.has_value(), c.reason.has_value());
        if (refusal) {
            // The refusal names the path as it was given, backslashes included, not only the part
            // at fault.
            EXPECT_EQ(*refusal, unsafe_name(std::string(c.path), *c.reason));
        }
    }
    // The byte FF is not valid UTF-8 and shows as U+FFFD in the refusal, so the message stays
    // valid text; the reason still comes from the colon.
    const auto invalid = check_relative_path("a/\xFF:");
    ASSERT_TRUE(invalid);
    EXPECT_EQ(*invalid, unsafe_name("a/\uFFFD:", r::windows_char));
}

TEST(NameCheck, FolderNamesHaveOnlyTheirUnsafeCharactersReplaced) {
    struct Case {
        std::string_view name;
        std::string_view replaced;
    };
    // Each unsafe character becomes one "_", even U+0085, which takes two bytes. Device names and
    // trailing dots or spaces pass unchanged, so the result alone need not satisfy
    // check_torrent_name.
    const Case cases[] = {
        {"a/b:c?", "a_b_c_"}, {"tab\there", "tab_here"}, {"\u00E9t\u00E9", "\u00E9t\u00E9"}, {"CON", "CON"},
        {"end. ", "end. "},   {"a\\b|c*d\"e<f>g", "a_b_c_d_e_f_g"}, {"\u0085x\u2028", "_x\u2028"}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(replace_unsafe_chars(c.name), c.replaced) << c.name;
}

}  // namespace
}  // namespace harvel::torrent
