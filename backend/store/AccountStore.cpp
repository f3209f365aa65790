#include "backend/store/AccountStore.h"

namespace velnor::backend {

namespace {

// Undoes a registration whose e-mail or user name turned out taken.
struct Taken {
    AccountStore::Outcome outcome;
};

// readAccount reads these by position, so a column added or moved here must be added or moved
// there too. The push token is not among them and never reaches an Account.
constexpr const char* kAccountColumns =
    "id, email, username, password_hash, mobile, nickname, sex, age, parent, parent_nickname, "
    "parent_sex, parent_mobile, isiphoneuser, type, created";

// The account an e-mail names, whatever its ASCII case: the one spelt exactly so (of accounts
// registered before e-mails were compared so, several may differ only in case), else the one
// that claimed its case-blind form. ?1 is the e-mail, ?2 its folded form.
std::string byEmail(const char* columns)
{
    return std::string("SELECT ") + columns + " FROM account "
        "WHERE email IN (?1, (SELECT email FROM email_claim WHERE folded = ?2)) ORDER BY email = ?1 DESC LIMIT 1";
}

// ASCII letters in lower case, as the database's lower() does with byte-wise text.
std::string folded(std::string email)
{
    for (char& c : email)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return email;
}

Account readAccount(const SqlRow& s)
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

}

AccountStore::AccountStore(StoreEngine& db)
    : m_db(db)
    , m_insertAccount(
          "INSERT INTO account (email, id, username, password_hash, mobile, nickname, sex, age, parent, "
          "parent_nickname, parent_sex, parent_mobile, isiphoneuser, type, created) "
          "VALUES (?1, " + db.nextId("account") + ", ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14) "
          "ON CONFLICT (email) DO NOTHING RETURNING id")
    , m_insertBaby("INSERT INTO baby (email, id, nickname, sex, birthday, allergic, picture) "
                   "VALUES (?1, " + db.nextId("baby") + ", ?2, ?3, ?4, ?5, ?6) RETURNING id")
{
}

bool AccountStore::claimUsername(SqlSession& session, const std::string& username, const std::string& email)
{
    // Whoever commits a claim first holds the name; a claim made meanwhile elsewhere waits for
    // that commit and then finds the name taken.
    session.run("INSERT INTO user_name (username, email) VALUES (?1, ?2) ON CONFLICT (username) DO NOTHING",
        {username, email});
    return session.exists("SELECT 1 FROM user_name WHERE username = ?1 AND email = ?2", {username, email});
}

bool AccountStore::claimEmail(SqlSession& session, const std::string& email)
{
    // As with user names: two registrations of one e-mail in two cases, in two processes at
    // once, meet on this row.
    const std::string key = folded(email);
    session.run("INSERT INTO email_claim (folded, email) VALUES (?1, ?2) ON CONFLICT (folded) DO NOTHING", {key, email});
    return session.exists("SELECT 1 FROM email_claim WHERE folded = ?1 AND email = ?2", {key, email});
}

AccountStore::Outcome AccountStore::create(Account& account)
{
    Outcome outcome = Outcome::Done;
    try {
        m_db.write([&](SqlSession& session) {
        outcome = Outcome::Done;
        std::int64_t id = 0;
        session.each(m_insertAccount,
            {account.email, account.username, account.passwordHash, account.mobile, account.nickname, account.sex,
                account.age, account.parent, account.parentNickname, account.parentSex, account.parentMobile,
                account.isiphoneuser, account.type, account.created},
            [&](const SqlRow& row) { id = row.integer(0); });
        if (id == 0) {
            outcome = Outcome::EmailTaken;
            return;
        }
        // The account row goes with the transaction.
        if (!claimEmail(session, account.email))
            throw Taken {Outcome::EmailTaken};
        if (!claimUsername(session, account.username, account.email))
            throw Taken {Outcome::UsernameTaken};
        account.id = id;
        });
    } catch (const Taken& taken) {
        return taken.outcome;
    }
    return outcome;
}

std::optional<Account> AccountStore::findByEmail(const std::string& email)
{
    std::optional<Account> found;
    m_db.read([&](SqlSession& session) {
        session.each(byEmail(kAccountColumns), {email, folded(email)}, [&](const SqlRow& row) { found = readAccount(row); });
    });
    if (found)
        m_cache.keep(email, {found->id, found->email, found->created});
    return found;
}

std::optional<AccountRef> AccountStore::known(const std::string& email)
{
    if (auto cached = m_cache.find(email))
        return cached;
    std::optional<AccountRef> found;
    m_db.read([&](SqlSession& session) {
        session.each(byEmail("id, email, created"), {email, folded(email)},
            [&](const SqlRow& row) { found = AccountRef {row.integer(0), row.text(1), row.integer(2)}; });
    });
    // An e-mail not found is not kept: its account may be created by the next request. One
    // found stays the one it names: no account is made later in another case of it.
    if (found)
        m_cache.keep(email, *found);
    return found;
}

AccountStore::Outcome AccountStore::updateProfile(const Account& account)
{
    Outcome outcome = Outcome::Done;
    m_db.write([&](SqlSession& session) {
        outcome = Outcome::Done;
        if (!session.exists("SELECT 1 FROM account WHERE email = ?1", {account.email})) {
            outcome = Outcome::NotFound;
            return;
        }
        if (!claimUsername(session, account.username, account.email)) {
            outcome = Outcome::UsernameTaken;
            return;
        }
        session.run("DELETE FROM user_name WHERE email = ?1 AND username <> ?2", {account.email, account.username});
        session.run("UPDATE account SET username = ?2, mobile = ?3, nickname = ?4, sex = ?5, age = ?6, parent = ?7, "
                    "parent_nickname = ?8, parent_sex = ?9, parent_mobile = ?10, isiphoneuser = ?11 WHERE email = ?1",
            {account.email, account.username, account.mobile, account.nickname, account.sex, account.age,
                account.parent, account.parentNickname, account.parentSex, account.parentMobile,
                account.isiphoneuser});
    });
    return outcome;
}

void AccountStore::setPasswordHash(const std::string& email, const std::string& hash)
{
    m_db.write([&](SqlSession& session) {
        session.run("UPDATE account SET password_hash = ?2 WHERE email = ?1", {email, hash});
    });
}

void AccountStore::setPushToken(const std::string& email, const std::string& token)
{
    m_db.write([&](SqlSession& session) {
        session.run("UPDATE account SET push_token = ?2 WHERE email = ?1", {email, token});
    });
}

std::int64_t AccountStore::addBaby(const std::string& email, const Baby& baby)
{
    std::int64_t id = 0;
    m_db.write([&](SqlSession& session) {
        id = session.integer(m_insertBaby, {email, baby.nickname, baby.sex, baby.birthday, baby.allergic, baby.picture});
    });
    return id;
}

AccountStore::Outcome AccountStore::updateBaby(const std::string& email, const Baby& baby)
{
    std::int64_t changed = 0;
    m_db.write([&](SqlSession& session) {
        changed = session.run("UPDATE baby SET nickname = ?3, sex = ?4, birthday = ?5, "
                              "picture = CASE WHEN ?6 = '' THEN picture ELSE ?6 END WHERE email = ?1 AND id = ?2",
            {email, baby.id, baby.nickname, baby.sex, baby.birthday, baby.picture});
    });
    return changed > 0 ? Outcome::Done : Outcome::NotFound;
}

std::vector<Baby> AccountStore::babies(const std::string& email)
{
    std::vector<Baby> out;
    m_db.read([&](SqlSession& session) {
        session.each("SELECT id, nickname, sex, birthday, allergic, picture FROM baby WHERE email = ?1 ORDER BY id",
            {email}, [&](const SqlRow& s) {
                out.push_back({s.integer(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5)});
            });
    });
    return out;
}

bool AccountStore::pictureExists(const std::string& fileName)
{
    bool found = false;
    m_db.read([&](SqlSession& session) {
        found = session.exists("SELECT 1 FROM baby WHERE picture = ?1 AND picture <> '' LIMIT 1", {fileName});
    });
    return found;
}

std::vector<Account> AccountStore::page(std::int64_t offset, std::int64_t limit)
{
    std::vector<Account> out;
    m_db.read([&](SqlSession& session) {
        session.each(std::string("SELECT ") + kAccountColumns + " FROM account ORDER BY id LIMIT ?1 OFFSET ?2",
            {limit, offset}, [&](const SqlRow& row) { out.push_back(readAccount(row)); });
    });
    return out;
}

std::int64_t AccountStore::count()
{
    std::int64_t out = 0;
    m_db.read([&](SqlSession& session) { out = session.integer("SELECT count(*) FROM account", {}); });
    return out;
}

}
