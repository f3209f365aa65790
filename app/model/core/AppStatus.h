#pragma once

#include "app/model/core/DateFields.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Image;
}

// The one in-memory mirror of the stored profile (parent, partner, baby, push token), plus
// the registration level, the baby photo, the day the activity log shows and the record
// editor that is open. It reads the database only in checkUerInfo and never writes it; every
// other field holds what callers put into it. Used on the main thread.
class AppStatus {
public:
    // The single instance, made with init() on first use; safe to ask from several threads.
    static std::shared_ptr<AppStatus> singtonAppStatus();

    // The starting values: empty texts, level 0, notificationEnabled 1, isRegistered YES,
    // the other flags NO, m_date the local time now. Does not read the database.
    void init();

    // Reloads the profile from the User table (and the push switch) and returns isRegistered.
    // With no profile row (or an unreadable database) the profile fields keep their values.
    bool checkUerInfo();

    DateFields getCurrentDate() const { return m_date; }
    void setCurrentDate(const DateFields& date) { m_date = date; }
    const std::string& uId() const { return m_uId; }
    void setUId(const std::string& value) { m_uId = value; }
    const std::string& UName() const { return m_UName; }
    void setUName(const std::string& value) { m_UName = value; }
    const std::string& UNick() const { return m_UNick; }
    void setUNick(const std::string& value) { m_UNick = value; }
    const std::string& UMail() const { return m_UMail; }
    void setUMail(const std::string& value) { m_UMail = value; }
    const std::string& UPass() const { return m_UPass; }
    // The password is registered as a log secret as soon as it is known.
    void setUPass(const std::string& value);
    const std::string& UToken() const { return m_UToken; }
    void setUToken(const std::string& value) { m_UToken = value; }
    const std::string& UserSex() const { return m_UserSex; }
    void setUserSex(const std::string& value) { m_UserSex = value; }
    const std::string& UAge() const { return m_UAge; }
    void setUAge(const std::string& value) { m_UAge = value; }
    const std::string& UMobile() const { return m_UMobile; }
    void setUMobile(const std::string& value) { m_UMobile = value; }
    const std::string& CNick() const { return m_CNick; }
    void setCNick(const std::string& value) { m_CNick = value; }
    const std::string& CSex() const { return m_CSex; }
    void setCSex(const std::string& value) { m_CSex = value; }
    const std::string& CMobile() const { return m_CMobile; }
    void setCMobile(const std::string& value) { m_CMobile = value; }
    const std::string& CType() const { return m_CType; }
    void setCType(const std::string& value) { m_CType = value; }
    const std::string& BabyId() const { return m_BabyId; }
    void setBabyId(const std::string& value) { m_BabyId = value; }
    const std::string& BNick() const { return m_BNick; }
    void setBNick(const std::string& value) { m_BNick = value; }
    const std::string& BSex() const { return m_BSex; }
    void setBSex(const std::string& value) { m_BSex = value; }
    const std::string& BAllergic() const { return m_BAllergic; }
    void setBAllergic(const std::string& value) { m_BAllergic = value; }
    const std::string& BBirthDay() const { return m_BBirthDay; }
    void setBBirthDay(const std::string& value) { m_BBirthDay = value; }
    const std::string& BPhoto() const { return m_BPhoto; }
    void setBPhoto(const std::string& value) { m_BPhoto = value; }

    std::int32_t int_BodyStatus() const { return m_int_BodyStatus; }
    void setInt_BodyStatus(std::int32_t value) { m_int_BodyStatus = value; }
    std::int32_t notificationEnabled() const { return m_notificationEnabled; }
    void setNotificationEnabled(std::int32_t value) { m_notificationEnabled = value; }
    std::int32_t numTtitle() const { return m_numTtitle; }
    void setNumTtitle(std::int32_t value) { m_numTtitle = value; }
    std::int32_t numCon() const { return m_numCon; }
    void setNumCon(std::int32_t value) { m_numCon = value; }
    std::int32_t numN() const { return m_numN; }
    void setNumN(std::int32_t value) { m_numN = value; }

    bool isRegistered() const { return m_isRegistered; }
    void setIsRegistered(bool value) { m_isRegistered = value; }
    bool doReg() const { return m_doReg; }
    void setDoReg(bool value) { m_doReg = value; }
    bool m_buyaoxiejiafangfa() const { return m_m_buyaoxiejiafangfa; }
    void setM_buyaoxiejiafangfa(bool value) { m_m_buyaoxiejiafangfa = value; }
    bool door_DUK() const { return m_door_DUK; }
    void setDoor_DUK(bool value) { m_door_DUK = value; }
    bool door_QA() const { return m_door_QA; }
    void setDoor_QA(bool value) { m_door_QA = value; }
    bool qaDownloaded() const { return m_qaDownloaded; }
    void setQaDownloaded(bool value) { m_qaDownloaded = value; }

    // The baby photo from Documents/babyPic.jpg; none when the file is missing.
    const std::shared_ptr<platform::Image>& m_image() const { return m_babyImage; }
    void setM_image(std::shared_ptr<platform::Image> image) { m_babyImage = std::move(image); }

    // The record editor screen open inside the activity log, or none. Held weakly: the
    // screen's owner decides how long it lives. Any screen type converts to shared_ptr<void>.
    std::shared_ptr<void> m_vvvv() const { return m_editor.lock(); }
    void setM_vvvv(const std::shared_ptr<void>& editor) { m_editor = editor; }

    const std::vector<std::string>& cloudArray() const { return m_cloudArray; }
    void setCloudArray(std::vector<std::string> value) { m_cloudArray = std::move(value); }

private:
    AppStatus() = default;
    void loadBabyImage();

    std::string m_uId;
    std::string m_UName;
    std::string m_UNick;
    std::string m_UMail;
    std::string m_UPass;
    std::string m_UToken;
    std::string m_UserSex;
    std::string m_UAge;
    std::string m_UMobile;
    std::string m_CNick;
    std::string m_CSex;
    std::string m_CMobile;
    std::string m_CType;
    std::string m_BabyId;
    std::string m_BNick;
    std::string m_BSex;
    std::string m_BAllergic;
    std::string m_BBirthDay;
    std::string m_BPhoto;

    std::int32_t m_int_BodyStatus = 0;
    std::int32_t m_notificationEnabled = 0;
    std::int32_t m_numTtitle = 0;
    std::int32_t m_numCon = 0;
    std::int32_t m_numN = 0;
    bool m_isRegistered = false;
    bool m_doReg = false;
    bool m_m_buyaoxiejiafangfa = false;
    bool m_door_DUK = false;
    bool m_door_QA = false;
    bool m_qaDownloaded = false;
    DateFields m_date;
    std::shared_ptr<platform::Image> m_babyImage;
    std::weak_ptr<void> m_editor;
    std::vector<std::string> m_cloudArray;
};
