/*
 * Keeps named secrets in one of two stores, the desktop's Secret Service or a property list file,
 * behind one set of calls. Each public call takes the same mutex, finds out through resolvedStore
 * which store is in use, and hands over to the service or file helper for the job. The helpers
 * take no lock themselves and count on the caller holding it. An Automatic choice is settled on
 * first use and kept until setStore replaces it; changing the store does not move items across.
 */
#include "platform/base/Keychain.h"

#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/PropertyList.h"
#include "platform/base/SharedLibrary.h"

#include <libsecret/secret.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sys/stat.h>

namespace platform {

namespace {

// libsecret is opened once a Secret Service has answered: a start that keeps its secrets in
// the file store never maps it.
struct SecretApi {
    static constexpr std::array<const char*, 2> names { "libsecret-1.so.0", "libsecret-1.so" };
    static constexpr const char* missing = "libsecret is not installed (the libsecret-1-0 package reaches the Secret Service)";
    explicit SecretApi(SharedLibrary& library)
    {
        // Resolved by name at run time, so the program starts without libsecret installed.
        library.resolve(storeSync, "secret_password_store_sync");
        library.resolve(lookupSync, "secret_password_lookup_sync");
        library.resolve(clearSync, "secret_password_clear_sync");
        library.resolve(free, "secret_password_free");
    }

    // The types come from the libsecret header, so calls through these pointers are checked
    // against the declared signatures.
    decltype(&::secret_password_store_sync) storeSync = nullptr;
    decltype(&::secret_password_lookup_sync) lookupSync = nullptr;
    decltype(&::secret_password_clear_sync) clearSync = nullptr;
    decltype(&::secret_password_free) free = nullptr;
};

// The functions, or null (logged) when libsecret cannot be opened.
const SecretApi* secretLibrary()
{
    const SecretApi* api = LibraryFunctions<SecretApi>::get();
    if (!api)
        Log::error("the Secret Service cannot be reached: " + LibraryFunctions<SecretApi>::unavailable());
    return api;
}

// Guards g_store and is held for a whole store operation, so two threads cannot interleave the
// read, change and write of the file store. It is not recursive: code running under it must not
// call Keychain's public methods.
std::mutex g_mutex;
// Automatic here means not decided yet; resolvedStore writes its decision over it.
Keychain::Store g_store = Keychain::Store::Automatic;

const SecretSchema* schema()
{
    // The attribute names must match those passed to the store, lookup and clear calls below; the
    // null name ends the list. Renaming the schema or an attribute would leave items already
    // stored unfound.
    static const SecretSchema s = {
        "com.velnor.baby.Secret",
        SECRET_SCHEMA_NONE,
        {
            { "sandbox", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "name", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
    };
    return &s;
}

// Whether a Secret Service answers on the session bus within a moment. Without a bus address
// there is nothing to ask; a service that does not answer a ping quickly is taken as absent,
// so a headless machine never waits on D-Bus activation time-outs.
bool secretServiceAnswers()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address)
        return false;
    // GLib fills the error only on failure, and it must be null before each call; g_clear_error
    // frees it and sets it back to null for reuse.
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    // The flags let the bus start the service if it is not running, and the 1500 ms limit covers
    // that start as well.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
        "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 1500, nullptr, &error);
    // Drops only this function's reference to the shared connection, before the reply is looked
    // at, so both outcomes release it.
    g_object_unref(bus);
    if (!reply) {
        g_clear_error(&error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

// Call with g_mutex held. A store picked through setStore returns at once, before the environment
// is looked at.
Keychain::Store resolvedStore()
{
    if (g_store != Keychain::Store::Automatic)
        return g_store;
    const char* forced = std::getenv("VELNOR_KEYCHAIN");
    // Only the exact word "file" forces the file store. Otherwise the ping comes first and &&
    // stops at its failure: with no bus address, libsecret is not opened and the choice is File.
    if (forced && std::strcmp(forced, "file") == 0)
        g_store = Keychain::Store::File;
    else
        g_store = secretServiceAnswers() && secretLibrary() ? Keychain::Store::SecretService : Keychain::Store::File;
    return g_store;
}

// The home path is stored as an attribute of each service item and has to match on lookup, which
// keeps sandboxes apart within one shared service.
std::string sandbox()
{
    return Paths::home().string();
}

// --- The file store ---

std::filesystem::path storeFile()
{
    return Paths::keychainDirectory() / "keychain.plist";
}

// mkdir's mode is reduced by the umask and an existing folder keeps its own, so chmod then sets
// exactly 0700. A failure to create the parent shows up as mkdir failing.
bool ensureStoreFolder()
{
    auto folder = Paths::keychainDirectory();
    std::error_code ec;
    std::filesystem::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return ::chmod(folder.c_str(), 0700) == 0;
}

// A missing file, an unreadable one and one whose root is no dictionary all give a default-made
// list, so callers need no separate error path.
PropertyList readStore()
{
    auto loaded = PropertyList::read(storeFile());
    return loaded && loaded->type() == PropertyList::Type::Dictionary ? *loaded : PropertyList();
}

// A store file that cannot be read is moved aside before a write, never written over.
void setDamagedStoreAside()
{
    auto file = storeFile();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return;
    auto loaded = PropertyList::read(file);
    if (loaded && loaded->type() == PropertyList::Type::Dictionary)
        return;
    // += appends to the name without a separator: keychain.plist becomes keychain.plist.damaged in
    // the same folder.
    auto aside = file;
    aside += ".damaged";
    std::filesystem::rename(file, aside, ec);
    Log::error("the credential store " + file.string() + " could not be read and was moved to " + aside.string());
}

// Rewrites the whole file with the other items kept. The damaged file has to be set aside before
// the write, because readStore would show it as empty and the write would replace it.
bool fileSet(const std::string& name, const std::string& secret)
{
    if (!ensureStoreFolder())
        return false;
    setDamagedStoreAside();
    PropertyList items = readStore();
    // Data, not string: a secret may hold bytes that XML text cannot carry.
    items.set(name, PropertyList(PropertyList::Data(secret.begin(), secret.end())));
    return items.write(storeFile(), 0600);
}

std::optional<std::string> fileGet(const std::string& name)
{
    PropertyList items = readStore();
    const PropertyList* item = items.find(name);
    // An item of another type counts as absent, since fileSet writes Data only.
    if (!item || item->type() != PropertyList::Type::Data)
        return std::nullopt;
    auto bytes = item->dataValue();
    return std::string(bytes.begin(), bytes.end());
}

bool fileRemove(const std::string& name)
{
    PropertyList items = readStore();
    // A name that is not there is already removed: success, with no folder made and no file
    // written.
    if (!items.find(name))
        return true;
    items.remove(name);
    return ensureStoreFolder() && items.write(storeFile(), 0600);
}

// --- The Secret Service ---

bool serviceSet(const std::string& name, const std::string& secret)
{
    // Asked again here because setStore can pick SecretService directly, without resolvedStore
    // having tried to open the library.
    const SecretApi* api = secretLibrary();
    if (!api)
        return false;
    GError* error = nullptr;
    std::string label = "Velnor Baby: " + name;
    // The attributes are name and value pairs ended by a null; leaving that out would make
    // libsecret read past the arguments. An item with the same attributes is replaced.
    gboolean ok = api->storeSync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &error,
        "sandbox", sandbox().c_str(), "name", name.c_str(), nullptr);
    if (error) {
        Log::error(std::string("the Secret Service did not store an item: ") + error->message);
        g_clear_error(&error);
    }
    return ok;
}

std::optional<std::string> serviceGet(const std::string& name)
{
    const SecretApi* api = secretLibrary();
    if (!api)
        return std::nullopt;
    GError* error = nullptr;
    gchar* value = api->lookupSync(schema(), nullptr, &error, "sandbox", sandbox().c_str(), "name", name.c_str(), nullptr);
    if (error) {
        Log::error(std::string("the Secret Service did not answer a lookup: ") + error->message);
        g_clear_error(&error);
    }
    // Null comes both from an error and from no match. The caller gets nothing either way; only
    // the error has been logged.
    if (!value)
        return std::nullopt;
    // Copied first, because the buffer belongs to libsecret and must go back through its own free
    // function.
    std::string secret = value;
    api->free(value);
    return secret;
}

bool serviceRemove(const std::string& name)
{
    const SecretApi* api = secretLibrary();
    if (!api)
        return false;
    GError* error = nullptr;
    // The returned flag tells whether something was removed and is not used: no matching item
    // counts as success, as in fileRemove. Only an error gives false.
    api->clearSync(schema(), nullptr, &error, "sandbox", sandbox().c_str(), "name", name.c_str(), nullptr);
    if (error) {
        Log::error(std::string("the Secret Service did not remove an item: ") + error->message);
        g_clear_error(&error);
        return false;
    }
    return true;
}

}

bool Keychain::set(const std::string& name, const std::string& secret)
{
    std::lock_guard lock(g_mutex);
    return resolvedStore() == Store::SecretService ? serviceSet(name, secret) : fileSet(name, secret);
}

std::optional<std::string> Keychain::get(const std::string& name)
{
    std::lock_guard lock(g_mutex);
    return resolvedStore() == Store::SecretService ? serviceGet(name) : fileGet(name);
}

bool Keychain::remove(const std::string& name)
{
    std::lock_guard lock(g_mutex);
    return resolvedStore() == Store::SecretService ? serviceRemove(name) : fileRemove(name);
}

// Settles an undecided store first, so the text names the one that later calls will use.
std::string Keychain::backendDescription()
{
    std::lock_guard lock(g_mutex);
    if (resolvedStore() == Store::SecretService)
        return "the Secret Service of the session (libsecret)";
    return "the file " + storeFile().string() + " (mode 0600, protected by file permissions only)";
}

// Passing Automatic makes the next call decide afresh.
void Keychain::setStore(Store store)
{
    std::lock_guard lock(g_mutex);
    g_store = store;
}

// Returns SecretService or File, not Automatic, since resolvedStore settles the choice before
// returning.
Keychain::Store Keychain::store()
{
    std::lock_guard lock(g_mutex);
    return resolvedStore();
}

}
