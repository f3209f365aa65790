/*
 * Resets the shared profile mirror and fills it from the database. The first request for the
 * instance runs init(), which touches no storage; checkUerInfo() then moves an old password out of
 * its column, copies the profile row, loads the photo and reads the push switch.
 */
#include "app/model/core/AppStatus.h"

#include "app/model/core/Database.h"
#include "app/model/core/ProfileStore.h"
#include "app/model/core/UserPassword.h"
#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/graphics/Image.h"

std::shared_ptr<AppStatus> AppStatus::singtonAppStatus()
{
    // A function-local static is made once even when several threads ask at the same time.
    static const std::shared_ptr<AppStatus> instance = [] {
        // The constructor is private, so std::make_shared could not reach it.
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
    m_notificationEnabled = 1;
    m_numTtitle = 0;
    m_numCon = 0;
    m_numN = 0;
    // Stays true until checkUerInfo() replaces it with whether a profile row was found.
    m_isRegistered = true;
    m_doReg = false;
    m_m_buyaoxiejiafangfa = false;
    m_door_DUK = false;
    m_door_QA = false;
    m_qaDownloaded = false;
    m_babyImage.reset();
    // Drops only the weak reference; the editor screen itself lives on with its owner.
    m_editor.reset();
    m_cloudArray.clear();
    m_date = platform::calendar::now();
}

bool AppStatus::checkUerInfo()
{
    std::int32_t notification = 1;
    bool found = false;
    SqliteDatabase db = Database::open();
    if (db.isOpen()) {
        // A password still in the column moves into the credential store before it is read.
        if (UserPassword::moveColumnIntoStore(db)) {
            // The checkpoint runs with this connection closed, and the reads below need an open
            // one again.
            db.close();
            Database::checkpoint();
            db = Database::open();
        }
        if (const std::optional<StoredProfile> user = ProfileStore::read(db)) {
            m_UserSex = user->uSex;
            // A password still in the column wins; the credential store is asked only when the
            // column is empty.
            m_UPass = user->uPass.empty() ? UserPassword::stored() : user->uPass;
            platform::Log::addSecret(m_UPass);
            m_UNick = user->uNickName;
            m_UMail = user->uEmail;
            m_UName = user->uName;
            m_UAge = user->uAge;
            m_UMobile = user->uMobile;
            m_uId = user->uId;
            m_CNick = user->pNickname;
            m_CSex = user->pSex;
            m_CMobile = user->pMobile;
            m_BPhoto = user->bBabypic;
            m_BBirthDay = user->bBirthday;
            m_BSex = user->bSex;
            m_BAllergic = user->bAllergic;
            m_BNick = user->bNickname;
            m_BabyId = user->babyid;
            // Reached only with a profile row, so without one the earlier photo stays too.
            loadBabyImage();
            found = true;
        }
        SqliteStatement reg = db.prepare("SELECT Reg FROM RemoteNotification");
        // With several rows the last one counts, and with none the switch stays at 1.
        while (reg.step())
            notification = static_cast<std::int32_t>(reg.integer(0));
        // A read that broke off may already have set a value from an earlier row, so the default
        // is put back.
        if (Database::readFailed(reg, "the notification setting"))
            notification = 1;
    }
    m_notificationEnabled = notification;
    m_isRegistered = found;
    return m_isRegistered;
}

void AppStatus::setUPass(const std::string& value)
{
    platform::Log::addSecret(value);
    m_UPass = value;
}

void AppStatus::loadBabyImage()
{
    auto file = platform::Paths::documents() / "babyPic.jpg";
    std::error_code ec;
    // The error_code overload keeps a file system error from throwing; it then counts as a missing
    // file, and the earlier photo is dropped.
    m_babyImage = std::filesystem::exists(file, ec) ? platform::Image::load(file) : nullptr;
}
