// Every command and argument of the table, with its help text; a default the
// engine also has is taken from the engine, so the two never disagree.

#include "cli/command_definition.h"

#include <algorithm>

#include "cli/cli_record.h"
#include "engine/download.h"
#include "cli/guides.h"

namespace harvel::cli {
namespace {

// The engine's own default, so help, default and engine agree on one number.
std::string default_connections() { return std::to_string(engine::DownloadOptions{}.connections); }

// Builds an argument known by its place on the line, so it has no short or long name. `id` and
// `value_name` are stored as views, not copies: pass string literals, because a view of a
// temporary string would dangle once the table is built. The help text is owned, so it may be put
// together at run time.
ArgDefinition positional(std::string_view id, std::string_view value_name, std::string help,
                         ValueCheck check) {
    // Every positional made here is marked required. The `help` command's own COMMAND argument is
    // written out by hand in `build_definition` because it must stay optional.
    return {.id = id,
            .form = ArgForm::Positional,
            .value_name = value_name,
            .help = std::move(help),
            .check = check,
            .required = true};
}

// Builds an argument that takes a value. A `short_name` of 0 means there is only the long form, as
// with `--adapter`. Leaving out `default_text` keeps "not given" distinct from any value, which is
// what the `std::optional` fields of the command structs hold; give a default only where the field
// is a plain value.
ArgDefinition option(std::string_view id, char short_name, std::string_view long_name,
                     std::string_view value_name, std::string help, ValueCheck check,
                     std::optional<std::string> default_text = std::nullopt) {
    // `required` stays false here; an option that must be given is wrapped in `required()`.
    // Designated initializers have to follow the declaration order of `ArgDefinition`, so moving a
    // field there means moving it in these builders too.
    return {.id = id,
            .form = ArgForm::Option,
            .short_name = short_name,
            .long_name = long_name,
            .value_name = value_name,
            .help = std::move(help),
            .default_text = std::move(default_text),
            .check = check};
}

// Builds an on/off argument. With neither a default nor `required`, leaving it out is valid and
// matches the `bool ... = false` fields it fills.
ArgDefinition switch_arg(std::string_view id, std::string_view long_name, std::string help) {
    // The check is set to `None` explicitly because `ArgDefinition` starts with `Text`, which is
    // meant for arguments that carry a value.
    return {.id = id,
            .form = ArgForm::Switch,
            .long_name = long_name,
            .help = std::move(help),
            .check = ValueCheck::None};
}

// Wraps another builder's result, taken by value, so the flag is set on this copy alone and
// wrappers can be nested around any builder.
ArgDefinition repeatable(ArgDefinition arg) {
    arg.repeatable = true;
    return arg;
}

// Meant for options: `positional()` sets this flag already. It goes with an option that has no
// default, such as the `--output` of `torrent-create`.
ArgDefinition required(ArgDefinition arg) {
    arg.required = true;
    return arg;
}

// Shared by `get`, `resume`, `video-get` and `playlist-get`, each with its own wording. Those help
// texts spell out "1 to 128" by hand, so a change to the accepted range has to be made in each of
// them as well as in the check.
ArgDefinition connections(std::string help) {
    return option("connections", 'c', "connections", "CONNECTIONS", std::move(help),
                  ValueCheck::Connections, default_connections());
}

// The id is the plural field name while the user types the singular `--header`, once per header:
// `-H "A: 1" -H "B: 2"` gives a list of two. Without any, there is no default and the list stays
// empty.
ArgDefinition headers(std::string help) {
    return repeatable(
        option("headers", 'H', "header", "HEADERS", std::move(help), ValueCheck::Text));
}

// The default "." makes the current folder the target when `-o` is left out. `torrent-create`
// doesn't use this builder, since its `--output` names a file and has to be given.
ArgDefinition output_folder(std::string help) {
    return option("output", 'o', "output", "OUTPUT", std::move(help), ValueCheck::Path, ".");
}

// There is no default, so an absent `--adapter` stays an empty optional instead of becoming an
// empty adapter name.
ArgDefinition adapter(std::string help) {
    return option("adapter", 0, "adapter", "ADAPTER", std::move(help), ValueCheck::Text);
}

// Takes no help parameter because `get` and `resume` share the same wording. Without `--log` the
// field stays empty.
ArgDefinition log_file() {
    return option("log", 0, "log", "FILE",
                  "Also write the log to this file (appended to, readable by you alone). "
                  "QRV_LOG chooses what is logged, e.g. QRV_LOG=engine=debug for the "
                  "download's decisions; the lines also go to standard error",
                  ValueCheck::Path);
}

// Entries count from 1 here, unlike the file numbers of `torrent-get`, whose example starts at 0.
// The default is text, "1", since defaults go through the same check as typed values.
ArgDefinition from_entry() {
    return option("from", 0, "from", "FROM", "The first entry (from 1)", ValueCheck::WholeNumber,
                  std::to_string(1));
}

// No default, because "no limit" is an absent value and not a number: `--from 11 --count 5` asks
// for entries 11 to 15, while `--from 11` alone runs to the end of the list.
ArgDefinition entry_count() {
    return option("count", 0, "count", "COUNT",
                  "How many entries at most (none: to the end of the list)",
                  ValueCheck::WholeNumber);
}

// Checked as plain text because the one argument accepts two kinds of input, a magnet link or a
// file's path, and a path or address check would suit only one of them.
ArgDefinition torrent_source() {
    return positional("source", "SOURCE", "A magnet link or a .torrent file", ValueCheck::Text);
}

// Marked both required and repeatable, so one command takes several ids, as in `pause 3 5 8`. A
// repeatable positional takes the rest of the line, so no other positional can follow it in a
// command.
ArgDefinition download_ids() {
    return repeatable(positional("ids", "IDS",
                                 "Download ids. Exit status: 0 when at least one id was done (the answer lists the "
                                 "others under `skipped`, with why), 1 when none was",
                                 ValueCheck::WholeNumber));
}

// The address is checked as an absolute URL because `Get::url` is a parsed `engine::Url`; the
// other commands with a `url` keep it as a string and use the plain text check. `--dns` has the
// default "system", whereas checksum, adapter and log have none and fill optionals.
CommandDefinition get_command() {
    return {
        "get",
        "Download a URL. Ctrl+C pauses; continue later with `resume`",
        {
            positional("url", "URL", "The address to download (http or https)",
                       ValueCheck::AbsoluteUrl),
            output_folder(
                "Folder to save into (name from the server), or a file path ending in a name"),
            connections("Maximum connections (1 to 128)"),
            headers(R"(Extra request header, e.g. "Referer: https://example.com/" (repeatable))"),
            option(
                "checksum", 0, "checksum", "CHECKSUM",
                R"(The finished file must have this hash: hex MD5 / SHA-1 / SHA-256 / SHA-512 / CRC32, optionally named ("sha256:…"))",
                ValueCheck::Checksum),
            option(
                "dns", 0, "dns", "DNS",
                R"(The DNS that looks the names up: "system" (the default); a service and how to ask it, "cloudflare-https", "quad9-tls", "google-plain", "adguard-https", "nextdns-tls"; DNS servers' addresses, "9.9.9.9,149.112.112.112"; or a DNS-over-HTTPS address, "https://dns.example/dns-query". No falling back to the system's DNS)",
                ValueCheck::Dns, "system"),
            adapter(
                R"(The network adapter every connection goes through: its name ("enp3s0", "wg0") or one of its addresses. When it isn't there or has no address, nothing is sent and the download fails)"),
            log_file(),
            switch_arg(
                "direct", "direct",
                "Download the address itself, never through a debrid account. Without it, a link "
                "from a file host that an account in the app's Options → Accounts takes goes "
                "through that account, as in the app"),
        },
    };
}

// Starts from a state file, not an address, so its positional is a path. It offers just the
// options `commands::Resume` has fields for; adding one here needs a field there too.
CommandDefinition resume_command() {
    return {
        "resume",
        "Continue a paused or interrupted download from its `.qrv.json` state file",
        {
            positional("state", "STATE", "The `<file>.qrv.json` next to the unfinished download",
                       ValueCheck::Path),
            connections("Maximum connections (1 to 128)"),
            headers(R"(Extra request header, e.g. "Cookie: id=1" (repeatable))"),
            log_file(),
            switch_arg("direct", "direct",
                       "Continue from the address itself, never through a debrid account (see "
                       "`get`)"),
        },
    };
}

// `--limit` has no default, so leaving it out means no cap. The number is checked as a whole
// number, and the adapter option is the shared one with wording of its own.
CommandDefinition gallery_get_command() {
    return {
        "gallery-get",
        "Download an image gallery's files with gallery-dl (needs `install-gallery-dl`)",
        {
            positional("url", "URL",
                       "The gallery's address (a Wikimedia Commons category, a Flickr album, ...)",
                       ValueCheck::Text),
            output_folder("Folder to save into: a folder named after the gallery is made there"),
            option("limit", 0, "limit", "LIMIT",
                   "At most this many files (the first the site lists)", ValueCheck::WholeNumber),
            adapter("The network adapter gallery-dl goes through, as `get --adapter`"),
        },
    };
}

// The ids `auto_subs` and `embed_subs` use underscores to match the struct's fields, while the
// typed names use hyphens. `format` and `subs` are plain strings there, so both need defaults: "b"
// for the best single file, "none" for no subtitles.
CommandDefinition video_get_command() {
    return {
        "video-get",
        "Download a video: a page's with yt-dlp (needs `install-ytdlp`); an HLS playlist's own address "
        "(.m3u8) by Harvel itself, which needs yt-dlp only to turn it into sound",
        {
            positional("url", "URL", "The page's address", ValueCheck::Text),
            option(
                "format", 'f', "format", "FORMAT",
                R"(Which quality: a choice's selector from `video-info` (e.g. "b[height=360]"); "b" is the best single file; "ba" the sound alone as the site has it (not converted); "mp3:320", "mp3:256", "mp3:192" or "mp3:128" the sound as an MP3 at that bitrate, "mp3:0" at its best variable one; "opus:" as Opus; "flac:" as FLAC (lossless, but it can't add quality a lossy source doesn't have). Conversions need ffmpeg)",
                ValueCheck::Text, "b"),
            output_folder("Folder to save into"),
            option(
                "subs", 0, "subs", "SUBS",
                R"(Subtitles to save beside the video: language codes from `video-info`, separated by commas ("en,fr"), "all" for every one the uploader gave, or "none")",
                ValueCheck::Text, "none"),
            switch_arg("auto_subs", "auto-subs",
                       "Take the subtitles from the site's automatic captions instead of the "
                       "uploader's"),
            switch_arg("embed_subs", "embed-subs",
                       "Put the subtitles into the video file instead of beside it (needs ffmpeg; "
                       "MP4/MKV)"),
            connections(
                "Connections per stream (1 to 128), as `get`'s: Harvel's engine downloads the "
                "streams yt-dlp finds, one in pieces (HLS, DASH) this many pieces at once"),
            adapter("The network adapter the downloads go through, as `get --adapter`: the "
                    "engine's connections, and yt-dlp's (and the ffmpeg it starts)"),
        },
    };
}

// The same `from` and `count` builders serve `playlist-get`, so a range tried out with this
// command means the same entries when passed to the download.
CommandDefinition playlist_info_command() {
    return {
        "playlist-info",
        "The videos of a playlist or a channel, listed as they come (needs `install-ytdlp`)",
        {
            positional("url", "URL", "The playlist's or channel's address", ValueCheck::Text),
            from_entry(),
            entry_count(),
        },
    };
}

// The default format differs from `video-get`'s "b": in yt-dlp's selector syntax "bv*+ba/b" asks
// for the best video merged with the best audio, and falls back to the best single file when that
// isn't possible.
CommandDefinition playlist_get_command() {
    return {
        "playlist-get",
        "Download a playlist's or channel's videos one after another (needs `install-ytdlp`)",
        {
            positional("url", "URL", "The playlist's or channel's address", ValueCheck::Text),
            option(
                "format", 'f', "format", "FORMAT",
                R"(One quality for all: a selector such as "bv*[height<=720]+ba/b[height<=720]", "ba", "mp3:0" (as for `video-get`); by default each video's best)",
                ValueCheck::Text, "bv*+ba/b"),
            output_folder("Folder to save into: a folder named after the list is made there"),
            connections("Connections per stream (1 to 128), as for `video-get`"),
            from_entry(),
            entry_count(),
        },
    };
}

// `--files` can be repeated and each use can hold several numbers, so `--files 0,2 --files 5`
// names three files. It has no default, because an absent list means every file, which an empty
// list could not tell apart from choosing none.
CommandDefinition torrent_get_command() {
    return {
        "torrent-get",
        "Download a torrent",
        {
            torrent_source(),
            output_folder("Folder to save into"),
            repeatable(option("files", 0, "files", "FILES",
                              "Only these files, by their numbers in `torrent-info` (e.g. 0,2); "
                              "all by default",
                              ValueCheck::FileNumbers)),
            option("seconds", 0, "seconds", "SECONDS", "Stop after this many seconds (a test run)",
                   ValueCheck::WholeNumber),
            switch_arg("use_existing", "use-existing",
                       "Use the torrent's files already in the folder: what matches the torrent "
                       "is kept, the rest downloaded into them. Without it, such files stop the "
                       "download"),
        },
    };
}

// For commands whose whole input is a list of ids. `extract` is written out in full instead, as it
// also has a `--password` switch.
CommandDefinition ids_command(std::string_view name, std::string about) {
    return {name, std::move(about), {download_ids()}};
}

// Puts the whole table together, help texts included. It runs inside the initialization of the
// static in `cli_definition()`, so neither it nor anything it calls may call `cli_definition()`:
// re-entering that initialization is undefined behavior.
CliDefinition build_definition() {
    // `commands` starts empty and is filled below. `help_command` is kept apart from that list
    // because it has no alternative in `CliCommand`; a row for it among the commands would shift
    // the positions `command_name` relies on.
    CliDefinition definition{
        .name = "qrv-cli",
        .version = "0.5.3",
        .about = "Harvel command line",
        .long_about =
            "Harvel command line: downloads, videos, playlists, galleries and torrents without the "
            "window, and the running app's automation API. Guide: " +
            guide_place(command_line_topic) + " (and a capability's: `harvel-cli help TOPIC`, TOPIC one of " +
            guide_topic_list() + ")",
        .json_help =
            R"(Print JSON for programs: one object per line (`progress` events, then `done`, `paused` or `stopped`, for a download; one object for a question), `{"error": …}` on failure)",
        .data_help =
            "The data folder of the running app that the automation commands reach, as given to `harvel "
            "--headless --data DIR` (default: $QRV_DATA_DIR, else a writable `data` folder beside harvel, else "
            "~/.local/share/harvel)",
        .commands = {},
        .help_command = {"help",
                         "Print this message or the help of the given subcommand(s)",
                         {{.id = "command",
                           .form = ArgForm::Positional,
                           .value_name = "COMMAND",
                           .help = "The command whose help to print",
                           .check = ValueCheck::Text,
                           .repeatable = true}}},
    };
    // The rows must stand in exactly the order of `CliCommand::Variant`, since `command_name`
    // finds a row by the variant's index: `get` is 0, `status` 1, `pause` 14 and `resume` 21. Two
    // swapped rows still compile but give each command the other's name. Add a new command at the
    // same position in both places.
    definition.commands = {
        get_command(),
        {"status",
         "The running app's downloads, as JSON (automation API; turn it on with `api on`)",
         {}},
        {"install-ytdlp",
         "Install (or update) yt-dlp for video downloads: its checksum list is verified against "
         "yt-dlp's signing key, the program against that list",
         {}},
        {"install-ffmpeg",
         "Find ffmpeg, for the video qualities that merge video and audio: the system's "
         "(`apt install ffmpeg`), or the program chosen in Helpers",
         {}},
        {"install-gallery-dl",
         "Install (or update) gallery-dl for image galleries: its checksum list is verified "
         "against its author's signing key, the program against that list (x86-64)",
         {}},
        {"helpers",
         "The programs the video and gallery downloads run: each one's version and where it comes "
         "from (your choice, Harvel's own copy or the system's)",
         {}},
        gallery_get_command(),
        {"video-info",
         "What video a page holds, and the choices to download (needs `install-ytdlp`)",
         {positional("url", "URL", "The page's address (YouTube, Vimeo, ...)", ValueCheck::Text)}},
        video_get_command(),
        playlist_info_command(),
        playlist_get_command(),
        {"torrent-create",
         "Make a .torrent of a file or folder (no trackers; peers find it through the DHT)",
         {positional("path", "PATH", "The file or folder to share", ValueCheck::Path),
          required(option("output", 'o', "output", "OUTPUT", "The .torrent file to write",
                          ValueCheck::Path))}},
        {"torrent-info",
         "What a torrent holds: its name, files (numbered) and size",
         {torrent_source()}},
        torrent_get_command(),
        ids_command("pause",
                    "Pause downloads in the running app, by their ids from `status` (automation "
                    "API)"),
        ids_command("start",
                    "Start (or resume) downloads in the running app, by id (automation API)"),
        ids_command("remove",
                    "Take downloads off the running app's list, keeping their files (automation "
                    "API)"),
        ids_command("delete",
                    "Take downloads off the running app's list and delete their files (automation "
                    "API)"),
        {"extract",
         "Extract the archives of finished downloads in the running app, as its Extract command "
         "(automation API); `status` shows how each went under `extraction`",
         {download_ids(),
          switch_arg("password", "password",
                     "Extract with a password: typed at the prompt without echo, or the first line of "
                     "standard input when that is no terminal")}},
        {"pair",
         "Show a new code that pairs a phone or a browser with the running app's remote control: "
         "its address, the code and a QR code to scan",
         {}},
        {"api",
         "Turn the running app's automation API on or off (off by default)",
         {positional("state", "STATE", "on or off", ValueCheck::OnOff)}},
        resume_command(),
    };
    return definition;
}

}  // namespace

// The match is exact and case-sensitive. The pointer leads into the `commands` vector, so it lasts
// as long as the definition and its list stay unchanged, which holds for the static one.
const CommandDefinition* CliDefinition::find_command(std::string_view wanted) const {
    const auto found = std::ranges::find(commands, wanted, &CommandDefinition::name);
    // Null means no such command, so callers have to test for it. "help" also gives null, as it
    // isn't in `commands`.
    return found == commands.end() ? nullptr : &*found;
}

// Works by position, not by type: a command holding `Pause` has index 14, and row 14 is named
// "pause". The returned view stays valid because the names are string literals.
std::string_view command_name(const CliCommand& command) {
    // `at()` throws `std::out_of_range` if the variant has more alternatives than the table has
    // rows, where `[]` would read past the end. It can't notice rows in the wrong order.
    return cli_definition().commands.at(command.value.index()).name;
}


// Gives every caller the same object, so pointers and views taken from it can be kept and
// compared.
const CliDefinition& cli_definition() {
    // Built on the first call; the language makes concurrent first calls wait for that one
    // construction. If building throws, the static stays uninitialized and the next call tries
    // again.
    static const CliDefinition definition = build_definition();
    return definition;
}

}  // namespace harvel::cli
