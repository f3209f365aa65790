#pragma once

#include <optional>
#include <string>

namespace platform {

// The credential store for secrets (the account password, the Weibo authorization): set, get
// and remove by name. Two stores sit behind the one interface:
// - the Secret Service through libsecret, when a session bus offers one that answers quickly;
// - otherwise a file, Library/Keychain/keychain.plist, in a 0700 folder with mode 0600,
//   written atomically. It is protected by file permissions only, like git's credential
//   store; there is no encryption with a built-in key.
// Items belong to the sandbox: two sandboxes never see each other's secrets.
// VELNOR_KEYCHAIN=file picks the file store whatever the session offers (the tests use it).
class Keychain {
public:
    enum class Store { Automatic, SecretService, File };

    static bool set(const std::string& name, const std::string& secret);
    static std::optional<std::string> get(const std::string& name);
    // True when no item of that name is left.
    static bool remove(const std::string& name);

    // Names the store in use, for the log and `velnor --version`.
    static std::string backendDescription();
    // Chooses the store (Automatic decides on first use and keeps the choice).
    static void setStore(Store store);
    static Store store();
};

}
