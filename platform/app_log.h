#pragma once
// The program's own log target "qrv_app" for the platform layer's lines:
// the program's log once it is set up, else standard error, so a line is
// never lost before logging starts.

#include <string_view>

namespace harvel::platform {

void app_log_info(std::string_view line);
void app_log_warning(std::string_view line);

}  // namespace harvel::platform
