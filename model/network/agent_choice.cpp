/*
 * Turns the settings' user agent text into an override, or into nothing, in which case
 * apply_network_choices leaves the options' agent untouched.
 */
#include "model/network/agent_choice.h"

#include "model/settings/settings.h"
#include "model/settings/user_agent.h"

namespace harvel::model {

std::optional<std::string> custom_user_agent(const Settings& settings) {
    const std::string_view agent = trim_unicode_space(settings.user_agent);
    if (agent.empty() || agent == legacy_user_agent) return std::nullopt;
    return std::string(agent);
}

}  // namespace harvel::model
