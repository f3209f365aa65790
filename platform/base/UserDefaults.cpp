/*
 * Keeps one dictionary of preferences in memory and mirrors it to a file. Reads and changes first
 * call followSandbox(), which loads another file when the path has changed; changes then call
 * save(). followSandbox() and save() take no lock themselves and rely on the caller holding
 * m_mutex.
 */
#include "platform/base/UserDefaults.h"

#include "platform/base/Log.h"
#include "platform/base/Paths.h"

namespace platform {

UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

std::filesystem::path UserDefaults::filePath() const
{
    return Paths::preferences() / (std::string(identifier) + ".plist");
}

void UserDefaults::followSandbox()
{
    auto path = filePath();
    if (path == m_loadedPath)
        return;
    m_loadedPath = path;
    m_dirty = false;
    auto loaded = PropertyList::read(path);
    // A file whose root is not a dictionary is treated like a missing one.
    m_values = loaded && loaded->type() == PropertyList::Type::Dictionary ? *loaded : PropertyList();
}

bool UserDefaults::save()
{
    std::error_code ec;
    Paths::createPrivateDirectories(m_loadedPath.parent_path(), ec);
    // A failed write leaves m_dirty set and the new values in memory, so synchronize() can try
    // again.
    m_dirty = !m_values.write(m_loadedPath, 0600);
    if (m_dirty)
        Log::error("the preferences could not be written to " + m_loadedPath.string());
    return !m_dirty;
}

std::optional<PropertyList> UserDefaults::objectForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    followSandbox();
    if (const PropertyList* value = m_values.find(key))
        return *value;
    return std::nullopt;
}

std::string UserDefaults::stringForKey(const std::string& key)
{
    // objectForKey() takes the lock and returns a copy, so the conversion needs no lock; holding
    // m_mutex here would lock it twice.
    auto value = objectForKey(key);
    return value ? value->stringValue() : std::string();
}

std::int64_t UserDefaults::integerForKey(const std::string& key)
{
    auto value = objectForKey(key);
    if (!value)
        return 0;
    if (value->type() == PropertyList::Type::Boolean)
        return value->boolValue() ? 1 : 0;
    // Booleans read as 1 or 0 and reals lose their fraction, so 2.9 gives 2; other types give 0.
    return value->type() == PropertyList::Type::Real ? static_cast<std::int64_t>(value->realValue()) : value->integerValue();
}

double UserDefaults::doubleForKey(const std::string& key)
{
    auto value = objectForKey(key);
    return value ? value->realValue() : 0;
}

bool UserDefaults::boolForKey(const std::string& key)
{
    auto value = objectForKey(key);
    if (!value)
        return false;
    if (value->type() == PropertyList::Type::Integer)
        return value->integerValue() != 0;
    return value->boolValue();
}

void UserDefaults::setObject(const std::string& key, PropertyList value)
{
    std::lock_guard lock(m_mutex);
    followSandbox();
    m_values.set(key, std::move(value));
    save();
}

void UserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard lock(m_mutex);
    followSandbox();
    m_values.remove(key);
    save();
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    followSandbox();
    // The pending write comes before the reload, which would otherwise replace the unsaved values
    // with the old file's.
    if (m_dirty && !save())
        return false;
    auto loaded = PropertyList::read(m_loadedPath);
    // If the file cannot be read back, the values in memory stay.
    if (loaded && loaded->type() == PropertyList::Type::Dictionary)
        m_values = *loaded;
    return true;
}

}
