/*
 * Hands both kinds of line to the app's log and adds nothing.
 */
#include "platform/keychain/sign_in_log.h"

#include "platform/app_log.h"

namespace harvel::platform::secrets {

void log_info(std::string_view line) { app_log_info(line); }

void log_warning(std::string_view line) { app_log_warning(line); }

}  // namespace harvel::platform::secrets
