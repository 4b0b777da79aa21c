// The GObject side: one ATK object type for the application, the frames
// and the plain nodes (with the component and action interfaces), and a
// subtype with the text interface for fields whose value may be read.
// Password fields are never of the text type: a reader gets their name.

#include "ui/access/atk_tree.h"

#include <atk/atk.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "ui/access/tree_shape.h"

namespace harvel::ui::access::detail {
namespace {

using memory::AccessAction;
using memory::AccessNode;
using memory::AccessRole;
using memory::Selected;

enum class Kind { application, frame, node };

// What one ATK object answers from. The object owns its node until retire frees it; parent and
// children are plain pointers that hold no reference, since the tree's maps keep the objects
// alive.
struct Node {
    Kind kind = Kind::node;
    std::uint64_t window = 0;
    AccessNode data;
    std::string name;
    AtkObject* parent = nullptr;
    std::vector<AtkObject*> children;
    BridgeExchange* exchange = nullptr;
};

// The instance GObject allocates. Its first member has to be the parent instance, as GObject casts
// one to the other, and node is a raw pointer because no C++ constructor runs on the zeroed
// memory.
struct Accessible {
    AtkObject parent;
    Node* node;
};
struct AccessibleClass {
    AtkObjectClass parent_class;
};

// The stock AtkObject class, for ref_state_set to call up to. It is set by class_init, which runs
// for the base type only: run for the text subtype as well, it would point at this code's own
// class and ref_state_set would call itself without end.
AtkObjectClass* base_class = nullptr;

// Null once the object is retired, since readers may hold a reference for longer than the tree
// does; the ATK callbacks test for it before they answer.
Node* node_of(gpointer object) { return reinterpret_cast<Accessible*>(object)->node; }

const char* action_name(AccessAction action) {
    switch (action) {
        case AccessAction::click: return "click";
        case AccessAction::scroll_into_view: return "scroll";
        case AccessAction::expand: return "expand";
        case AccessAction::collapse: return "collapse";
        case AccessAction::set_value: return "set";
        case AccessAction::context_menu: return "menu";
    }
    return "click";
}

AtkRole role_of(const Node& node) {
    if (node.kind == Kind::application) return ATK_ROLE_APPLICATION;
    if (node.kind == Kind::frame) return ATK_ROLE_FRAME;
    switch (node.data.role) {
        case AccessRole::label: return ATK_ROLE_LABEL;
        case AccessRole::push_button: return ATK_ROLE_PUSH_BUTTON;
        case AccessRole::check_box: return ATK_ROLE_CHECK_BOX;
        case AccessRole::radio_button: return ATK_ROLE_RADIO_BUTTON;
        case AccessRole::edit: return node.data.password ? ATK_ROLE_PASSWORD_TEXT : ATK_ROLE_ENTRY;
        case AccessRole::combo_box: return ATK_ROLE_COMBO_BOX;
        case AccessRole::link: return ATK_ROLE_LINK;
        case AccessRole::menu_bar: return ATK_ROLE_MENU_BAR;
        case AccessRole::menu: return ATK_ROLE_MENU;
        case AccessRole::menu_item: return ATK_ROLE_MENU_ITEM;
        case AccessRole::check_menu_item: return ATK_ROLE_CHECK_MENU_ITEM;
        case AccessRole::radio_menu_item: return ATK_ROLE_RADIO_MENU_ITEM;
        case AccessRole::list: return ATK_ROLE_LIST_BOX;
        case AccessRole::list_option: return ATK_ROLE_LIST_ITEM;
        case AccessRole::tab: return ATK_ROLE_PAGE_TAB;
        case AccessRole::tree_item: return ATK_ROLE_TREE_ITEM;
        case AccessRole::tree_view: return ATK_ROLE_TREE;
        case AccessRole::group: return ATK_ROLE_PANEL;
        case AccessRole::unknown: break;
    }
    return ATK_ROLE_UNKNOWN;
}

// Roles whose "on" is a check, not a selection.
bool is_checkable(AccessRole role) {
    return role == AccessRole::check_box || role == AccessRole::radio_button || role == AccessRole::check_menu_item ||
           role == AccessRole::radio_menu_item;
}

// The object's text as a reader may read it: an editable field's value,
// never a password field's.
const std::string* readable_text(const Node& node) {
    // A combo box's value passes too. The pointer leads into the node, so it holds only until the
    // node is next updated or retired.
    if (node.kind != Kind::node || node.data.password || !node.data.value) return nullptr;
    return &*node.data.value;
}

// AtkObject.

const gchar* get_name(AtkObject* object) {
    const Node* node = node_of(object);
    return node ? node->name.c_str() : nullptr;
}

AtkObject* get_parent(AtkObject* object) {
    const Node* node = node_of(object);
    return node ? node->parent : nullptr;
}

gint get_n_children(AtkObject* object) {
    const Node* node = node_of(object);
    return node ? static_cast<gint>(node->children.size()) : 0;
}

// ATK's contract gives the caller a reference of its own, so one is added before returning. The
// sign is tested before the cast, which would turn -1 into a huge index.
AtkObject* ref_child(AtkObject* object, gint index) {
    const Node* node = node_of(object);
    if (!node || index < 0 || static_cast<std::size_t>(index) >= node->children.size()) return nullptr;
    return ATK_OBJECT(g_object_ref(node->children[static_cast<std::size_t>(index)]));
}

// Searches the parent's list on each call, so the answer follows the list as it stands. Without a
// parent, as for the application, or when the list lacks the object, it is -1.
gint get_index_in_parent(AtkObject* object) {
    const Node* node = node_of(object);
    if (!node || !node->parent) return -1;
    const Node* parent = node_of(node->parent);
    if (!parent) return -1;
    const auto at = std::find(parent->children.begin(), parent->children.end(), object);
    return at == parent->children.end() ? -1 : static_cast<gint>(at - parent->children.begin());
}

AtkRole get_role(AtkObject* object) {
    const Node* node = node_of(object);
    return node ? role_of(*node) : ATK_ROLE_INVALID;
}

// Builds the set from the node on each call, and the caller owns it. A checked check box gets
// checkable and checked, a list option that is on gets selectable and selected, and one that is
// off only selectable.
AtkStateSet* ref_state_set(AtkObject* object) {
    AtkStateSet* states = base_class->ref_state_set(object);
    const Node* node = node_of(object);
    if (!node) {
        atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
        return states;
    }
    atk_state_set_add_state(states, ATK_STATE_VISIBLE);
    atk_state_set_add_state(states, ATK_STATE_SHOWING);
    if (node->kind != Kind::node) {
        atk_state_set_add_state(states, ATK_STATE_ENABLED);
        atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
        return states;
    }
    const AccessNode& data = node->data;
    if (data.enabled) {
        atk_state_set_add_state(states, ATK_STATE_ENABLED);
        atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
    }
    if (!data.actions.empty() || data.role == AccessRole::edit) atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
    if (data.focused) atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    const bool checkable = is_checkable(data.role);
    if (checkable) atk_state_set_add_state(states, ATK_STATE_CHECKABLE);
    if (data.selected != Selected::none) {
        if (!checkable) atk_state_set_add_state(states, ATK_STATE_SELECTABLE);
        if (data.selected == Selected::on) atk_state_set_add_state(states, checkable ? ATK_STATE_CHECKED : ATK_STATE_SELECTED);
    }
    // Three cases: no value means the node can't be expanded, false gives expandable alone, true
    // gives both states.
    if (data.expanded) {
        atk_state_set_add_state(states, ATK_STATE_EXPANDABLE);
        if (*data.expanded) atk_state_set_add_state(states, ATK_STATE_EXPANDED);
    }
    if (data.has_popup_menu) atk_state_set_add_state(states, ATK_STATE_HAS_POPUP);
    if (data.role == AccessRole::edit) {
        atk_state_set_add_state(states, ATK_STATE_EDITABLE);
        atk_state_set_add_state(states, ATK_STATE_SINGLE_LINE);
    }
    return states;
}

// Allocated with GLib throughout, because whoever gets the set frees the names, values and structs
// with g_free.
AtkAttribute* attribute(const char* name, std::size_t value) {
    auto* a = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    a->name = g_strdup(name);
    a->value = g_strdup(std::to_string(value).c_str());
    return a;
}

// A row's place in its set, counted from 1 as readers count, and a tree
// item's depth.
AtkAttributeSet* get_attributes(AtkObject* object) {
    const Node* node = node_of(object);
    // Null is GLib's empty list, so an object with nothing to tell still returns a valid set.
    AtkAttributeSet* set = nullptr;
    if (!node || node->kind != Kind::node) return set;
    if (node->data.position) set = g_slist_append(set, attribute("posinset", *node->data.position));
    if (node->data.set_size) set = g_slist_append(set, attribute("setsize", *node->data.set_size));
    if (node->data.level) set = g_slist_append(set, attribute("level", *node->data.level));
    return set;
}

// Runs once, when the type's class is first made. The text subtype starts from a copy of this
// class and so inherits these functions.
void class_init(gpointer klass, gpointer) {
    base_class = ATK_OBJECT_CLASS(g_type_class_peek_parent(klass));
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_name = get_name;
    atk->get_parent = get_parent;
    atk->get_n_children = get_n_children;
    atk->ref_child = ref_child;
    atk->get_index_in_parent = get_index_in_parent;
    atk->get_role = get_role;
    atk->ref_state_set = ref_state_set;
    atk->get_attributes = get_attributes;
}

// AtkComponent: window pixels (the host does not tell where its windows
// stand on the screen, so screen and window coordinates agree).

void get_extents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType) {
    const Node* node = node_of(component);
    // The application, the frames and retired objects have no rectangle of their own and answer
    // from a default node.
    const AccessNode empty;
    const AccessNode& data = node && node->kind == Kind::node ? node->data : empty;
    // A caller may pass null for what it doesn't want. Sizes are differences: left 10 and right
    // 110 give a width of 100.
    if (x) *x = data.left;
    if (y) *y = data.top;
    if (width) *width = data.right - data.left;
    if (height) *height = data.bottom - data.top;
}

void component_init(gpointer iface, gpointer) {
    static_cast<AtkComponentIface*>(iface)->get_extents = get_extents;
}

// AtkAction: a reader's action goes to the window's next pass.

gint get_n_actions(AtkAction* action) {
    const Node* node = node_of(action);
    return node && node->kind == Kind::node ? static_cast<gint>(node->data.actions.size()) : 0;
}

const gchar* get_action_name(AtkAction* action, gint index) {
    const Node* node = node_of(action);
    if (!node || index < 0 || static_cast<std::size_t>(index) >= node->data.actions.size()) return nullptr;
    return action_name(node->data.actions[static_cast<std::size_t>(index)]);
}

// Hands the action at index to the exchange and returns. TRUE means the request was passed on, not
// that the window has carried it out.
gboolean do_action(AtkAction* action, gint index) {
    const Node* node = node_of(action);
    if (!node || node->kind != Kind::node || index < 0 || static_cast<std::size_t>(index) >= node->data.actions.size())
        return FALSE;
    // An ATK action has an index and no argument, so the request carries no text, even for
    // set_value.
    node->exchange->request(node->window, memory::AccessRequest{.id = node->data.id,
                                                                .action = node->data.actions[static_cast<std::size_t>(index)],
                                                                .text = std::nullopt});
    return TRUE;
}

void action_init(gpointer iface, gpointer) {
    auto* a = static_cast<AtkActionIface*>(iface);
    a->do_action = do_action;
    a->get_n_actions = get_n_actions;
    a->get_name = get_action_name;
}

// AtkText, for fields whose value may be read.

gchar* get_text(AtkText* text, gint start, gint end) {
    // Offsets count characters, not bytes, and a negative end means the end of the text. For
    // "naïve" (5 characters, 6 bytes), start 2 and end 99 become 2 and 5 and give "ïve". The
    // caller frees the result, so the empty answer is allocated too.
    const Node* node = node_of(text);
    const std::string* value = node ? readable_text(*node) : nullptr;
    if (!value) return g_strdup("");
    const glong length = g_utf8_strlen(value->c_str(), -1);
    if (end < 0 || end > length) end = static_cast<gint>(length);
    // By now end is 0 or more, as clamp needs; a start past it gives an empty string.
    start = std::clamp(start, 0, end);
    return g_utf8_substring(value->c_str(), start, end);
}

gint get_character_count(AtkText* text) {
    const Node* node = node_of(text);
    const std::string* value = node ? readable_text(*node) : nullptr;
    return value ? static_cast<gint>(g_utf8_strlen(value->c_str(), -1)) : 0;
}

// No caret is kept in the node, so it is reported behind the last character.
gint get_caret_offset(AtkText* text) { return get_character_count(text); }

void text_init(gpointer iface, gpointer) {
    auto* t = static_cast<AtkTextIface*>(iface);
    t->get_text = get_text;
    t->get_character_count = get_character_count;
    t->get_caret_offset = get_caret_offset;
}

// The function-local static registers the type on the first call and once only, as GObject refuses
// a second type of the same name.
GType accessible_type() {
    static const GType type = [] {
        // No finalizer is given, so GObject won't free the node; retire has to.
        const GTypeInfo info{sizeof(AccessibleClass), nullptr, nullptr, class_init, nullptr, nullptr,
                             sizeof(Accessible),      0,       nullptr, nullptr};
        const GType made = g_type_register_static(ATK_TYPE_OBJECT, "HarvelAccessible", &info, GTypeFlags(0));
        const GInterfaceInfo component{component_init, nullptr, nullptr};
        g_type_add_interface_static(made, ATK_TYPE_COMPONENT, &component);
        const GInterfaceInfo action{action_init, nullptr, nullptr};
        g_type_add_interface_static(made, ATK_TYPE_ACTION, &action);
        return made;
    }();
    return type;
}

GType text_accessible_type() {
    static const GType type = [] {
        // class_init is left null here: the functions are inherited, and base_class must stay as
        // the base type set it.
        const GTypeInfo info{sizeof(AccessibleClass), nullptr, nullptr, nullptr, nullptr, nullptr,
                             sizeof(Accessible),      0,       nullptr, nullptr};
        const GType made = g_type_register_static(accessible_type(), "HarvelTextAccessible", &info, GTypeFlags(0));
        const GInterfaceInfo text{text_init, nullptr, nullptr};
        g_type_add_interface_static(made, ATK_TYPE_TEXT, &text);
        return made;
    }();
    return type;
}

// Takes the node over and returns an object with one reference, which belongs to the tree until
// retire drops it. The type is fixed here: an object can't gain or lose the text interface later.
AtkObject* make_object(std::unique_ptr<Node> node, bool text) {
    auto* object = static_cast<Accessible*>(g_object_new(text ? text_accessible_type() : accessible_type(), nullptr));
    object->node = node.release();
    atk_object_initialize(ATK_OBJECT(object), nullptr);
    return ATK_OBJECT(object);
}

// Its node is freed; a reader that still holds the object finds it defunct.
void retire(AtkObject* object) {
    auto* accessible = reinterpret_cast<Accessible*>(object);
    // The node goes first, so a listener that asks for states during the signal already gets
    // defunct. The reference goes last, because the signal still needs the object.
    delete std::exchange(accessible->node, nullptr);
    atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(object);
}

// Decided by role and not by value, so a field without a value has the text interface and answers
// with an empty text.
bool wants_text(const AccessNode& data) {
    return !data.password && (data.role == AccessRole::edit || data.role == AccessRole::combo_box);
}

}  // namespace

// Keeps the ATK objects between updates, so that a reader's object can stay the same while its
// data changes. Each object in application, frames and nodes is held by one reference.
struct AtkTree::Impl {
    BridgeExchange& exchange;
    AtkObject* application = nullptr;
    std::map<std::uint64_t, AtkObject*> frames;
    std::map<std::pair<std::uint64_t, memory::UiId>, AtkObject*> nodes;
    // Each window's active descendant last told, by its owner's id.
    std::map<std::uint64_t, std::pair<memory::UiId, memory::UiId>> active;

    // The children list as it now stands, with the reader told of the change.
    void set_children(AtkObject* parent, std::vector<AtkObject*> children) {
        // From A, B, C to B, D: A is removed at 0 and C at 2, both places in the old list, which
        // readers still see; then the list is swapped and D is added at 1. A new order of the same
        // children swaps the list without a signal.
        Node* node = node_of(parent);
        if (node->children == children) return;
        for (std::size_t i = 0; i < node->children.size(); ++i) {
            if (std::find(children.begin(), children.end(), node->children[i]) == children.end())
                g_signal_emit_by_name(parent, "children-changed::remove", static_cast<guint>(i), node->children[i]);
        }
        std::vector<AtkObject*> before = std::exchange(node->children, std::move(children));
        for (std::size_t i = 0; i < node->children.size(); ++i) {
            AtkObject* child = node->children[i];
            // A removal leaves the child's parent alone, since the child may already hang under a
            // new one when its old parent's list is handled.
            node_of(child)->parent = parent;
            if (std::find(before.begin(), before.end(), child) == before.end())
                g_signal_emit_by_name(parent, "children-changed::add", static_cast<guint>(i), child);
        }
    }

    AtkObject* node_object(std::uint64_t window, const AccessNode& data) {
        const auto key = std::pair{window, data.id};
        auto at = nodes.find(key);
        // An object's type can't change, so an edit field that becomes a password field, or stops
        // being one, needs a new object.
        if (at != nodes.end() && G_TYPE_CHECK_INSTANCE_TYPE(at->second, text_accessible_type()) != wants_text(data)) {
            retire(at->second);
            nodes.erase(at);
            at = nodes.end();
        }
        if (at == nodes.end()) {
            auto node = std::make_unique<Node>();
            node->window = window;
            node->exchange = &exchange;
            at = nodes.emplace(key, make_object(std::move(node), wants_text(data))).first;
        }
        AtkObject* object = at->second;
        Node* node = node_of(object);
        // The old values are read before data is replaced, and the signals are sent after, so a
        // reader that asks back gets the new state.
        const bool was_focused = node->data.focused;
        const bool was_checked = node->data.selected == Selected::on;
        const bool had_name = !node->name.empty();
        const std::string old_name = node->name;
        node->data = data;
        node->name = data.name;
        if (had_name && old_name != node->name) g_object_notify(G_OBJECT(object), "accessible-name");
        if (data.focused != was_focused) atk_object_notify_state_change(object, ATK_STATE_FOCUSED, data.focused);
        // Only on against not on counts; a step between none and off is not told.
        if ((data.selected == Selected::on) != was_checked) {
            const bool checkable = is_checkable(data.role);
            atk_object_notify_state_change(object, checkable ? ATK_STATE_CHECKED : ATK_STATE_SELECTED,
                                           data.selected == Selected::on);
        }
        return object;
    }

    // The owner's "active-descendant-changed" when its focused item moved.
    void tell_active_descendant(std::uint64_t window, const memory::AccessTree& tree) {
        const std::pair now{tree.active_owner, tree.active_descendant};
        auto [at, added] = active.try_emplace(window, std::pair<memory::UiId, memory::UiId>{0, 0});
        // Going from owner 7, item 12 to owner 7, item 13 signals once on 7; the same pair in the
        // next update ends here.
        if (!added && at->second == now) return;
        // Remembered even when nothing is sent, so going to 0 and back to the same item is told
        // again.
        at->second = now;
        if (now.second == 0) return;
        const auto child = nodes.find({window, now.second});
        if (child == nodes.end()) return;
        const auto owner = now.first == 0 ? frames.find(window) : frames.end();
        AtkObject* owner_object = nullptr;
        if (owner != frames.end()) {
            owner_object = owner->second;
        } else if (const auto found = nodes.find({window, now.first}); found != nodes.end()) {
            owner_object = found->second;
        }
        if (owner_object) g_signal_emit_by_name(owner_object, "active-descendant-changed", child->second);
    }

    // Objects come first, then the lists that join them, then the retiring of what no snapshot
    // names any more.
    void update(const std::map<std::uint64_t, WindowSnapshot>& windows) {
        std::set<std::pair<std::uint64_t, memory::UiId>> seen;
        std::vector<AtkObject*> frame_list;
        for (const auto& [window, snapshot] : windows) {
            auto frame = frames.find(window);
            if (frame == frames.end()) {
                auto node = std::make_unique<Node>();
                node->kind = Kind::frame;
                node->window = window;
                node->exchange = &exchange;
                frame = frames.emplace(window, make_object(std::move(node), false)).first;
            }
            node_of(frame->second)->name = snapshot.title;
            frame_list.push_back(frame->second);

            // parents[i] is the index of node i's parent in the same list, or nothing at the top.
            // objects is filled in the same order, so the index serves both.
            const auto parents = node_parents(snapshot.tree);
            std::vector<AtkObject*> objects;
            // The item a list's keyboard focus is on (its active descendant)
            // is the focused object a reader follows as the arrows move it.
            const memory::UiId focused_item = snapshot.tree.active_descendant;
            for (const AccessNode& data : snapshot.tree.nodes) {
                if (focused_item != 0 && data.id == focused_item && !data.focused) {
                    AccessNode shown = data;
                    shown.focused = true;
                    objects.push_back(node_object(window, shown));
                } else {
                    objects.push_back(node_object(window, data));
                }
                seen.insert({window, data.id});
            }
            tell_active_descendant(window, snapshot.tree);
            std::vector<AtkObject*> top;
            std::map<std::size_t, std::vector<AtkObject*>> below;
            // With parents none, 0, 0, none, objects 0 and 3 go to the top and 1 and 2 below 0.
            for (std::size_t i = 0; i < objects.size(); ++i) {
                if (parents[i]) {
                    below[*parents[i]].push_back(objects[i]);
                } else {
                    top.push_back(objects[i]);
                }
            }
            // below[i] makes an empty list for a node without children, which clears the list of
            // one that has lost them.
            for (std::size_t i = 0; i < objects.size(); ++i) set_children(objects[i], below[i]);
            set_children(frame->second, std::move(top));
        }
        set_children(application, frame_list);
        // Done after the lists above, whose removal signals name these objects.
        for (auto at = nodes.begin(); at != nodes.end();) {
            if (seen.contains(at->first)) {
                ++at;
                continue;
            }
            retire(at->second);
            at = nodes.erase(at);
        }
        // A window that comes back under the same number then starts with no remembered item.
        std::erase_if(active, [&](const auto& entry) { return !windows.contains(entry.first); });
        for (auto at = frames.begin(); at != frames.end();) {
            if (windows.contains(at->first)) {
                ++at;
                continue;
            }
            retire(at->second);
            at = frames.erase(at);
        }
    }
};

// The application object has no parent and lasts as long as the tree; each update hangs the frames
// under it.
AtkTree::AtkTree(std::string application, BridgeExchange& exchange) : impl_(new Impl{exchange, nullptr, {}, {}, {}}) {
    auto node = std::make_unique<Node>();
    node->kind = Kind::application;
    node->name = std::move(application);
    node->exchange = &exchange;
    impl_->application = make_object(std::move(node), false);
}

// An update with no windows retires the nodes and frames in the usual way, with the application
// still there to lose its children; the application goes last.
AtkTree::~AtkTree() {
    impl_->update({});
    retire(impl_->application);
}

AtkObject* AtkTree::root() const { return impl_->application; }

void AtkTree::update(const std::map<std::uint64_t, WindowSnapshot>& windows) { impl_->update(windows); }

}  // namespace harvel::ui::access::detail
