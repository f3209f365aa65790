#pragma once

#include <filesystem>
#include <map>
#include <string>

// The app's settings: the server bases, the store page link, the Weibo API host and consumer
// key and secret, the HTTP time-out. Each is read from Library/settings.ini of the sandbox
// (key = value lines), then from the environment, then from the command line, a later source
// overriding an earlier one. An unreadable settings file is reported in one line on stderr and
// the defaults stand in for it. The consumer secret is registered as a log secret and never
// logged.
class Settings {
public:
    // Setting names as they appear in settings.ini and as keys of the overrides of load().
    static constexpr const char* AccountServerBase = "AccountServerBase";
    static constexpr const char* DataServerBase = "DataServerBase";
    static constexpr const char* StorePageLink = "StorePageLink";
    static constexpr const char* WeiboApiHost = "WeiboApiHost";
    static constexpr const char* WeiboConsumerKey = "WeiboConsumerKey";
    static constexpr const char* WeiboConsumerSecret = "WeiboConsumerSecret";
    static constexpr const char* HttpTimeout = "HttpTimeout";
    // Minutes between two reads of the account's records while the app is active.
    static constexpr const char* SyncInterval = "SyncInterval";

    // The process-wide settings (the defaults until load() runs).
    static Settings& shared();

    Settings();

    // Reads the file of the current sandbox and the environment, then applies `overrides`
    // (setting name to value, from the command line). Returns false when a value was
    // refused (reported on stderr; the earlier value stands).
    bool load(const std::map<std::string, std::string>& overrides = {});
    // Just the file, the environment or the overrides (load() runs all three in order).
    bool readFile(const std::filesystem::path& path);
    bool readEnvironment();
    bool apply(const std::map<std::string, std::string>& values, const std::string& source);

    static std::filesystem::path filePath();

    // Server bases end with "/" so that paths such as "reg.action" can be appended.
    const std::string& accountServerBase() const { return m_accountServerBase; }
    const std::string& dataServerBase() const { return m_dataServerBase; }
    const std::string& storePageLink() const { return m_storePageLink; }
    const std::string& weiboApiHost() const { return m_weiboApiHost; }
    const std::string& weiboConsumerKey() const { return m_weiboConsumerKey; }
    const std::string& weiboConsumerSecret() const { return m_weiboConsumerSecret; }
    double httpTimeout() const { return m_httpTimeout; }
    double syncInterval() const { return m_syncInterval; }

    // Sets one setting by name; false for an unknown name or a value it cannot take.
    bool set(const std::string& name, const std::string& value, std::string* error = nullptr);

private:
    std::string m_accountServerBase;
    std::string m_dataServerBase;
    std::string m_storePageLink;
    std::string m_weiboApiHost;
    std::string m_weiboConsumerKey;
    std::string m_weiboConsumerSecret;
    double m_httpTimeout = 30;
    double m_syncInterval = 5;
};
