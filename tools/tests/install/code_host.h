#pragma once
// The code host the installer tests publish releases on: nginx over TLS
// (its certificate names "localhost", trusted through SSL_CERT_FILE) with
// its access log, a loopback server for files that must be cut, and a
// signer with throw-away keys ("publisher", whose block the tests' key
// folder holds for each list, and "stranger"). The test-release switches
// are read once per process, so the program's main sets them before any
// test runs.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/http_server.h"
#include "testing/nginx_server.h"

namespace harvel::tools {

extern harvel::testing::NginxServer* code_host_nginx;
extern std::filesystem::path nginx_root;
extern harvel::testing::HttpServer* code_host;

// A detached signature of `list` by `who` ("publisher" or "stranger").
void sign_file(const std::string& who, const std::filesystem::path& list, const std::filesystem::path& signature);

// The release answer's entry of one file.
std::string asset_entry(const std::string& name, const std::string& address);

// The paths (with their queries) nginx answered after the first `seen`
// entries of its log.
std::vector<std::string> nginx_paths_since(std::size_t seen);

// A tagged release as its publisher puts it up: the program, a checksum
// list naming it, signed by `signer`, and the latest-release answer at
// `answer_path` listing the three.
struct TaggedRelease {
    std::string answer_path;  // "/repos/yt-dlp/yt-dlp/releases/latest"
    std::string tag;
    std::string list;  // "SHA2-256SUMS"; its signature is the list's name and ".sig"
    std::string asset;
    std::string bytes;
    std::string signer = "publisher";
    // When set, the program is served by the loopback server at this many
    // bytes a second, so that a download can be watched.
    std::uint64_t asset_rate = 0;
};

// Each release's files go to a folder of their own; gives its address
// path, "/release-files/N/".
std::string publish_tagged_release(const TaggedRelease& release);

// A program of Debian's package when it is installed, else `fallback`.
std::string program_copy(const std::filesystem::path& program, const std::string& fallback);

}  // namespace harvel::tools
