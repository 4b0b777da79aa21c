#pragma once
// A password written in a row's address ("https://anna:secret@host/f") is
// what its download signs in with, and a resume after a restart needs it
// again, yet the address is stored without it. A save keeps it in the
// secrets store under the row's id (the keychain, else the sealed form in
// the file) and a load puts it back; a row whose password no store could
// keep says so instead of failing later with "401 Unauthorized".

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/records/item.h"
#include "platform/keychain/keychain_store.h"

namespace harvel::model::store {

// The keychain entry's name of a row's password: "download/<id>".
std::string address_password_name(std::uint64_t id);

// A copy of the rows with each address's password in its stored form, the
// keychain writes queued on `pass`; none when no address has a password.
// Why a password has no stored form, from the first such row, once every
// row's write is queued: the file must not be written then.
std::expected<std::optional<std::vector<Item>>, std::string> rows_for_file(std::span<const Item> rows,
                                                                           platform::secrets::SavePass& pass);

// Writes the row's own login into its address, where the save keeps its
// password as it keeps a password typed into an added address; a login
// without a password, or none, leaves no password there.
void keep_own_login(Item& row);
// The address a row with this own login keeps; without one, the address
// as it is.
engine::Url address_with_login(const engine::Url& address, const std::optional<RowLogin>& login);

// Puts a read row's password back into its address, and makes that login
// the row's own again, as it was before the restart; an unfinished row
// whose password could not be kept fails with "the password of this
// address was not kept: add it again".
void restore_address_password(Item& row);

}  // namespace harvel::model::store
