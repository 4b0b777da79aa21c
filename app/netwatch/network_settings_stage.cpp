// The settings' network choices published each frame for new connections
// of the program's own (tools, updates, premium-link requests), and the
// browser whose cookies yt-dlp reads; the shared values change only when
// the choice does.

#include "app/core/app.h"
#include "model/network/cookie_browser.h"
#include "model/network/dns_choice.h"
#include "model/network/proxy_choices.h"
#include "model/network/shared_network.h"

namespace harvel::app {

void App::publish_network_settings() {
    model::set_shared_proxy(model::proxy_choice(settings));
    model::set_shared_dns(model::dns_config(settings));
    model::set_cookie_browser(model::cookie_browser_choice(settings.video_cookies, settings.video_cookies_profile));
}

}  // namespace harvel::app
