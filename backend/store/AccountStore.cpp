#include "backend/store/AccountStore.h"

#include "backend/store/StoreStatement.h"

namespace velnor::backend {

using SqliteStatement = StoreStatement;

namespace {

constexpr const char* kAccountColumns =
    "id, email, username, password_hash, mobile, nickname, sex, age, parent, parent_nickname, "
    "parent_sex, parent_mobile, isiphoneuser, type, created";

Account readAccount(const SqliteStatement& s)
{
    Account a;
    a.id = s.integer(0);
    a.email = s.text(1);
    a.username = s.text(2);
    a.passwordHash = s.text(3);
    a.mobile = s.text(4);
    a.nickname = s.text(5);
    a.sex = s.text(6);
    a.age = s.text(7);
    a.parent = s.text(8);
    a.parentNickname = s.text(9);
    a.parentSex = s.text(10);
    a.parentMobile = s.text(11);
    a.isiphoneuser = s.text(12);
    a.type = s.text(13);
    a.created = s.integer(14);
    return a;
}

bool exists(common::SqliteDatabase& db, const char* sql, const std::string& value, std::int64_t exceptId)
{
    SqliteStatement s(db, sql);
    s.bind(1, value).bind(2, exceptId);
    return s.step();
}

}

AccountStore::Outcome AccountStore::create(Account& account)
{
    auto guard = m_db.lock();
    auto& db = m_db.connection();
    Transaction transaction(db);
    if (exists(db, "SELECT 1 FROM account WHERE email = ?1 COLLATE NOCASE AND id <> ?2", account.email, 0))
        return Outcome::EmailTaken;
    if (exists(db, "SELECT 1 FROM account WHERE username = ?1 AND id <> ?2", account.username, 0))
        return Outcome::UsernameTaken;
    SqliteStatement s(db,
        "INSERT INTO account (email, username, password_hash, mobile, nickname, sex, age, parent, "
        "parent_nickname, parent_sex, parent_mobile, isiphoneuser, type, created) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
    s.bind(1, account.email).bind(2, account.username).bind(3, account.passwordHash)
        .bind(4, account.mobile).bind(5, account.nickname).bind(6, account.sex).bind(7, account.age)
        .bind(8, account.parent).bind(9, account.parentNickname).bind(10, account.parentSex)
        .bind(11, account.parentMobile).bind(12, account.isiphoneuser).bind(13, account.type)
        .bind(14, account.created);
    s.run();
    account.id = db.lastInsertRowid();
    transaction.commit();
    return Outcome::Done;
}

std::optional<Account> AccountStore::findByEmail(const std::string& email)
{
    if (auto cached = m_cache.find(email))
        return cached;
    const auto readAt = m_cache.generation();
    auto reader = m_db.read();
    // Without regard to ASCII case; of accounts made before e-mails were compared so, the one
    // spelt exactly so comes first.
    CachedStatement statement(reader, std::string("SELECT ") + kAccountColumns
        + " FROM account WHERE email = ?1 COLLATE NOCASE ORDER BY email = ?1 DESC, id LIMIT 1");
    statement->bind(1, email);
    // An e-mail not found is not kept: its account may be created by the next request.
    if (!statement->step())
        return std::nullopt;
    Account account = readAccount(*statement);
    m_cache.keep(account, readAt);
    return account;
}

AccountStore::Outcome AccountStore::updateProfile(const Account& account)
{
    auto guard = m_db.lock();
    auto& db = m_db.connection();
    Transaction transaction(db);
    if (exists(db, "SELECT 1 FROM account WHERE username = ?1 AND id <> ?2", account.username, account.id))
        return Outcome::UsernameTaken;
    SqliteStatement s(db,
        "UPDATE account SET username = ?2, mobile = ?3, nickname = ?4, sex = ?5, age = ?6, parent = ?7, "
        "parent_nickname = ?8, parent_sex = ?9, parent_mobile = ?10, isiphoneuser = ?11 WHERE id = ?1");
    s.bind(1, account.id).bind(2, account.username).bind(3, account.mobile).bind(4, account.nickname)
        .bind(5, account.sex).bind(6, account.age).bind(7, account.parent).bind(8, account.parentNickname)
        .bind(9, account.parentSex).bind(10, account.parentMobile).bind(11, account.isiphoneuser);
    s.run();
    bool found = db.changes() > 0;
    transaction.commit();
    m_cache.forgetAll();
    return found ? Outcome::Done : Outcome::NotFound;
}

void AccountStore::setPasswordHash(std::int64_t accountId, const std::string& hash)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(), "UPDATE account SET password_hash = ?2 WHERE id = ?1");
    s.bind(1, accountId).bind(2, hash);
    s.run();
    m_cache.forgetAll();
}

void AccountStore::setPushToken(std::int64_t accountId, const std::string& token)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(), "UPDATE account SET push_token = ?2 WHERE id = ?1");
    s.bind(1, accountId).bind(2, token);
    s.run();
}

std::int64_t AccountStore::addBaby(std::int64_t accountId, const Baby& baby)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(),
        "INSERT INTO baby (account_id, nickname, sex, birthday, allergic, picture) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.bind(1, accountId).bind(2, baby.nickname).bind(3, baby.sex).bind(4, baby.birthday)
        .bind(5, baby.allergic).bind(6, baby.picture);
    s.run();
    return m_db.connection().lastInsertRowid();
}

AccountStore::Outcome AccountStore::updateBaby(std::int64_t accountId, const Baby& baby)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(),
        "UPDATE baby SET nickname = ?3, sex = ?4, birthday = ?5, "
        "picture = CASE WHEN ?6 = '' THEN picture ELSE ?6 END WHERE id = ?1 AND account_id = ?2");
    s.bind(1, baby.id).bind(2, accountId).bind(3, baby.nickname).bind(4, baby.sex).bind(5, baby.birthday)
        .bind(6, baby.picture);
    s.run();
    return m_db.connection().changes() > 0 ? Outcome::Done : Outcome::NotFound;
}

std::vector<Baby> AccountStore::babies(std::int64_t accountId)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(),
        "SELECT id, nickname, sex, birthday, allergic, picture FROM baby WHERE account_id = ?1 ORDER BY id");
    s.bind(1, accountId);
    std::vector<Baby> out;
    while (s.step())
        out.push_back({s.integer(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5)});
    return out;
}

bool AccountStore::pictureExists(const std::string& fileName)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(), "SELECT 1 FROM baby WHERE picture = ?1 AND picture <> ''");
    s.bind(1, fileName);
    return s.step();
}

std::vector<Account> AccountStore::page(std::int64_t offset, std::int64_t limit)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(), std::string("SELECT ") + kAccountColumns + " FROM account ORDER BY id LIMIT ?1 OFFSET ?2");
    s.bind(1, limit).bind(2, offset);
    std::vector<Account> out;
    while (s.step())
        out.push_back(readAccount(s));
    return out;
}

std::int64_t AccountStore::count()
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(), "SELECT count(*) FROM account");
    return s.step() ? s.integer(0) : 0;
}

}
