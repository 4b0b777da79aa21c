// The bridge's side without a bus: how a flat tree stands for a reader
// (a list's rows under it), what the window thread and the reader's
// thread hand each other, and that nothing is built or exported while no
// screen reader is on.

#include <gtest/gtest.h>

#include <thread>

#include "ui/access/bridge_exchange.h"
#include "ui/access/screen_reader_bridge.h"
#include "ui/access/tree_shape.h"
#include "ui/memory/access/access_bridge.h"

namespace harvel::ui::access {
namespace {

using memory::AccessNode;
using memory::AccessRole;
using memory::AccessTree;

AccessTree tree_of(std::initializer_list<AccessRole> roles) {
    AccessTree tree;
    memory::UiId id = 1;
    for (AccessRole role : roles) {
        AccessNode node;
        node.id = id++;
        node.role = role;
        tree.nodes.push_back(node);
    }
    return tree;
}

TEST(TreeShape, AListsRowsStandUnderItAndEverythingElseUnderTheWindow) {
    using enum AccessRole;
    const auto parents = node_parents(tree_of({push_button, list, list_option, list_option, check_box, list_option,
                                               list, list_option}));
    const std::vector<std::optional<std::size_t>> expected{std::nullopt, std::nullopt, 1, 1, std::nullopt,
                                                           std::nullopt, std::nullopt, 6};
    EXPECT_EQ(parents, expected);
    EXPECT_TRUE(node_parents({}).empty());
}

TEST(TreeShape, ANodeStandsUnderTheEarlierNodeItNames) {
    using enum AccessRole;
    // A menu's copy: the menu, its rows, a submenu under its row; a parent
    // that is not in the tree (or comes later) leaves the node the window's.
    AccessTree tree = tree_of({menu, menu_item, menu_item, menu, check_menu_item, menu_item, label});
    tree.nodes[1].parent = tree.nodes[0].id;
    tree.nodes[2].parent = tree.nodes[0].id;
    tree.nodes[3].parent = tree.nodes[2].id;
    tree.nodes[4].parent = tree.nodes[3].id;
    tree.nodes[5].parent = 99;
    tree.nodes[6].parent = tree.nodes[6].id;
    const std::vector<std::optional<std::size_t>> expected{std::nullopt, 0, 0, 2, 3, std::nullopt, std::nullopt};
    EXPECT_EQ(node_parents(tree), expected);
}

TEST(BridgeExchange, SnapshotsAreTheLatestAndRequestsWakeTheWindows) {
    BridgeExchange exchange;
    int wakes = 0;
    exchange.set_wake([&] { ++wakes; });
    EXPECT_TRUE(exchange.publish(7, "first", tree_of({AccessRole::label})));
    EXPECT_FALSE(exchange.publish(7, "second", tree_of({AccessRole::label, AccessRole::edit})))
        << "the reader has not looked since";
    auto snapshots = exchange.take_snapshots();
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[7].title, "second");
    EXPECT_EQ(snapshots[7].tree.nodes.size(), 2u);
    EXPECT_TRUE(exchange.publish(8, "other", {}));
    exchange.window_gone(7);
    EXPECT_EQ(exchange.take_snapshots().count(7), 0u);

    // A request from the reader's thread reaches the window thread in order.
    std::thread reader([&] {
        exchange.request(8, {.id = 3, .action = memory::AccessAction::click, .text = std::nullopt});
        exchange.request(8, {.id = 4, .action = memory::AccessAction::expand, .text = std::nullopt});
    });
    reader.join();
    const auto requests = exchange.take_requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].second.id, 3u);
    EXPECT_EQ(requests[1].second.action, memory::AccessAction::expand);
    EXPECT_EQ(wakes, 2);
    EXPECT_TRUE(exchange.take_requests().empty());
}

TEST(ScreenReaderBridge, WithoutAScreenReaderNothingIsBuiltNorExported) {
    // A session bus that is not there: the status cannot say a reader is on.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/harvel-test-bus", 1);
    start_screen_reader_bridge({.application = "Harvel", .wake = {}});
    for (int i = 0; i < 600 && bridge_state() == BridgeState::checking; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(bridge_state(), BridgeState::inactive);
    forward_requests();
    EXPECT_FALSE(memory::ui_access::bridge_active());
    export_tree(1, "window", tree_of({AccessRole::push_button}));  // nothing runs to take it
    stop_screen_reader_bridge();
    EXPECT_EQ(bridge_state(), BridgeState::inactive);
}

}  // namespace
}  // namespace harvel::ui::access
