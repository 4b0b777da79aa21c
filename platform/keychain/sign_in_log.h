#pragma once
// The credential store's log lines, under the program's target "qrv_app";
// each begins "sign-ins: ". They name entries and reasons, never a secret.

#include <string_view>

namespace harvel::platform::secrets {

void log_info(std::string_view line);
void log_warning(std::string_view line);

}  // namespace harvel::platform::secrets
