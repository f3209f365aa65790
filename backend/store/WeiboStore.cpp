#include "backend/store/WeiboStore.h"

#include "backend/store/StoreStatement.h"

namespace velnor::backend {

using SqliteStatement = StoreStatement;

namespace {

std::optional<WeiboUser> readUser(SqliteStatement& s)
{
    if (!s.step())
        return std::nullopt;
    return WeiboUser {s.integer(0), s.text(1), s.text(2)};
}

}

std::optional<WeiboUser> WeiboStore::findUser(const std::string& name)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(), "SELECT id, name, password_hash FROM weibo_user WHERE name = ?1");
    s.bind(1, name);
    return readUser(s);
}

std::optional<WeiboUser> WeiboStore::findUser(std::int64_t id)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(), "SELECT id, name, password_hash FROM weibo_user WHERE id = ?1");
    s.bind(1, id);
    return readUser(s);
}

WeiboUser WeiboStore::createUser(const std::string& name, const std::string& passwordHash, std::int64_t now)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(), "INSERT INTO weibo_user (name, password_hash, created) VALUES (?1, ?2, ?3)");
    s.bind(1, name).bind(2, passwordHash).bind(3, now);
    s.run();
    return WeiboUser {m_db.connection().lastInsertRowid(), name, passwordHash};
}

void WeiboStore::addToken(const WeiboToken& t)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(),
        "INSERT INTO weibo_token (token, secret, kind, callback, verifier, user_id, created) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    s.bind(1, t.token).bind(2, t.secret).bind(3, t.kind).bind(4, t.callback).bind(5, t.verifier);
    if (t.userId)
        s.bind(6, t.userId);
    else
        s.bindNull(6);
    s.bind(7, t.created);
    s.run();
}

std::optional<WeiboToken> WeiboStore::findToken(const std::string& token)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(),
        "SELECT token, secret, kind, callback, verifier, user_id, created FROM weibo_token WHERE token = ?1");
    s.bind(1, token);
    if (!s.step())
        return std::nullopt;
    return WeiboToken {s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.integer(5), s.integer(6)};
}

void WeiboStore::authorize(const std::string& token, std::int64_t userId, const std::string& verifier)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(),
        "UPDATE weibo_token SET user_id = ?2, verifier = ?3 WHERE token = ?1 AND kind = 'request'");
    s.bind(1, token).bind(2, userId).bind(3, verifier);
    s.run();
}

void WeiboStore::removeToken(const std::string& token)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(), "DELETE FROM weibo_token WHERE token = ?1");
    s.bind(1, token);
    s.run();
}

std::int64_t WeiboStore::addPost(const WeiboPost& post, const std::string& picture)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(),
        "INSERT INTO weibo_post (user_id, text, source, picture, created) VALUES (?1, ?2, ?3, ?4, ?5)");
    s.bind(1, post.userId).bind(2, post.text).bind(3, post.source);
    if (picture.empty())
        s.bindNull(4);
    else
        s.bindBlob(4, picture);
    s.bind(5, post.created);
    s.run();
    return m_db.connection().lastInsertRowid();
}

std::vector<WeiboPost> WeiboStore::recentPosts(int limit)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(),
        "SELECT p.id, p.user_id, u.name, p.text, p.source, p.picture IS NOT NULL, p.created FROM weibo_post p "
        "JOIN weibo_user u ON u.id = p.user_id ORDER BY p.id DESC LIMIT ?1");
    s.bind(1, static_cast<std::int64_t>(limit));
    std::vector<WeiboPost> out;
    while (s.step())
        out.push_back({s.integer(0), s.integer(1), s.text(2), s.text(3), s.text(4), s.integer(5) != 0, s.integer(6)});
    return out;
}

std::optional<std::string> WeiboStore::picture(std::int64_t postId)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(), "SELECT picture FROM weibo_post WHERE id = ?1 AND picture IS NOT NULL");
    s.bind(1, postId);
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

}
