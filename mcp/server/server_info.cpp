// The self-description's texts; the instructions name the tools and the
// one thing the user must do first.

#include "mcp/server/server_info.h"

#include "i18n/format_named.h"
#include "i18n/tr.h"
#include "mcp/protocol/revisions.h"

namespace harvel::mcp {
namespace {

// Builds the texts and JSON the server describes itself with. The handshake answer and the
// discovery answer share capabilities(), server_identity() and these instructions, so they differ
// only in how they state revisions. The tool names below are plain words that nothing here ties to
// the router, so renaming a tool means editing this text too.
constexpr std::string_view instructions =
    "Controls Harvel, the download manager running on this computer. list_downloads shows its downloads with "
    "their ids; pause_downloads, resume_downloads and remove_downloads act on those ids, and extract_downloads "
    "extracts finished archives, with their password when one is needed; add_download adds an "
    "address (http, https, ftp, ftps or a magnet link); start_queue starts the main download queue. Listing and "
    "acting on downloads needs the app's automation API, which the user turns on with `harvel-cli api on`. Sizes "
    "and speeds are in bytes and bytes per second.";

// The empty object announces tools without optional extras such as notices of a changed list.
nlohmann::json capabilities() { return {{"tools", nlohmann::json::object()}}; }

nlohmann::json server_identity() { return {{"name", server_name}, {"version", server_version}}; }

}  // namespace

nlohmann::json mcp_server_info(std::string_view revision) {
    // The revision is echoed unchecked; the session passes what negotiated_revision() returned.
    return {{"protocolVersion", revision},
            {"capabilities", capabilities()},
            {"serverInfo", server_identity()},
            {"instructions", instructions}};
}

nlohmann::json discover_result() {
    return {{"supportedVersions", known_revisions_json()},
            {"capabilities", capabilities()},
            {"serverInfo", server_identity()},
            {"instructions", instructions}};
}

// The newline belongs to the text because the caller writes it out as it is: "harvel-mcp 0.5.3"
// and a line end.
std::string version_line() { return "harvel-mcp " + std::string(server_version) + "\n"; }

std::string help_line() {
    // Two separately translated texts are joined here; the blank line between them and the final
    // newline stay outside, so a translation can't lose them.
    return i18n::tr("harvel-mcp: Harvel's MCP server, for AI assistants. The assistant starts it and talks to it "
                    "on stdin and stdout.") +
           "\n\n" +
           i18n::tr("Usage: harvel-mcp [--data DIR]\n"
                    "\n"
                    "Add it to the assistant's MCP servers as a stdio command (the path of harvel-mcp, beside\n"
                    "harvel). It reaches the Harvel running on the same data folder (harvel --headless); listing\n"
                    "and acting on downloads needs its automation API, turned on with `harvel-cli api on`.\n"
                    "\n"
                    "Options:\n"
                    "  --data DIR     the data folder of the running Harvel (default: $QRV_DATA_DIR, else a\n"
                    "                 writable \"data\" folder beside harvel, else ~/.local/share/harvel)\n"
                    "  -h, --help     print this help\n"
                    "  -V, --version  print the version") +
           "\n";
}

}  // namespace harvel::mcp
