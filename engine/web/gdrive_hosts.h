#pragma once
// The Google Drive hosts. Drive moves a download between its own hosts, and
// those moves keep the credentials and cookies that a move to any other host
// drops. The hosts are an exact list: a suffix match would let any host
// under google.com (or a look-alike) collect the user's credentials.

#include "engine/url.h"

namespace harvel::engine {

// "http" or "https" and one of the Drive hosts.
bool is_gdrive_url(const Url& url);

// Both are Drive addresses and their ports (explicit, else the scheme's
// default) are equal.
bool same_port(const Url& a, const Url& b);

}  // namespace harvel::engine
