#pragma once
// Which program the desktop opens an association with, and under which
// name: a protocol ("magnet") or a file extension (".torrent", ".pdf") is
// mapped to its MIME type, the MIME-apps lists name the desktop file, and
// that file's Exec and Name lines give the executable and the friendly
// name. Nothing is run and nothing is logged: the files are only read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/default_browser.h"

namespace harvel::platform::win32 {

// The association flag that makes the text a protocol name.
inline constexpr std::uint32_t assocf_is_protocol = 0x1000;

// What an association query answers.
enum class AssocWhat : int {
    executable = 2,     // the program's full path
    friendly_name = 4,  // the program's display name
};

// An answer longer than this many UTF-16 units does not fit the answer
// buffer the look-up is defined over, and so gives none.
inline constexpr std::size_t assoc_answer_units = 1024;

struct AssocQuery {
    std::string name;        // ".torrent" or "magnet"
    std::uint32_t flags = 0; // assocf_is_protocol for a protocol
};

struct AssociatedProgram {
    std::optional<std::string> executable;
    std::optional<std::string> friendly_name;
    bool operator==(const AssociatedProgram&) const = default;
};

// The MIME type an association text stands for: "x-scheme-handler/magnet"
// for a protocol, the type of a file name with that extension otherwise;
// none when the extension has no known type.
std::optional<std::string> association_mime_type(std::string_view association, std::uint32_t flags);

// One answer of the association query, from the given folders; `language`
// ("fa", "pt_BR") picks the localised Name.
std::optional<std::string> assoc_program(const XdgFolders& folders, std::string_view association,
                                         std::uint32_t flags, AssocWhat what,
                                         std::string_view language);

// The same from the environment's folders and the interface language.
std::optional<std::string> assoc_program(std::string_view association, std::uint32_t flags,
                                         AssocWhat what);

// The program of a file type: both answers, each looked up on its own.
AssociatedProgram program_of_file_type(std::string_view association, std::uint32_t flags);

AssociatedProgram associated_program(const AssocQuery& query);

}  // namespace harvel::platform::win32
