// Every operation finds the program's items by a search that neither
// unlocks nor loads secrets: libsecret's look-up and clear would unlock a
// locked item, which shows the user a prompt. Items found locked are
// reported as such and left alone.

#include "platform/keychain/secret_service_backend.h"

#include <libsecret/secret.h>

#include <memory>
#include <string>

#include "i18n/text_pieces.h"
#include "platform/keychain/detail/call_deadline.h"

namespace harvel::platform::secrets {

namespace {

using detail::CallDeadline;

const SecretSchema* credential_schema() {
    // Built on the first call and kept for the whole run. The braces zero every attribute slot, so
    // the one after "account" has a null name, which ends the list for libsecret.
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = credential_schema_name;
        // Without SECRET_SCHEMA_DONT_MATCH_NAME the schema name is part of each search, so another
        // program's items with the same service and account are not found.
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

// The deleters from here on pair each GLib kind with its release call. A unique_ptr does not run
// its deleter on null, so the null result of a failed call can be held too.
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct TableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using TablePtr = std::unique_ptr<GHashTable, TableUnref>;

// Frees the list and drops its reference to each item, so a pointer taken from the list is good
// only while the list lives.
struct ItemsFree {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
using ItemsPtr = std::unique_ptr<GList, ItemsFree>;

// Tells a keychain that is not there from one that answered with a failure. The domain is settled
// first, since the same code number means different things in different domains.
bool is_absent_service(const GError* error) {
    if (error->domain == G_IO_ERROR) return error->code == G_IO_ERROR_CLOSED;
    if (error->domain != G_DBUS_ERROR) return false;
    switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND: return true;
        default: return false;
    }
}

// Takes over the error and frees it on return: pass one that is set, and don't use it afterwards.
// Cancellation is how a passed deadline shows, so it reads as no keychain, not as a failure of the
// call.
KeychainError error_from(GError* raw) {
    const ErrorPtr error(raw);
    if (g_error_matches(raw, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return KeychainError::no_keychain("the keychain does not answer");
    }
    if (raw->domain == SECRET_ERROR && raw->code == SECRET_ERROR_IS_LOCKED) return KeychainError::locked();
    // Takes the D-Bus error name off the front of the message. Domain and code stay as they were,
    // so the test for an absent service still works below.
    g_dbus_error_strip_remote_error(raw);
    std::string text = raw->message != nullptr ? raw->message : "unknown error";
    if (is_absent_service(raw)) return KeychainError::no_keychain(std::move(text));
    return KeychainError::other(std::move(text));
}

// The session bus, kept from ending the program when it goes away: the
// keychain is optional, the downloads are not.
KeychainResult<void> reach_session_bus(const CallDeadline& deadline) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, deadline.cancellable(), &error);
    if (bus == nullptr) {
        // Holds the error until return, because the message is still read from it below.
        const ErrorPtr owned(error);
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            return std::unexpected(KeychainError::no_keychain("the keychain does not answer"));
        }
        return std::unexpected(KeychainError::no_keychain(
            std::string("no session bus: ") + (error != nullptr ? error->message : "unknown error")));
    }
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    g_object_unref(bus);
    return {};
}

// The collection new items go to, which must be there and unlocked.
KeychainResult<void> default_collection_open(const CallDeadline& deadline) {
    if (auto bus = reach_session_bus(deadline); !bus) return bus;
    GError* error = nullptr;
    const ObjectPtr<SecretService> service(
        secret_service_get_sync(SECRET_SERVICE_NONE, deadline.cancellable(), &error));
    if (!service) {
        // Whatever kept the service from being reached counts as no keychain; of the error's own
        // kind only the text is kept.
        KeychainError failure = error_from(error);
        return std::unexpected(KeychainError::no_keychain(std::move(failure.text)));
    }
    const ObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, deadline.cancellable(), &error));
    // The error is tested before the pointer: a null collection without an error means that the
    // default alias points to none.
    if (error != nullptr) return std::unexpected(error_from(error));
    if (!collection) return std::unexpected(KeychainError::no_keychain("no default collection"));
    if (secret_collection_get_locked(collection.get())) return std::unexpected(KeychainError::locked());
    return {};
}

// The keys are literals and are not freed; the values are copies that go with the table, made by
// length because a string_view need not end in a zero byte. Without an account the table matches
// every account of the service, which list() relies on.
TablePtr attributes_of(std::string_view service, std::optional<std::string_view> account) {
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, g_free);
    g_hash_table_insert(table, const_cast<char*>("service"), g_strndup(service.data(), service.size()));
    if (account) {
        g_hash_table_insert(table, const_cast<char*>("account"),
                            g_strndup(account->data(), account->size()));
    }
    return TablePtr(table);
}

// The program's items with these attributes, locked ones included.
KeychainResult<ItemsPtr> find_items(const CallDeadline& deadline, std::string_view service,
                                    std::optional<std::string_view> account) {
    if (auto bus = reach_session_bus(deadline); !bus) return std::unexpected(std::move(bus.error()));
    const TablePtr attributes = attributes_of(service, account);
    GError* error = nullptr;
    // SECRET_SEARCH_ALL asks for every match instead of the first. No match gives a null list with
    // no error, so only the error tells failure from an empty result.
    ItemsPtr items(secret_password_searchv_sync(credential_schema(), attributes.get(), SECRET_SEARCH_ALL,
                                                deadline.cancellable(), &error));
    if (error != nullptr) return std::unexpected(error_from(error));
    return items;
}

// The type test guards the cast; an object that is not a SecretItem counts as not locked.
bool is_locked(gpointer found) {
    return SECRET_IS_ITEM(found) && secret_item_get_locked(SECRET_ITEM(found));
}

// Loads the secret of one item, as the search brought none. Callers pass over locked items first.
KeychainResult<std::string> secret_of(const CallDeadline& deadline, gpointer found) {
    GError* error = nullptr;
    SecretValue* value =
        secret_retrievable_retrieve_secret_sync(SECRET_RETRIEVABLE(found), deadline.cancellable(), &error);
    if (value == nullptr) {
        if (error != nullptr) return std::unexpected(error_from(error));
        return std::unexpected(KeychainError::other("the item holds no secret"));
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    // Taken by length, so zero bytes inside survive, and copied before the unref below, which may
    // free the bytes.
    std::string secret(bytes, length);
    secret_value_unref(value);
    if (!i18n::is_utf8(secret)) return std::unexpected(KeychainError::other("not UTF-8"));
    return secret;
}

}  // namespace

// The service name plays no part: the answer is for the default collection, the one write() stores
// into.
KeychainResult<void> SecretServiceBackend::probe(std::string_view) {
    const CallDeadline deadline;
    return default_collection_open(deadline);
}

KeychainResult<std::optional<std::string>> SecretServiceBackend::read(std::string_view service,
                                                                      std::string_view account) {
    // One deadline serves the search and every retrieval after it.
    const CallDeadline deadline;
    auto items = find_items(deadline, service, account);
    if (!items) return std::unexpected(std::move(items.error()));
    bool locked = false;
    // The first unlocked item decides, even when its secret can't be read. A locked item followed
    // by an open one gives the open one's secret, locked items alone give the locked error, and no
    // items give an empty optional.
    for (GList* at = items->get(); at != nullptr; at = at->next) {
        if (is_locked(at->data)) {
            locked = true;
            continue;
        }
        auto secret = secret_of(deadline, at->data);
        if (!secret) return std::unexpected(std::move(secret.error()));
        return std::optional<std::string>(std::move(*secret));
    }
    if (locked) return std::unexpected(KeychainError::locked());
    return std::optional<std::string>();
}

KeychainResult<void> SecretServiceBackend::write(std::string_view service, std::string_view account,
                                                 std::string_view label, std::string_view secret) {
    const CallDeadline deadline;
    // Checked before storing, because storing into a locked collection could bring up a prompt.
    if (auto open = default_collection_open(deadline); !open) return open;
    const TablePtr attributes = attributes_of(service, account);
    // The copy supplies the ending zero byte that c_str() promises and a string_view does not.
    const std::string label_text(label);
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    GError* error = nullptr;
    // An item in the collection with the same attributes is updated, so writing an entry again
    // replaces its secret.
    const gboolean stored = secret_password_storev_binary_sync(
        credential_schema(), attributes.get(), SECRET_COLLECTION_DEFAULT, label_text.c_str(), value,
        deadline.cancellable(), &error);
    secret_value_unref(value);
    if (!stored) {
        if (error != nullptr) return std::unexpected(error_from(error));
        return std::unexpected(KeychainError::other("the keychain did not keep the secret"));
    }
    return {};
}

KeychainResult<void> SecretServiceBackend::remove(std::string_view service, std::string_view account) {
    const CallDeadline deadline;
    auto items = find_items(deadline, service, account);
    if (!items) return std::unexpected(std::move(items.error()));
    // All items are checked before the first is deleted, so finding a locked one leaves every item
    // in place. With no items both loops do nothing and the removal succeeds.
    for (GList* at = items->get(); at != nullptr; at = at->next) {
        if (is_locked(at->data)) return std::unexpected(KeychainError::locked());
    }
    for (GList* at = items->get(); at != nullptr; at = at->next) {
        if (!SECRET_IS_ITEM(at->data)) return std::unexpected(KeychainError::other("not a keychain item"));
        GError* error = nullptr;
        // An error ends the loop here; items deleted before it stay deleted.
        if (!secret_item_delete_sync(SECRET_ITEM(at->data), deadline.cancellable(), &error) &&
            error != nullptr) {
            return std::unexpected(error_from(error));
        }
    }
    return {};
}

KeychainResult<std::vector<std::string>> SecretServiceBackend::list(std::string_view service) {
    const CallDeadline deadline;
    auto items = find_items(deadline, service, std::nullopt);
    if (!items) return std::unexpected(std::move(items.error()));
    std::vector<std::string> accounts;
    for (GList* at = items->get(); at != nullptr; at = at->next) {
        // Attributes can be read while an item is locked, so locked entries are listed too and no
        // secret is loaded.
        const TablePtr attributes(secret_retrievable_get_attributes(SECRET_RETRIEVABLE(at->data)));
        if (!attributes) continue;
        const auto* account = static_cast<const char*>(g_hash_table_lookup(attributes.get(), "account"));
        // Copied into the vector, since the table that owns the text is released at the end of
        // each round. Two items with one account give its name twice.
        if (account != nullptr) accounts.emplace_back(account);
    }
    return accounts;
}

}  // namespace harvel::platform::secrets
