#pragma once

#include "platform/base/PropertyList.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// The app's small preferences ("eggText"), kept as a property list dictionary in
// Library/Preferences/<identifier>.plist. Every change is written at once (atomically), so
// nothing waits for synchronize(); synchronize() retries a write that failed and re-reads
// the file. A missing or unreadable file reads as no preferences.
class UserDefaults {
public:
    static constexpr const char* identifier = "com.velnor.baby";

    // The preferences of the current sandbox (follows Paths when the sandbox changes).
    static UserDefaults& standard();

    std::optional<PropertyList> objectForKey(const std::string& key);
    std::string stringForKey(const std::string& key);
    std::int64_t integerForKey(const std::string& key);
    double doubleForKey(const std::string& key);
    bool boolForKey(const std::string& key);

    void setObject(const std::string& key, PropertyList value);
    void setString(const std::string& key, const std::string& value) { setObject(key, PropertyList(value)); }
    void setInteger(const std::string& key, std::int64_t value) { setObject(key, PropertyList(value)); }
    void setDouble(const std::string& key, double value) { setObject(key, PropertyList(value)); }
    void setBool(const std::string& key, bool value) { setObject(key, PropertyList(value)); }
    void removeObjectForKey(const std::string& key);

    // Writes what is not yet on disk, then reloads the file. False when the write failed.
    bool synchronize();

    std::filesystem::path filePath() const;

private:
    UserDefaults() = default;
    // Loads the file of the current sandbox when it is not the one in memory.
    void followSandbox();
    bool save();

    std::mutex m_mutex;
    std::filesystem::path m_loadedPath;
    PropertyList m_values;
    bool m_dirty = false;
};

}
