#pragma once
// The one place where the failures of the engine, the HTTP client, the
// adapter binding, premium-link services, torrents and tool installs
// become the sentence a user reads in a row, a window, a notice or an
// automation answer, in the interface language. The engine's own short
// texts stay for logs and the sidecar. None of these fails.

#include <optional>
#include <string>
#include <string_view>

#include "engine/client_error.h"
#include "engine/error.h"
#include "engine/net/route_error.h"
#include "engine/web/debrid_error.h"
#include "tools/install_error.h"
#include "torrent/torrent_error.h"

namespace harvel::app::errors {

std::string download_error_text(const engine::DownloadError& error);
std::string net_error_text(const engine::ClientError& error);
std::string adapter_error_text(const engine::AdapterError& error);
// `service` is the service's display name, inserted as it is.
std::string debrid_error_text(std::string_view service, const engine::DebridError& error);
std::string torrent_error_text(const torrent::TorrentError& error);
std::string tool_error_text(const tools::InstallError& error);
// What to do after a failed install of the tool `name` ("yt-dlp"), if
// anything helps.
std::optional<std::string> tool_install_advice(const tools::InstallError& error,
                                               std::string_view name);
// The problem, and its advice when there is one: "{problem}. {advice}".
std::string problem_with_advice(const tools::InstallError& error, std::string_view name);

// A system error's text without its " (os error N)" tail, the white space
// around it and its trailing full stops.
std::string tidy_os_error(std::string_view text);

// "host:port" of the manual proxy the program's own HTTPS connections go
// through, read afresh from the network settings; none for no proxy, the
// system's, a script, or a manual one that is off for HTTPS.
std::optional<std::string> proxy_for_text();

}  // namespace harvel::app::errors
