// The StatusNotifierItem and its com.canonical.dbusmenu object, served on
// a session-bus connection of the thread "tray icon": the properties and
// methods the panel calls, the registration with the watcher (again for
// each new owner of its name), the probe every 2 s, and the tooltip and
// menu the window thread publishes, told to the panel by their signals.

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cerrno>
#include <string_view>

#include "logging/logger.h"
#include "platform/dbus/bus.h"
#include "platform/tray/tray_shared.h"

namespace harvel::platform::tray {
namespace {

using namespace std::chrono_literals;

constexpr const char* item_path = "/StatusNotifierItem";
constexpr const char* item_interface = "org.kde.StatusNotifierItem";
constexpr const char* menu_path = "/MenuBar";
constexpr const char* menu_interface = "com.canonical.dbusmenu";
// Serves as bus name and as interface name. The match rule in Server::open spells it out again, so
// the two must change together.
constexpr const char* watcher_name = "org.kde.StatusNotifierWatcher";
constexpr const char* watcher_path = "/StatusNotifierWatcher";
constexpr auto probe_every = 2s;
// One budget for all the calls of a probe together, not for each; it bounds how long a probe keeps
// the thread from serving the panel.
constexpr auto answer_within = 500ms;

std::shared_ptr<spdlog::logger> log() { return logging::logger("harvel::tray::watch"); }

// The tooltip's text ends after 127 UTF-16 units.
std::string cut_tooltip(std::string_view text) {
    // A four-byte UTF-8 sequence is a surrogate pair in UTF-16 and counts as 2. With 126 units
    // used, such a character would make 128, so the text ends before it.
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = sequence_length(static_cast<unsigned char>(text[i]));
        const std::size_t needs = length == 4 ? 2 : 1;
        if (units + needs > 127) break;
        units += needs;
        i += length;
    }
    // A truncated last sequence can carry `i` past the end, hence the min.
    return std::string(text.substr(0, std::min(i, text.size())));
}

// Writes the value as a variant whose inner type follows the kind. sd-bus reads a "b" argument as
// an int, so the flag is passed as 1 or 0.
int append_value(sd_bus_message* m, const MenuValue& value) {
    switch (value.kind) {
        case MenuValue::Kind::Text: return sd_bus_message_append(m, "v", "s", value.text.c_str());
        case MenuValue::Kind::Flag: return sd_bus_message_append(m, "v", "b", value.flag ? 1 : 0);
        case MenuValue::Kind::Number: return sd_bus_message_append(m, "v", "i", value.number);
    }
    return -EINVAL;
}

// An empty list of names asks for every property.
bool wanted(const std::vector<std::string>& names, const std::string& name) {
    return names.empty() || std::find(names.begin(), names.end(), name) != names.end();
}

// Writes one a{sv}. On an error the containers stay open, so the caller has to drop the message
// and not send it.
int append_properties(sd_bus_message* m, const MenuNode& node, const std::vector<std::string>& names) {
    int r = sd_bus_message_open_container(m, 'a', "{sv}");
    for (const auto& [name, value] : node.properties) {
        if (r < 0) break;
        if (!wanted(names, name)) continue;
        r = sd_bus_message_open_container(m, 'e', "sv");
        if (r >= 0) r = sd_bus_message_append(m, "s", name.c_str());
        if (r >= 0) r = append_value(m, value);
        if (r >= 0) r = sd_bus_message_close_container(m);
    }
    return r < 0 ? r : sd_bus_message_close_container(m);
}

// Writes a node and its descendants as (ia{sv}av), each child wrapped in a variant because a D-Bus
// type cannot contain itself. A negative depth means no limit, 0 no children. Depth 1 from the
// root gives the top entries, with the sub-menus' child lists empty.
int append_layout(sd_bus_message* m, const MenuNode& node, int depth, const std::vector<std::string>& names) {
    int r = sd_bus_message_open_container(m, 'r', "ia{sv}av");
    if (r >= 0) r = sd_bus_message_append(m, "i", node.id);
    if (r >= 0) r = append_properties(m, node, names);
    // The child array is opened and closed even at depth 0, as the signature requires it to be
    // present.
    if (r >= 0) r = sd_bus_message_open_container(m, 'a', "v");
    if (depth != 0) {
        for (const auto& child : node.children) {
            if (r < 0) break;
            r = sd_bus_message_open_container(m, 'v', "(ia{sv}av)");
            if (r >= 0) r = append_layout(m, child, depth < 0 ? -1 : depth - 1, names);
            if (r >= 0) r = sd_bus_message_close_container(m);
        }
    }
    if (r >= 0) r = sd_bus_message_close_container(m);
    return r < 0 ? r : sd_bus_message_close_container(m);
}

// Adds to `out` without clearing it, and frees both the strings and their array. On a read error
// `out` is left as it was.
int read_strings(sd_bus_message* m, std::vector<std::string>& out) {
    char** strings = nullptr;
    const int r = sd_bus_message_read_strv(m, &strings);
    if (r < 0) return r;
    for (char** s = strings; s && *s; ++s) {
        out.emplace_back(*s);
        free(*s);  // NOLINT: sd-bus hands over malloc'ed strings
    }
    free(strings);  // NOLINT
    return r;
}

// Sends the reply only when `fill` succeeded. On a negative result nothing has been sent, and the
// handler passes the number to sd-bus, which answers the caller with an error.
template <typename Fill>
int reply_with(sd_bus_message* call, Fill fill) {
    sd_bus_message* raw = nullptr;
    int r = sd_bus_message_new_method_return(call, &raw);
    if (r < 0) return r;
    dbus::Message reply(raw);
    r = fill(reply.get());
    if (r < 0) return r;
    // With no bus given, sd-bus uses the one the message belongs to.
    return sd_bus_send(nullptr, reply.get(), nullptr);
}

// Everything the tray thread needs to serve the icon. Its own fields are used on that thread alone
// and need no lock; what is exchanged with the window thread sits in start.shared and is touched
// under its lock. sd-bus is given this object's address for its callbacks, so it must not move
// once open() has run.
struct Server {
    explicit Server(ServerStart started) : start(std::move(started)) {
        // Texts and generations are copied under one lock, so the first take_published acts only
        // on what was published after this moment.
        std::lock_guard guard(start.shared->lock);
        tooltip = cut_tooltip(start.shared->tooltip);
        tooltip_generation = start.shared->tooltip_generation;
        menu = start.shared->menu;
        menu_generation = start.shared->menu_generation;
        tree = menu_tree(menu);
    }

    ServerStart start;
    // Declared before the slots, so it is destroyed after them.
    dbus::Bus bus;
    dbus::Slot item_slot;
    dbus::Slot menu_slot;
    dbus::Slot owner_slot;
    // The watcher may list the item under its requested name or under the connection's unique
    // name, so ask() compares with both.
    std::string name;
    std::string unique_name;
    std::string tooltip;
    std::uint64_t tooltip_generation = 0;
    // `menu` and `tree` belong together: clicks are resolved against the one, the panel's reads
    // answered from the other. publish_menu replaces both before any further call is handled.
    MenuState menu;
    std::uint64_t menu_generation = 0;
    MenuNode tree;
    std::uint32_t revision = 1;
    // Due at once, so the first pass of the loop already probes.
    WatchClock::time_point next_probe = WatchClock::now();
    // Empty until the first probe, which therefore always counts as a change and is logged.
    std::optional<TrayProbe> last_probe;
    std::optional<WatchClock::time_point> missing_since;

    bool stopping() {
        std::lock_guard guard(start.shared->lock);
        return start.shared->stop;
    }

    // Queues the command for the window thread and then wakes it. The lock is released first, so
    // the wake function may take it or run long without a deadlock.
    void push(TrayEvent event) {
        {
            std::lock_guard guard(start.shared->lock);
            start.shared->commands.push_back(event);
        }
        if (start.wake_window) start.wake_window();
    }

    // Ids without a command, such as a separator's or that of a download no longer listed, are
    // dropped silently.
    void clicked(int id) {
        if (auto event = command_of_entry(menu, id)) push(*event);
    }

    // A watcher that has just taken its name may not answer yet: a refused
    // registration is tried again a moment later.
    std::optional<WatchClock::time_point> register_due;

    void register_item();

    // A call of the probe within what is left of its half second; a
    // negative errno (-ETIMEDOUT once the time ran out) when it failed.
    int call(WatchClock::time_point began, const char* destination, const char* path, const char* interface,
             const char* member, const char* argument_types, const char* first, const char* second,
             dbus::Message& reply, sd_bus_error& error) {
        // Measured from the start of the whole probe: if the first call took 300 ms, the next gets
        // at most 200 ms.
        const auto left = answer_within - (WatchClock::now() - began);
        if (left <= WatchClock::duration::zero()) return -ETIMEDOUT;
        sd_bus_message* raw = nullptr;
        int r = sd_bus_message_new_method_call(bus.get(), &raw, destination, path, interface, member);
        if (r < 0) return r;
        dbus::Message message(raw);
        if (argument_types[0] != '\0') r = sd_bus_message_append(message.get(), argument_types, first, second);
        if (r < 0) return r;
        sd_bus_message* answer = nullptr;
        const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        // sd-bus takes a timeout of 0 as its own much longer default, so a remainder below one
        // microsecond is raised to 1.
        r = sd_bus_call(bus.get(), message.get(), static_cast<std::uint64_t>(std::max<long long>(usec, 1)), &error,
                        &answer);
        reply.reset(answer);
        return r;
    }

    // Asks up to three questions in turn: does the watcher's name have an owner, is a host
    // registered, is our item listed. Each is put only if the one before allowed it. Running out
    // of time gives NoAnswer at any of them.
    TrayProbe ask() {
        const auto began = WatchClock::now();
        const TrayProbe no_taskbar{ProbeStatus::NoTaskbar, false};
        const TrayProbe no_answer{ProbeStatus::NoAnswer, false};
        dbus::Message reply;
        {
            dbus::ErrorHolder error;
            // This goes to the bus daemon itself, which answers even when no watcher runs, so a
            // failure here says nothing about the taskbar and counts as no answer.
            const int r = call(began, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", "s", watcher_name, nullptr, reply, error.error);
            if (r < 0) return no_answer;
            int owned = 0;
            if (sd_bus_message_read(reply.get(), "b", &owned) < 0 || !owned) return no_taskbar;
        }
        {
            dbus::ErrorHolder error;
            const int r = call(began, watcher_name, watcher_path, "org.freedesktop.DBus.Properties", "Get", "ss",
                               watcher_name, "IsStatusNotifierHostRegistered", reply, error.error);
            // Only a timeout is left undecided. Any other error, an unreadable value or false
            // counts as no host.
            if (r == -ETIMEDOUT) return no_answer;
            int host = 0;
            if (r < 0 || sd_bus_message_read(reply.get(), "v", "b", &host) < 0 || !host) return no_taskbar;
        }
        dbus::ErrorHolder error;
        const int r = call(began, watcher_name, watcher_path, "org.freedesktop.DBus.Properties", "Get", "ss",
                           watcher_name, "RegisteredStatusNotifierItems", reply, error.error);
        if (r == -ETIMEDOUT) return no_answer;
        std::vector<std::string> items;
        if (r < 0 || sd_bus_message_enter_container(reply.get(), 'v', "as") < 0 ||
            read_strings(reply.get(), items) < 0) {
            return {ProbeStatus::NotFound, false};
        }
        // The name must be the whole entry or be followed by a path. For the own name ":1.5", the
        // entry ":1.5/StatusNotifierItem" matches, while ":1.52/StatusNotifierItem" does not.
        const auto ours = [this](const std::string& item) {
            for (const std::string* own : {&name, &unique_name}) {
                if (own->empty() || !item.starts_with(*own)) continue;
                if (item.size() == own->size() || item[own->size()] == '/') return true;
            }
            return false;
        };
        if (std::any_of(items.begin(), items.end(), ours)) {
            return {ProbeStatus::Found, !start.no_rect};
        }
        // A watcher that does not list us: our item once more.
        if (!register_due) register_due = WatchClock::now();
        return {ProbeStatus::NotFound, false};
    }

    void probe() {
        // Taken before the questions, so the finding's age includes the time spent waiting for
        // answers.
        const auto at = WatchClock::now();
        const TrayProbe found = ask();
        // Counted from the end of the probe, so a slow watcher still leaves two seconds for other
        // work in between.
        next_probe = WatchClock::now() + probe_every;
        missing_since = missing_after(found, at, missing_since);
        {
            // Stored after every probe, changed or not: a reader judges a finding by its age, and
            // an unrefreshed one would go stale.
            std::lock_guard guard(start.shared->lock);
            start.shared->finding = TrayFinding{at, missing_since, found};
        }
        // Log line and wake-up only on a change; a steady state stays quiet.
        if (last_probe == found) return;
        last_probe = found;
        log()->info("{}", finding_line(found));
        if (start.wake_window) start.wake_window();
    }

    // Takes over what the window thread published since the last pass. The generation numbers tell
    // what is new without comparing texts. Copies are made under the lock and the bus work is done
    // after it, so the window thread never waits for the bus.
    void take_published() {
        std::string new_tooltip;
        std::optional<MenuState> new_menu;
        bool tooltip_changed = false;
        {
            std::lock_guard guard(start.shared->lock);
            if (start.shared->tooltip_generation != tooltip_generation) {
                tooltip_generation = start.shared->tooltip_generation;
                new_tooltip = start.shared->tooltip;
                tooltip_changed = true;
            }
            if (start.shared->menu_generation != menu_generation) {
                menu_generation = start.shared->menu_generation;
                new_menu = start.shared->menu;
            }
        }
        if (tooltip_changed) {
            // The new text is in place before the signal goes out, since the panel answers it by
            // reading ToolTip.
            tooltip = cut_tooltip(new_tooltip);
            sd_bus_emit_signal(bus.get(), item_path, item_interface, "NewToolTip", "");
        }
        // A new generation may carry an equal state; that sends nothing.
        if (new_menu && *new_menu != menu) publish_menu(std::move(*new_menu));
    }

    // Makes `next` the served menu and tells the panel as little as possible. A changed shape
    // makes it read the layout again; otherwise the differing entries are sent along. When a
    // download is replaced by one with the same label, the trees are equal and no signal goes out,
    // yet clicks already lead to the new download.
    void publish_menu(MenuState next) {
        MenuNode next_tree = menu_tree(next);
        menu = std::move(next);
        ++revision;
        if (!same_shape(tree, next_tree)) {
            tree = std::move(next_tree);
            // Parent 0 is the root, so the whole menu is to be read again.
            sd_bus_emit_signal(bus.get(), menu_path, menu_interface, "LayoutUpdated", "ui", revision, 0);
            return;
        }
        // `changed` points into next_tree, which is why the tree is moved into place only after
        // the signal is built.
        const auto changed = changed_nodes(tree, next_tree);
        if (!changed.empty()) {
            sd_bus_message* raw = nullptr;
            if (sd_bus_message_new_signal(bus.get(), &raw, menu_path, menu_interface, "ItemsPropertiesUpdated") >= 0) {
                dbus::Message signal(raw);
                int r = sd_bus_message_open_container(signal.get(), 'a', "(ia{sv})");
                for (const MenuNode* node : changed) {
                    if (r < 0) break;
                    r = sd_bus_message_open_container(signal.get(), 'r', "ia{sv}");
                    if (r >= 0) r = sd_bus_message_append(signal.get(), "i", node->id);
                    // All properties of a changed entry are sent, not just the differing ones.
                    if (r >= 0) r = append_properties(signal.get(), *node, {});
                    if (r >= 0) r = sd_bus_message_close_container(signal.get());
                }
                if (r >= 0) r = sd_bus_message_close_container(signal.get());
                // The list of removed properties is empty: menu_tree gives an entry of a given id
                // the same property names each time.
                if (r >= 0) r = sd_bus_message_append(signal.get(), "a(ias)", 0);
                if (r >= 0) sd_bus_send(bus.get(), signal.get(), nullptr);
            }
        }
        tree = std::move(next_tree);
    }

    bool open();
    void loop();
};

// One getter for all item properties, chosen by name. A value's type has to agree with the
// signature in item_vtable, so a new property that is neither a string nor a pixmap list needs its
// own branch before the fallbacks.
int item_property(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* self,
                  sd_bus_error*) {
    auto& server = *static_cast<Server*>(self);
    const std::string_view name = property;
    if (name == "Category") return sd_bus_message_append(reply, "s", "ApplicationStatus");
    if (name == "Id") return sd_bus_message_append(reply, "s", "harvel");
    if (name == "Title") return sd_bus_message_append(reply, "s", "Harvel");
    if (name == "Status") return sd_bus_message_append(reply, "s", "Active");
    if (name == "WindowId") return sd_bus_message_append(reply, "i", 0);
    if (name == "ItemIsMenu") return sd_bus_message_append(reply, "b", 0);
    if (name == "Menu") return sd_bus_message_append(reply, "o", menu_path);
    if (name == "IconPixmap") {
        int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
        for (const Pixmap& pixmap : server.start.pixmaps) {
            if (r < 0) break;
            r = sd_bus_message_open_container(reply, 'r', "iiay");
            if (r >= 0) r = sd_bus_message_append(reply, "ii", pixmap.width, pixmap.height);
            if (r >= 0) r = sd_bus_message_append_array(reply, 'y', pixmap.argb.data(), pixmap.argb.size());
            if (r >= 0) r = sd_bus_message_close_container(reply);
        }
        return r < 0 ? r : sd_bus_message_close_container(reply);
    }
    if (name == "ToolTip") {
        // The first line becomes the title and the rest the body: "A\nB\nC" gives "A" and "B\nC".
        // Without a line break the whole text is the title.
        const auto line_end = server.tooltip.find('\n');
        const std::string title = server.tooltip.substr(0, line_end);
        const std::string rest = line_end == std::string::npos ? std::string() : server.tooltip.substr(line_end + 1);
        return sd_bus_message_append(reply, "(sa(iiay)ss)", "", 0, title.c_str(), rest.c_str());
    }
    // Overlay and attention pictures are empty lists. IconPixmap ends the same way and must be
    // answered above this line.
    if (name.ends_with("Pixmap")) return sd_bus_message_append(reply, "a(iiay)", 0);
    return sd_bus_message_append(reply, "s", "");
}

// The last line answers IconThemePath, the one remaining property in menu_vtable, with an empty
// list.
int menu_property(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* self,
                  sd_bus_error*) {
    const std::string_view name = property;
    if (name == "Version") return sd_bus_message_append(reply, "u", 3U);
    if (name == "TextDirection") {
        return sd_bus_message_append(reply, "s", static_cast<Server*>(self)->menu.rtl ? "rtl" : "ltr");
    }
    if (name == "Status") return sd_bus_message_append(reply, "s", "normal");
    return sd_bus_message_append(reply, "as", 0);
}

// The click position in the call is not read. The command is queued before the reply, so a caller
// that has its answer knows the click was taken.
int on_activate(sd_bus_message* call, void* self, sd_bus_error*) {
    static_cast<Server*>(self)->push({TrayCommand::Toggle, 0});
    return sd_bus_reply_method_return(call, "");
}

// Answers with success and does nothing, so the panel gets no error for a click or scroll that has
// no meaning here.
int on_nothing(sd_bus_message* call, void*, sd_bus_error*) { return sd_bus_reply_method_return(call, ""); }

// Reads parent, depth and property names in the order of the "iias" signature. The reply carries
// the revision with the layout, so the panel can tell which state it holds.
int on_get_layout(sd_bus_message* call, void* self, sd_bus_error* error) {
    auto& server = *static_cast<Server*>(self);
    int parent = 0;
    int depth = -1;
    std::vector<std::string> names;
    int r = sd_bus_message_read(call, "ii", &parent, &depth);
    if (r >= 0) r = read_strings(call, names);
    if (r < 0) return r;
    const MenuNode* node = find_node(server.tree, parent);
    if (!node) return sd_bus_error_set(error, "com.canonical.dbusmenu.Error.UnknownId", "no such menu entry");
    return reply_with(call, [&](sd_bus_message* reply) {
        const int appended = sd_bus_message_append(reply, "u", server.revision);
        return appended < 0 ? appended : append_layout(reply, *node, depth, names);
    });
}

int on_group_properties(sd_bus_message* call, void* self, sd_bus_error*) {
    auto& server = *static_cast<Server*>(self);
    const void* ids_data = nullptr;
    std::size_t ids_size = 0;
    std::vector<std::string> names;
    int r = sd_bus_message_read_array(call, 'i', &ids_data, &ids_size);
    if (r >= 0) r = read_strings(call, names);
    if (r < 0) return r;
    // sd-bus gives the array's size in bytes: 12 bytes are 3 ids. The data lies inside the call
    // message, and the ids are copied out of it.
    std::vector<std::int32_t> ids(ids_size / sizeof(std::int32_t));
    std::copy_n(static_cast<const std::int32_t*>(ids_data), ids.size(), ids.begin());
    return reply_with(call, [&](sd_bus_message* reply) {
        int written = sd_bus_message_open_container(reply, 'a', "(ia{sv})");
        for (const std::int32_t id : ids) {
            const MenuNode* node = find_node(server.tree, id);
            // An unknown id is left out of the reply rather than failing the whole request, as the
            // panel may still ask for a download that has just gone.
            if (!node || written < 0) continue;
            written = sd_bus_message_open_container(reply, 'r', "ia{sv}");
            if (written >= 0) written = sd_bus_message_append(reply, "i", id);
            if (written >= 0) written = append_properties(reply, *node, names);
            if (written >= 0) written = sd_bus_message_close_container(reply);
        }
        return written < 0 ? written : sd_bus_message_close_container(reply);
    });
}

int on_get_property(sd_bus_message* call, void* self, sd_bus_error* error) {
    auto& server = *static_cast<Server*>(self);
    int id = 0;
    const char* name = nullptr;
    const int r = sd_bus_message_read(call, "is", &id, &name);
    if (r < 0) return r;
    const MenuNode* node = find_node(server.tree, id);
    // Without a node there is no map to take an iterator from, so an empty one stands in. The test
    // below checks the node first and then never compares it.
    const auto found = node ? node->properties.find(name) : decltype(node->properties.end()){};
    if (!node || found == node->properties.end()) {
        return sd_bus_error_set(error, "com.canonical.dbusmenu.Error.UnknownProperty", "no such property");
    }
    return reply_with(call, [&](sd_bus_message* reply) { return append_value(reply, found->second); });
}

// Reads one (isvu) event, for Event and EventGroup alike. Only "clicked" has an effect; other
// kinds are read and accepted.
int read_event(sd_bus_message* m, Server& server) {
    int id = 0;
    const char* kind = nullptr;
    std::uint32_t timestamp = 0;
    int r = sd_bus_message_read(m, "is", &id, &kind);
    if (r >= 0) r = sd_bus_message_skip(m, "v");
    // The time is not used but must be read, because a struct can be left only when all its
    // members are consumed.
    if (r >= 0) r = sd_bus_message_read(m, "u", &timestamp);
    if (r >= 0 && std::string_view(kind) == "clicked") server.clicked(id);
    return r;
}

int on_event(sd_bus_message* call, void* self, sd_bus_error*) {
    const int r = read_event(call, *static_cast<Server*>(self));
    return r < 0 ? r : sd_bus_reply_method_return(call, "");
}

int on_event_group(sd_bus_message* call, void* self, sd_bus_error*) {
    int r = sd_bus_message_enter_container(call, 'a', "(isvu)");
    // Entering returns 0 at the end of the array, which ends the loop without an error. A bad
    // event stops it with a negative number; clicks read before that one have already been queued.
    while (r >= 0 && (r = sd_bus_message_enter_container(call, 'r', "isvu")) > 0) {
        r = read_event(call, *static_cast<Server*>(self));
        if (r >= 0) r = sd_bus_message_exit_container(call);
    }
    if (r < 0) return r;
    return sd_bus_reply_method_return(call, "ai", 0);
}

// False tells the panel it need not read the layout again: each menu change is signalled when it
// is published, not when the menu opens.
int on_about_to_show(sd_bus_message* call, void*, sd_bus_error*) { return sd_bus_reply_method_return(call, "b", 0); }

int on_about_to_show_group(sd_bus_message* call, void*, sd_bus_error*) {
    return sd_bus_reply_method_return(call, "aiai", 0, 0);
}

// Runs when the watcher's name gains, changes or loses its owner. Without a new owner nothing is
// registered, but the early probe still notices the loss.
int on_owner_changed(sd_bus_message* signal, void* self, sd_bus_error*) {
    auto& server = *static_cast<Server*>(self);
    const char* name = nullptr;
    const char* old_owner = nullptr;
    const char* new_owner = nullptr;
    if (sd_bus_message_read(signal, "sss", &name, &old_owner, &new_owner) < 0) return 0;
    if (std::string_view(name) != watcher_name) return 0;
    // A new watcher (the panel restarted): our item again, and a fresh look.
    if (new_owner && *new_owner) server.register_due = WatchClock::now() + 100ms;
    // Later than the registration's 100 ms, so the probe finds the item listed if the watcher was
    // quick.
    server.next_probe = WatchClock::now() + 200ms;
    return 0;
}

// Only a refusal needs action, a new try after 250 ms. Whether an accepted item is really listed
// is for the next probe to find out.
int on_registered(sd_bus_message* reply, void* self, sd_bus_error*) {
    auto& server = *static_cast<Server*>(self);
    if (sd_bus_message_is_method_error(reply, nullptr)) server.register_due = WatchClock::now() + 250ms;
    return 0;
}

// Asynchronous, so a slow watcher does not hold up the thread. The due time is cleared first; a
// refusal or a probe that misses the item sets it again.
void Server::register_item() {
    register_due.reset();
    sd_bus_call_method_async(bus.get(), nullptr, watcher_name, watcher_path, watcher_name,
                             "RegisterStatusNotifierItem", on_registered, this, "s", name.c_str());
}

// sd-bus keeps a pointer to this table, so it must live as long as the object. Properties marked
// CONST may be cached by the reader. ToolTip is not marked, because it changes while running, and
// the NewToolTip signal announces it.
const sd_bus_vtable item_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Category", "s", item_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Id", "s", item_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Title", "s", item_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", item_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("WindowId", "i", item_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconName", "s", item_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconThemePath", "s", item_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", item_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("OverlayIconName", "s", item_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("OverlayIconPixmap", "a(iiay)", item_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AttentionIconName", "s", item_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AttentionIconPixmap", "a(iiay)", item_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AttentionMovieName", "s", item_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", item_property, 0, 0),
    SD_BUS_PROPERTY("ItemIsMenu", "b", item_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Menu", "o", item_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("ContextMenu", "ii", "", on_nothing, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Activate", "ii", "", on_activate, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", on_nothing, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Scroll", "is", "", on_nothing, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewAttentionIcon", "", 0),
    SD_BUS_SIGNAL("NewOverlayIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END,
};

// The signatures must match what the handlers read and write: GetLayout's "u(ia{sv}av)" is the
// revision followed by append_layout's struct. TextDirection is not marked constant, as it follows
// the published menu.
const sd_bus_vtable menu_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Version", "u", menu_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("TextDirection", "s", menu_property, 0, 0),
    SD_BUS_PROPERTY("Status", "s", menu_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconThemePath", "as", menu_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("GetLayout", "iias", "u(ia{sv}av)", on_get_layout, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetGroupProperties", "aias", "a(ia{sv})", on_group_properties, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetProperty", "is", "v", on_get_property, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Event", "isvu", "", on_event, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("EventGroup", "a(isvu)", "ai", on_event_group, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AboutToShow", "i", "b", on_about_to_show, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AboutToShowGroup", "ai", "aiai", on_about_to_show_group, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("ItemsPropertiesUpdated", "a(ia{sv})a(ias)", 0),
    SD_BUS_SIGNAL("LayoutUpdated", "ui", 0),
    SD_BUS_SIGNAL("ItemActivationRequested", "iu", 0),
    SD_BUS_VTABLE_END,
};

// Objects and the owner match are in place before the name is requested, and the name before
// registration, so whoever learns of the item can already read it. Returns false when a step up to
// the name fails. A registration that does not succeed is no failure here, since a watcher may
// come later.
bool Server::open() {
    bus = dbus::open_session_bus();
    if (!bus) {
        log()->warn("tray icon: not made: no session bus");
        return false;
    }
    // Process 4321 becomes "org.kde.StatusNotifierItem-4321-1", so two running programs do not
    // compete for one name.
    name = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-1";
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(bus.get(), &unique) >= 0 && unique) unique_name = unique;
    sd_bus_slot* raw = nullptr;
    int r = sd_bus_add_object_vtable(bus.get(), &raw, item_path, item_interface, item_vtable, this);
    item_slot.reset(raw);
    if (r >= 0) r = sd_bus_add_object_vtable(bus.get(), &raw, menu_path, menu_interface, menu_vtable, this);
    // `raw` is reused and after a failed call still holds the previous slot. Storing it only on
    // success keeps two owners from releasing the same slot.
    if (r >= 0) menu_slot.reset(raw);
    if (r >= 0) {
        r = sd_bus_add_match(bus.get(), &raw,
                             "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                             "member='NameOwnerChanged',arg0='org.kde.StatusNotifierWatcher'",
                             on_owner_changed, this);
    }
    if (r >= 0) owner_slot.reset(raw);
    if (r >= 0) r = sd_bus_request_name(bus.get(), name.c_str(), 0);
    if (r < 0) {
        log()->warn("tray icon: not made: {}", dbus::errno_text(r));
        return false;
    }
    register_item();
    return true;
}

// One pass takes what the window thread published, does the work that is due, handles all waiting
// bus messages, and sleeps until the next due time, bus traffic or a wake-up. The probe comes
// before the registration check, so an item it finds missing is registered in the same pass.
void Server::loop() {
    const int wake_fd = start.shared->wake_fd;
    while (!stopping()) {
        take_published();
        if (WatchClock::now() >= next_probe) probe();
        if (register_due && WatchClock::now() >= *register_due) register_item();
        // Each call handles at most one message, so it is repeated until nothing is left;
        // otherwise messages already read into sd-bus's queue would wait through the poll.
        while (sd_bus_process(bus.get(), nullptr) > 0) {
        }
        // Asked again so that a stop set during the probe or the handlers ends the loop without
        // another sleep.
        if (stopping()) break;
        std::uint64_t timeout_usec = UINT64_MAX;
        sd_bus_get_timeout(bus.get(), &timeout_usec);
        const auto next = register_due ? std::min(next_probe, *register_due) : next_probe;
        // Rounded up: with 0.4 ms left, rounding down would give 0 and the loop would spin until
        // the time came.
        const auto until_probe = std::chrono::ceil<std::chrono::milliseconds>(next - WatchClock::now());
        int timeout_ms = static_cast<int>(std::clamp<long long>(until_probe.count(), 0, 2000));
        if (timeout_usec != UINT64_MAX) {
            // sd-bus gives its timeout as an absolute monotonic time in microseconds, UINT64_MAX
            // for none, while poll wants milliseconds from now. At 5000000 now, a timeout of
            // 5250000 leaves 250 ms; one already past gives 0.
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const auto now_usec = static_cast<std::uint64_t>(now.tv_sec) * 1000000U +
                                  static_cast<std::uint64_t>(now.tv_nsec) / 1000U;
            const auto bus_ms = timeout_usec > now_usec ? static_cast<long long>((timeout_usec - now_usec) / 1000) : 0;
            timeout_ms = static_cast<int>(std::min<long long>(timeout_ms, bus_ms));
        }
        pollfd fds[2] = {{sd_bus_get_fd(bus.get()), static_cast<short>(sd_bus_get_events(bus.get())), 0},
                         {wake_fd, POLLIN, 0}};
        ::poll(fds, 2, timeout_ms);
        // Emptying the counter lets the next poll sleep again. What the wake-up was for is not
        // read here: the next pass looks at the shared state anyway, so several wake-ups may merge
        // into one.
        if (fds[1].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto got = ::read(wake_fd, &count, sizeof count);
        }
    }
}

}  // namespace

// Ends the thread's poll early. The shared state has to be changed before this call, or the thread
// may look too soon and sleep again. A negative descriptor means there is nothing to wake.
void TrayShared::wake_thread() const {
    const std::uint64_t one = 1;
    if (wake_fd < 0) return;
    [[maybe_unused]] const auto put = ::write(wake_fd, &one, sizeof one);
}

// The body of the tray thread; it returns once a stop is seen or when the icon could not be set
// up.
void run_tray_server(ServerStart start) {
    pthread_setname_np(pthread_self(), "tray icon");
    // Kept apart because `start` is moved into the server, and the finding below still needs the
    // shared state.
    auto shared = start.shared;
    Server server(std::move(start));
    if (server.open()) {
        server.loop();
        return;
    }
    // No bus: there is no tray to show, which the window treats as none.
    std::lock_guard guard(shared->lock);
    // Also reached when the bus was there but the objects or the name could not be set up. Marked
    // final, since no probe will follow to refresh it.
    shared->finding = TrayFinding{WatchClock::now(), WatchClock::now(), {ProbeStatus::NoTaskbar, false}, true};
}

}  // namespace harvel::platform::tray
