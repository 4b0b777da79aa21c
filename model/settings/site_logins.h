#pragma once
// The site sign-ins of the settings: a list of [site, user, password]
// groups, always arrays of exactly three texts. The whole list is read
// before any password is resolved, so a bad entry costs no keychain look-up;
// passwords are written in their stored form, as every secret field is.

#include <string>
#include <vector>

#include "json/located_json.h"
#include "json/record_writer.h"
#include "model/secrets/settings_for_save.h"

namespace harvel::model {

using SiteLogin = secrets::SiteLogin;

json::JsonRead<std::vector<SiteLogin>> read_site_logins(const json::JsonNode& node);

void write_site_logins(json::CompactWriter& writer, const std::vector<SiteLogin>& logins);

}  // namespace harvel::model
