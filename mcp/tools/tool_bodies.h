#pragma once
// The seven tools' bodies. Each turns its arguments into exactly one request
// (or refuses them before any request is made) and says what becomes of
// the answer; the router runs the exchange between the two halves, off the
// protocol thread.

#include <cstdint>
#include <expected>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/answers/answers.h"
#include "ipc/request.h"
#include "mcp/tools/tool_args.h"

namespace harvel::mcp {

struct ToolResult {
    std::string text;
    bool is_error = false;

    bool operator==(const ToolResult&) const = default;
};

// The request to send and what the answer that came through the answer
// mapping turns into.
struct ToolPlan {
    ipc::IpcRequest request;
    std::function<ToolResult(std::string answer)> finish;
};

using ToolStart = std::expected<ToolPlan, ToolResult>;

ToolStart mcp_list_downloads(ListArgs args);
ToolStart mcp_add_download(AddArgs args);
ToolStart mcp_act_on_ids(std::vector<std::uint64_t> ids, std::string_view action);
ToolStart mcp_extract_downloads(ExtractArgs args);
ToolStart mcp_start_queue();

// list_downloads' reading, filtering and ordering of the program's list.
ToolResult list_result(const ListArgs& args, std::string_view answer);

// The row as list_downloads hands it on: keys in byte order, "error" and
// "extraction" left out when there is none, "size" and "added" null when unknown.
nlohmann::json download_json(const ipc::DownloadInfo& row);

}  // namespace harvel::mcp
