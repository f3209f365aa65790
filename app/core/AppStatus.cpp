/*
 * Holds the signed-in user's profile and the app's running state in one shared object. The first
 * request for it runs init, which sets the defaults without touching the database. checkUerInfo
 * later loads the User row, the password and the baby picture over them, and has to run again
 * after the row changes for memory to follow.
 */
#include "app/core/AppStatus.h"

#include "app/core/Database.h"
#include "app/core/UserPassword.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/graphics/Image.h"

std::shared_ptr<AppStatus> AppStatus::singtonAppStatus()
{
    // A function-local static is made once even when several threads ask at the same time.
    static const std::shared_ptr<AppStatus> instance = [] {
        std::shared_ptr<AppStatus> status(new AppStatus());
        status->init();
        return status;
    }();
    return instance;
}

void AppStatus::init()
{
    m_uId.clear();
    m_UName.clear();
    m_UNick.clear();
    m_UMail.clear();
    m_UPass.clear();
    m_UToken.clear();
    m_UserSex.clear();
    m_UAge.clear();
    m_UMobile.clear();
    m_CNick.clear();
    m_CSex.clear();
    m_CMobile.clear();
    m_CType.clear();
    m_BabyId.clear();
    m_BNick.clear();
    m_BSex.clear();
    m_BAllergic.clear();
    m_BBirthDay.clear();
    m_BPhoto.clear();
    m_int_BodyStatus = 0;
    // The same default checkUerInfo uses when RemoteNotification has no row.
    m_notificationEnabled = 1;
    m_numTtitle = 0;
    m_numCon = 0;
    m_numN = 0;
    // Holds until the first checkUerInfo, which replaces it with whether a user row was found.
    m_isRegistered = true;
    m_doReg = false;
    m_m_buyaoxiejiafangfa = false;
    m_door_DUK = false;
    m_door_QA = false;
    m_qaDownloaded = false;
    m_babyImage.reset();
    m_editor.reset();
    m_cloudArray.clear();
    platform::LocalTime now = platform::Clock::shared()->localNow();
    m_date = DateFields { now.year, now.month, now.day, now.hour, now.minute };
}

// Returns whether the row with id 1 exists. If it does not, or the database does not open, the
// profile members keep their values, but the registered flag becomes false.
bool AppStatus::checkUerInfo()
{
    std::int32_t notification = 1;
    bool found = false;
    SqliteDatabase db = Database::open();
    if (db.isOpen()) {
        // A password still in the column moves into the credential store before it is read.
        if (UserPassword::moveColumnIntoStore(db)) {
            // The connection is closed so that the checkpoint can carry the emptied column from
            // the log into the database file, then opened again for the reads below.
            db.close();
            Database::checkpoint();
            db = Database::open();
        }
        SqliteStatement user = db.prepare("SELECT uSex, uPass, uNickName, uEmail, uName, uAge, uMobile, uId, pNickname, pSex, "
                                          "pMobile, bBabypic, bBirthday, bSex, bAllergic, bNickname, babyid FROM User WHERE id = 1");
        while (user.step()) {
            m_UserSex = user.text(0);
            std::string column = user.text(1);
            // The credential store is the usual source; text still in the column means it was not
            // moved, and it is then used as it is.
            m_UPass = column.empty() ? UserPassword::stored() : column;
            platform::Log::addSecret(m_UPass);
            m_UNick = user.text(2);
            m_UMail = user.text(3);
            m_UName = user.text(4);
            m_UAge = user.text(5);
            m_UMobile = user.text(6);
            m_uId = user.text(7);
            m_CNick = user.text(8);
            m_CSex = user.text(9);
            m_CMobile = user.text(10);
            m_BPhoto = user.text(11);
            m_BBirthDay = user.text(12);
            m_BSex = user.text(13);
            m_BAllergic = user.text(14);
            m_BNick = user.text(15);
            m_BabyId = user.text(16);
            loadBabyImage();
            found = true;
        }
        user = {};
        SqliteStatement reg = db.prepare("SELECT Reg FROM RemoteNotification");
        while (reg.step())
            notification = static_cast<std::int32_t>(reg.integer(0));
    }
    m_notificationEnabled = notification;
    m_isRegistered = found;
    return m_isRegistered;
}

void AppStatus::setUPass(const std::string& value)
{
    // Registered with the log before the value is kept, so later log lines cannot show it.
    platform::Log::addSecret(value);
    m_UPass = value;
}

// The file name is fixed, whatever m_BPhoto holds. A missing file clears the picture, and the
// error code keeps exists from throwing.
void AppStatus::loadBabyImage()
{
    auto file = platform::Paths::documents() / "babyPic.jpg";
    std::error_code ec;
    m_babyImage = std::filesystem::exists(file, ec) ? platform::Image::load(file) : nullptr;
}
