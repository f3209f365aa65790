#pragma once

#include <filesystem>
#include <string>

namespace velnor::backend {

// The one Weibo consumer the stand-in knows: a 9-digit key and a 32-digit lower-case hex
// secret, made at the first start and kept in DIR/weibo-consumer.ini (mode 0600) for the run
// script to hand to the app.
class ConsumerCredentials {
public:
    static ConsumerCredentials loadOrCreate(const std::filesystem::path& dataDir);

    const std::string& key() const { return m_key; }
    const std::string& secret() const { return m_secret; }

private:
    std::string m_key;
    std::string m_secret;
};

}
