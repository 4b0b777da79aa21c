#pragma once
// The six tool routes: each pairs the descriptor tools/list shows with the
// start of a call, which reads the arguments into the tool's record and
// gives the tool's plan. Built once when the server starts.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "mcp/tools/tool_bodies.h"

namespace harvel::mcp {

struct ToolRoute {
    nlohmann::json descriptor;  // name, description, inputSchema, annotations
    std::function<ToolStart(const nlohmann::json& arguments)> start;
};

class ToolRouter {
public:
    void add(std::string name, ToolRoute route);
    // None for a name without a route, or a disabled one.
    const ToolRoute* find(std::string_view name) const;
    // Every descriptor, by name in byte order.
    nlohmann::json descriptors() const;

private:
    std::map<std::string, ToolRoute, std::less<>> routes_;
    std::set<std::string, std::less<>> disabled_;  // left empty by the program
};

ToolRouter mcp_tool_router();

}  // namespace harvel::mcp
