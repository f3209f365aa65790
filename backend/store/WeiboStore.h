#pragma once

#include "backend/store/StoreEngine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velnor::backend {

struct WeiboUser {
    std::int64_t id = 0;
    std::string name;
    std::string passwordHash;
};

struct WeiboToken {
    std::string token;
    std::string secret;
    std::string kind; // "request" or "access"
    std::string callback;
    std::string verifier;
    std::int64_t userId = 0; // 0 while a request token is not authorized
    std::int64_t created = 0;
};

struct WeiboPost {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::string userName;
    std::string text;
    std::string source;
    bool hasPicture = false;
    std::int64_t created = 0;
};

// Accounts, OAuth tokens and posted statuses of the Weibo stand-in.
class WeiboStore {
public:
    explicit WeiboStore(StoreEngine& db) : m_db(db) {}

    std::optional<WeiboUser> findUser(const std::string& name);
    std::optional<WeiboUser> findUser(std::int64_t id);
    WeiboUser createUser(const std::string& name, const std::string& passwordHash, std::int64_t now);

    void addToken(const WeiboToken& token);
    std::optional<WeiboToken> findToken(const std::string& token);
    // Marks a request token authorized by a user, with the PIN the user is shown.
    void authorize(const std::string& token, std::int64_t userId, const std::string& verifier);
    // False when the token was not there (another request, in any process, took it first).
    bool removeToken(const std::string& token);

    // Records an OAuth nonce (with its timestamp) as used; false when it was, by any process,
    // within the last kNonceSeconds (or is no text, which no client sends).
    bool useNonce(const std::string& nonce, std::int64_t now);
    static constexpr std::int64_t kNonceSeconds = 24 * 60 * 60;

    std::int64_t addPost(const WeiboPost& post, const std::string& picture);
    std::vector<WeiboPost> recentPosts(int limit);
    std::optional<std::string> picture(std::int64_t postId);

private:
    StoreEngine& m_db;
};

}
