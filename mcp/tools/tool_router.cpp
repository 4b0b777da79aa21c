// Descriptions and hints per tool; a hint marked "-" in the design is not
// sent at all rather than sent as false.

#include "mcp/tools/tool_router.h"

#include <optional>

#include "mcp/tools/input_schemas.h"

namespace harvel::mcp {
namespace {

using Json = nlohmann::json;

// An empty member means the hint is not sent, which differs from false. The defaults let each tool
// name just the hints it has.
struct Hints {
    std::optional<std::string_view> title = std::nullopt;
    std::optional<bool> read_only = std::nullopt;
    std::optional<bool> destructive = std::nullopt;
    std::optional<bool> idempotent = std::nullopt;
    std::optional<bool> open_world = std::nullopt;
};

// Starts as an object, so a tool without hints would show {} and not null.
Json annotations(const Hints& hints) {
    Json json = Json::object();
    if (hints.title) json["title"] = *hints.title;
    if (hints.read_only) json["readOnlyHint"] = *hints.read_only;
    if (hints.destructive) json["destructiveHint"] = *hints.destructive;
    if (hints.idempotent) json["idempotentHint"] = *hints.idempotent;
    if (hints.open_world) json["openWorldHint"] = *hints.open_world;
    return json;
}

// The braces build a JSON object because each inner pair starts with a string. The schema is
// copied in, so the descriptor does not depend on the caller's value.
Json descriptor(std::string_view name, std::string_view description, const Json& schema, const Hints& hints) {
    return {{"name", name}, {"description", description}, {"inputSchema", schema}, {"annotations", annotations(hints)}};
}

// A failure to read the arguments is the call's result, with isError.
template <class Args, class Body>
std::function<ToolStart(const Json&)> reading(Body body) {
    // Wraps a body that takes a record into a function that takes raw JSON, so routes with
    // different records share one type. When reading fails the body is not run and there is no
    // plan, hence no request.
    return [body](const Json& arguments) -> ToolStart {
        auto args = mcp_parse_parameters<Args>(arguments);
        if (!args) return std::unexpected(ToolResult{std::move(args.error()), true});
        return body(std::move(*args));
    };
}

// Appended to the descriptions of the four tools that go through mcp_act_on_ids. That function
// hands the program's answer on unchanged, so this text must describe that answer's own shape.
constexpr std::string_view acts_answer = R"( Answers {"done": [ids], "skipped": [{"id", "why"}]}.)";

}  // namespace

// Adding a name again replaces its route.
void ToolRouter::add(std::string name, ToolRoute route) { routes_.insert_or_assign(std::move(name), std::move(route)); }

// The disabled set is asked first, so a disabled name is not found even though its route stays
// stored. The pointer is into the map: it holds while the router lives, but adding the same name
// again changes what it points at.
const ToolRoute* ToolRouter::find(std::string_view name) const {
    if (disabled_.contains(name)) return nullptr;
    auto found = routes_.find(name);
    return found == routes_.end() ? nullptr : &found->second;
}

// Skips disabled names by the same test as find, so the tools shown are exactly those that can be
// called. The map's ordering gives the order of the array.
Json ToolRouter::descriptors() const {
    Json tools = Json::array();
    for (const auto& [name, route] : routes_) {
        if (!disabled_.contains(name)) tools.push_back(route.descriptor);
    }
    return tools;
}

// Parses the schema texts once, then registers each tool under its name. The name is written
// twice, as the key that find looks up and inside the descriptor that clients see, and the two
// must agree. The schemas are locals, but the descriptors hold copies.
ToolRouter mcp_tool_router() {
    const Json list_schema = Json::parse(schema_text::list_args);
    const Json add_schema = Json::parse(schema_text::add_args);
    const Json ids_schema = Json::parse(schema_text::ids_args);
    const Json remove_schema = Json::parse(schema_text::remove_args);
    const Json extract_schema = Json::parse(schema_text::extract_args);
    const Json no_schema = Json::parse(schema_text::no_args);
    // A std::string because the descriptions are joined with +, which does not take a literal and
    // a string_view.
    const std::string acts(acts_answer);

    ToolRouter router;
    // The body is passed as it stands, since it takes the record; tools that need an action word
    // use a lambda instead.
    router.add("list_downloads",
               {descriptor("list_downloads",
                           "Lists Harvel's downloads, newest first: id, file, url, path, status (Queued, "
                           "Downloading, Stopped, Complete or Error), size and downloaded (bytes; size null while "
                           "unknown), speed (bytes per second), when it was added and, for a failed one, why "
                           "(error); with the total speed and how many match.",
                           list_schema, {.read_only = true, .open_world = false}),
                reading<ListArgs>(mcp_list_downloads)});
    router.add("add_download",
               {descriptor("add_download",
                           "Adds a download to Harvel and starts it (or only queues it, with later). If the list "
                           "already has the address, the app asks the user what to do. It writes the file to disk, "
                           "only into Harvel's download folders (folder must be one of them or inside one).",
                           add_schema,
                           {.title = "Download a file to disk", .read_only = false, .destructive = false,
                            .open_world = true}),
                reading<AddArgs>(mcp_add_download)});
    // Shared by pause, resume and start_queue, so a change here reaches all three. Neither title
    // nor open_world is set, so neither is sent for them.
    const Hints acting{.read_only = false, .destructive = false, .idempotent = true};
    router.add("pause_downloads",
               {descriptor("pause_downloads", "Pauses running downloads by id." + acts, ids_schema, acting),
                reading<IdsArgs>([](IdsArgs args) { return mcp_act_on_ids(std::move(args.ids), "pause"); })});
    // The tool is called resume, but the action word sent is "start".
    router.add("resume_downloads",
               {descriptor("resume_downloads",
                           "Starts or resumes stopped, queued or failed downloads by id." + acts, ids_schema, acting),
                reading<IdsArgs>([](IdsArgs args) { return mcp_act_on_ids(std::move(args.ids), "start"); })});
    // One tool covers two actions: with delete_files true the request says "delete", otherwise
    // "remove". It is the only one marked destructive.
    router.add("remove_downloads",
               {descriptor("remove_downloads",
                           "Removes downloads from Harvel's list by id, keeping their files, or deleting them from "
                           "the disk too with delete_files. A running download must be paused first." + acts,
                           remove_schema, {.read_only = false, .destructive = true, .idempotent = true}),
                reading<RemoveArgs>([](RemoveArgs args) {
                    return mcp_act_on_ids(std::move(args.ids), args.delete_files ? "delete" : "remove");
                })});
    // Leaves idempotent unset, unlike the other tools that act on ids. Its result comes in two
    // parts: the answer names the ids taken or skipped, and a later list_downloads shows how each
    // extraction went.
    router.add("extract_downloads",
               {descriptor("extract_downloads",
                           "Extracts the archives of finished downloads by id into their folder, as the app's "
                           "Extract command, with password when given. list_downloads then tells how it went "
                           "(extraction: \"Extracting...\", or why it failed, such as that it needs a password)." +
                               acts,
                           extract_schema, {.read_only = false, .destructive = false, .open_world = false}),
                reading<ExtractArgs>(mcp_extract_downloads)});
    // Goes without `reading`, so the arguments are never looked at and no value of them can fail
    // the call.
    router.add("start_queue",
               {descriptor("start_queue", "Starts Harvel's main download queue.", no_schema, acting),
                [](const Json&) { return mcp_start_queue(); }});
    return router;
}

}  // namespace harvel::mcp
