// The three lists earlier versions shipped, each one the one before with the
// types added in that version.

#include "ipc/file_type_lists.h"

#include <algorithm>
#include <array>
#include <set>

namespace harvel::ipc {

namespace {

constexpr std::string_view first_default =
    "3GP 7Z AAC ACE AIF APK ARJ ASF AVI BIN BZ2 EXE GZ GZIP IMG ISO LZH M4A M4V MKV MOV MP3 MP4 MPA MPE "
    "MPEG MPG MSI MSU OGG OGV PDF PLJ PPS PPT QT R0* R1* RA RAR RM RMVB SEA SIT SITX TAR TIF TIFF WAV WMA "
    "WMV Z ZIP";
constexpr std::string_view added_second = "TORRENT";
constexpr std::string_view added_third =
    "APPIMAGE APPX APPXBUNDLE CAB DEB DMG FLAC JAR MSIX OPUS PKG RPM TGZ TXZ WEBM XZ ZST";

using WordSet = std::set<std::string>;

void add_words(WordSet& words, std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' && text[end] != '\r') {
            ++end;
        }
        if (end > at) {
            std::string word(text.substr(at, end - at));
            std::ranges::transform(word, word.begin(), [](unsigned char c) {
                return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            });
            words.insert(std::move(word));
        }
        at = end;
    }
}

std::array<WordSet, 3> former_defaults() {
    std::array<WordSet, 3> lists;
    add_words(lists[0], first_default);
    lists[1] = lists[0];
    add_words(lists[1], added_second);
    lists[2] = lists[1];
    add_words(lists[2], added_third);
    return lists;
}

}  // namespace

std::optional<std::string> upgrade_default_types(std::string_view stored, std::string_view current_default) {
    static const std::array<WordSet, 3> formers = former_defaults();
    WordSet words;
    add_words(words, stored);
    if (std::ranges::find(formers, words) == formers.end()) return std::nullopt;
    return std::string(current_default);
}

}  // namespace harvel::ipc
