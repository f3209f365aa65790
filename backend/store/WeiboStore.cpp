/*
 * Keeps users, tokens, nonces and posts in SQL tables, with at most one engine transaction per
 * method. The lambdas hand results out through captured locals, which they assign afresh because
 * the engine may run a write again. A request token enters through addToken, gets its user and
 * verifier from authorize, and is claimed through removeToken, whose row count tells which caller
 * had it.
 */
#include "backend/store/WeiboStore.h"

#include "common/Utf8.h"

namespace velnor::backend {

namespace {

// addToken binds ?1 to ?7 and findToken reads columns 0 to 6 in this order, so a change here must
// be made in both.
constexpr const char* kTokenColumns = "token, secret, kind, callback, verifier, user_id, created";

}

std::optional<WeiboUser> WeiboStore::findUser(const std::string& name)
{
    std::optional<WeiboUser> out;
    m_db.read([&](SqlSession& session) {
        session.each("SELECT id, name, password_hash FROM weibo_user WHERE name = ?1", {name},
            [&](const SqlRow& row) { out = WeiboUser {row.integer(0), row.text(1), row.text(2)}; });
    });
    return out;
}

std::optional<WeiboUser> WeiboStore::findUser(std::int64_t id)
{
    std::optional<WeiboUser> out;
    m_db.read([&](SqlSession& session) {
        session.each("SELECT id, name, password_hash FROM weibo_user WHERE id = ?1", {id},
            [&](const SqlRow& row) { out = WeiboUser {row.integer(0), row.text(1), row.text(2)}; });
    });
    return out;
}

WeiboUser WeiboStore::createUser(const std::string& name, const std::string& passwordHash, std::int64_t now)
{
    WeiboUser user {0, name, passwordHash};
    m_db.write([&](SqlSession& session) {
        user.id = session.integer("INSERT INTO weibo_user (name, password_hash, created) VALUES (?1, ?2, ?3) RETURNING id",
            {name, passwordHash, now});
    });
    return user;
}

void WeiboStore::addToken(const WeiboToken& t)
{
    m_db.write([&](SqlSession& session) {
        // A userId of 0 is stored as NULL, so an unauthorized token refers to no user.
        session.run(std::string("INSERT INTO weibo_token (") + kTokenColumns + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
            {t.token, t.secret, t.kind, t.callback, t.verifier, t.userId ? SqlValue(t.userId) : SqlValue::null(),
                t.created});
    });
}

std::optional<WeiboToken> WeiboStore::findToken(const std::string& token)
{
    std::optional<WeiboToken> out;
    // Tokens are hex: bytes that are no text match none (and PostgreSQL would refuse them).
    if (!common::Utf8::isXmlText(token))
        return out;
    m_db.read([&](SqlSession& session) {
        session.each(std::string("SELECT ") + kTokenColumns + " FROM weibo_token WHERE token = ?1", {token},
            [&](const SqlRow& s) {
                out = WeiboToken {s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.integer(5), s.integer(6)};
            });
    });
    return out;
}

void WeiboStore::authorize(const std::string& token, std::int64_t userId, const std::string& verifier)
{
    m_db.write([&](SqlSession& session) {
        // The kind test leaves access tokens untouched; they and unknown tokens match no row, and
        // the caller is not told.
        session.run("UPDATE weibo_token SET user_id = ?2, verifier = ?3 WHERE token = ?1 AND kind = 'request'",
            {token, userId, verifier});
    });
}

bool WeiboStore::removeToken(const std::string& token)
{
    std::int64_t removed = 0;
    m_db.write([&](SqlSession& session) { removed = session.run("DELETE FROM weibo_token WHERE token = ?1", {token}); });
    return removed > 0;
}

bool WeiboStore::useNonce(const std::string& nonce, std::int64_t now)
{
    if (!common::Utf8::isXmlText(nonce))
        return false;
    std::int64_t added = 0;
    m_db.write([&](SqlSession& session) {
        // Expired nonces go first, so that they can be inserted again: with now = 100000, rows
        // seen before 13600 are deleted, while one seen at 13600 still blocks.
        session.run("DELETE FROM weibo_nonce WHERE seen < ?1", {now - kNonceSeconds});
        // A conflict adds no row and counts 0, so one statement both tests and records the nonce.
        // That count is why this is not a grouped write, where run() may count nothing.
        added = session.run("INSERT INTO weibo_nonce (nonce, seen) VALUES (?1, ?2) ON CONFLICT (nonce) DO NOTHING", {nonce, now});
    });
    return added > 0;
}

std::int64_t WeiboStore::addPost(const WeiboPost& post, const std::string& picture)
{
    std::int64_t id = 0;
    m_db.write([&](SqlSession& session) {
        // An empty picture becomes NULL, which recentPosts and picture() test for.
        id = session.integer("INSERT INTO weibo_post (user_id, text, source, picture, created) "
                             "VALUES (?1, ?2, ?3, ?4, ?5) RETURNING id",
            {post.userId, post.text, post.source, picture.empty() ? SqlValue::null() : SqlValue::blob(picture),
                post.created});
    });
    return id;
}

std::vector<WeiboPost> WeiboStore::recentPosts(int limit)
{
    std::vector<WeiboPost> out;
    m_db.read([&](SqlSession& session) {
        // Only whether a picture exists is fetched, not its bytes; the highest ids come first.
        session.each("SELECT p.id, p.user_id, u.name, p.text, p.source, CASE WHEN p.picture IS NULL THEN 0 ELSE 1 END, "
                     "p.created FROM weibo_post p JOIN weibo_user u ON u.id = p.user_id ORDER BY p.id DESC LIMIT ?1",
            {limit}, [&](const SqlRow& s) {
                out.push_back({s.integer(0), s.integer(1), s.text(2), s.text(3), s.text(4), s.integer(5) != 0, s.integer(6)});
            });
    });
    return out;
}

std::optional<std::string> WeiboStore::picture(std::int64_t postId)
{
    std::optional<std::string> out;
    m_db.read([&](SqlSession& session) {
        // An unknown post and one without a picture both give nullopt.
        session.each("SELECT picture FROM weibo_post WHERE id = ?1 AND picture IS NOT NULL", {postId},
            [&](const SqlRow& row) { out = row.text(0); });
    });
    return out;
}

}
