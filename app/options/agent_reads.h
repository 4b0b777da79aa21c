#pragma once
// What the Downloads page shows of the automatic User-Agent: whether the
// default-browser look-up has ended, the browser it recognised and the
// agent a hand-added download goes as when the user set none. Read from
// the process-wide registry once a frame without waiting; the tests hand
// in their own.

#include <optional>
#include <string>

namespace harvel::app::options {

struct AgentReads {
    bool looked_up = false;
    std::optional<std::string> browser;  // its display name; none when not recognised
    std::string agent;                   // the automatic agent
};

AgentReads read_agent_registry();

}  // namespace harvel::app::options
