/*
 * Collects settings from three sources and funnels them through one checked setter. readFile() and
 * readEnvironment() each gather name and value pairs into a map and hand it to apply(), which
 * calls set() for each pair; command-line overrides go to apply() directly. set() is where a value
 * is validated and stored, so a rule placed there holds for the three sources alike. A refused
 * value leaves the field as it was, which is why load() must run the sources from weakest to
 * strongest.
 */
#include "app/model/core/Settings.h"

#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/Text.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

struct EnvironmentName {
    const char* variable;
    const char* setting;
};

// Ties environment variables to setting names. A setting without a row here cannot be changed from
// the environment.
constexpr EnvironmentName environmentNames[] = {
    { "VELNOR_ACCOUNT_SERVER_BASE", Settings::AccountServerBase },
    { "VELNOR_DATA_SERVER_BASE", Settings::DataServerBase },
    { "VELNOR_STORE_PAGE_LINK", Settings::StorePageLink },
    { "VELNOR_WEIBO_API", Settings::WeiboApiHost },
    { "VELNOR_WEIBO_KEY", Settings::WeiboConsumerKey },
    { "VELNOR_WEIBO_SECRET", Settings::WeiboConsumerSecret },
    { "VELNOR_HTTP_TIMEOUT", Settings::HttpTimeout },
    { "VELNOR_SYNC_INTERVAL", Settings::SyncInterval },
};

// A base ending in "/data" becomes "/data/", while one that already ends in "/" is left alone.
std::string withTrailingSlash(std::string base)
{
    if (!base.empty() && base.back() != '/')
        base += '/';
    return base;
}

bool isHttpAddress(const std::string& value)
{
    return value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0;
}

void report(const std::string& line)
{
    std::fprintf(stderr, "velnor: %s\n", line.c_str());
}

}

Settings& Settings::shared()
{
    static Settings settings;
    return settings;
}

// These values do not pass through set(), so the three bases must be written with their final "/"
// here.
Settings::Settings()
    : m_accountServerBase("http://127.0.0.1:8080/mobile/")
    , m_dataServerBase("http://127.0.0.1:8080/data/")
    , m_storePageLink("http://127.0.0.1:8080/")
    , m_weiboApiHost("http://127.0.0.1:8080/weibo/")
{
}

std::filesystem::path Settings::filePath()
{
    return platform::Paths::library() / "settings.ini";
}

bool Settings::load(const std::map<std::string, std::string>& overrides)
{
    bool ok = readFile(filePath());
    // The call stands before "&& ok" so that it still runs after an earlier source has failed.
    ok = readEnvironment() && ok;
    ok = apply(overrides, "the command line") && ok;
    return ok;
}

bool Settings::readFile(const std::filesystem::path& path)
{
    std::error_code ec;
    // Only a clear "does not exist" counts as success. When the check itself fails, the code goes
    // on to the open below.
    if (!std::filesystem::exists(path, ec) && !ec)
        return true; // no file: the defaults
    // Cleared so that the report below does not quote an error left over from an earlier call.
    errno = 0;
    std::ifstream in(path);
    // Opening a directory for reading can succeed on Linux, so the stream's state alone does not
    // rule one out.
    if (!in || std::filesystem::is_directory(path, ec)) {
        if (std::filesystem::is_directory(path, ec))
            errno = EISDIR;
        report("cannot read the settings file " + path.string() + (errno ? std::string(": ") + std::strerror(errno) : std::string()) + "; using the defaults");
        return false;
    }
    std::map<std::string, std::string> values;
    std::string line;
    int number = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        ++number;
        std::string trimmed = platform::text::trimmed(line);
        // Section headers are skipped like comments, so a key means the same under whatever
        // section it stands.
        if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';' || trimmed[0] == '[')
            continue;
        // The split is at the first "=", so a value may contain more of them: "a = b=c" gives the
        // name "a" and the value "b=c".
        auto equals = trimmed.find('=');
        if (equals == std::string::npos) {
            report(path.string() + ":" + std::to_string(number) + ": not a \"key = value\" line; left out");
            ok = false;
            continue;
        }
        // When a name is repeated, its last line wins, and only that value is checked by set().
        values[platform::text::trimmed(trimmed.substr(0, equals))] = platform::text::trimmed(trimmed.substr(equals + 1));
    }
    // apply() comes first so that the good lines take effect even when a malformed one makes the
    // result false.
    return apply(values, path.string()) && ok;
}

bool Settings::readEnvironment()
{
    std::map<std::string, std::string> values;
    // An unset or empty variable is passed over, so the environment can replace an earlier value
    // but not blank it.
    for (const auto& name : environmentNames)
        if (const char* value = std::getenv(name.variable); value && *value)
            values[name.setting] = value;
    return apply(values, "the environment");
}

bool Settings::apply(const std::map<std::string, std::string>& values, const std::string& source)
{
    bool ok = true;
    for (const auto& [name, value] : values) {
        std::string error;
        // A refusal is reported and remembered, and the loop goes on to the remaining values.
        if (!set(name, value, &error)) {
            report(source + ": " + error);
            ok = false;
        }
    }
    return ok;
}

bool Settings::set(const std::string& name, const std::string& value, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    // Checks the value before touching the field. With base set, the stored text also gets its
    // closing "/".
    auto address = [&](std::string& field, bool base) {
        if (!isHttpAddress(value))
            return fail(name + " must be an http:// or https:// address; keeping " + field);
        field = base ? withTrailingSlash(value) : value;
        return true;
    };
    if (name == AccountServerBase)
        return address(m_accountServerBase, true);
    if (name == DataServerBase)
        return address(m_dataServerBase, true);
    if (name == WeiboApiHost)
        return address(m_weiboApiHost, true);
    if (name == StorePageLink)
        return address(m_storePageLink, false);
    if (name == WeiboConsumerKey) {
        m_weiboConsumerKey = value;
        return true;
    }
    if (name == WeiboConsumerSecret) {
        m_weiboConsumerSecret = value;
        platform::Log::addSecret(value);
        return true;
    }
    if (name == HttpTimeout) {
        double seconds = 0;
        // from_chars() ignores the locale and stops at the first character it cannot use. For
        // "30s" it reads 30 but end falls short of the text's end, so the value is refused.
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        // Written as !(seconds > 0) so that NaN, which compares false with everything, is refused
        // along with zero and negatives.
        if (ec != std::errc() || end != value.data() + value.size() || !(seconds > 0) || seconds > 3600)
            return fail("HttpTimeout must be a number of seconds above 0 and at most 3600; keeping " + std::to_string(static_cast<int>(m_httpTimeout)));
        m_httpTimeout = seconds;
        return true;
    }
    if (name == SyncInterval) {
        double minutes = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), minutes);
        if (ec != std::errc() || end != value.data() + value.size() || !(minutes > 0) || minutes > 1440)
            return fail("SyncInterval must be a number of minutes above 0 and at most 1440; keeping " + std::to_string(m_syncInterval));
        m_syncInterval = minutes;
        return true;
    }
    return fail("unknown setting " + name);
}
