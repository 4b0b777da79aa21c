#pragma once
// What a row read from the list file becomes before the list shows it:
// nothing downloads at start, a download left under the former sidecar
// names moves to the current ones, an unfinished row takes its progress
// from its resume sidecar, and a login written into the address becomes
// the row's own login and the site's login.

#include <cstdint>
#include <string>
#include <vector>

#include "model/records/item.h"
#include "model/records/queue.h"
#include "model/settings/settings.h"

namespace harvel::model::store {

void adjust_loaded_rows(std::vector<Item>& rows, Settings& settings);

// A login written into a read row's address, for the site's logins.
struct AddressLogin {
    std::string host;
    std::string user;
    std::string password;
};

// The same for rows read after the settings are in use: the sites' logins
// are handed back, for the settings' owner to add.
std::vector<AddressLogin> adjust_arriving_rows(std::vector<Item>& rows);
void add_address_logins(Settings& settings, const std::vector<AddressLogin>& logins);

// A damaged list may name one id twice, and an id at or above `next_id`:
// every row whose id an earlier row holds gets a fresh one (logged with
// both), and `next_id` ends above every id, so that an action by id acts
// on one row and no add reuses an id. The first row keeps the id, so the
// queues' members stay with it.
void give_taken_ids_fresh_ones(std::vector<Item>& rows, std::uint64_t& next_id);

// Lists before version 2 meant "one at a time" by default where 4 is meant now.
void migrate_old_queues(std::vector<Queue>& queues);

}  // namespace harvel::model::store
