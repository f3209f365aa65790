#pragma once

#include "app/model/account/AccountRules.h"
#include "app/model/server/Quovis.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
}

// The answers of the registration wizard, typed: the parent who uses the app, the baby, the
// partner and the check-up profile. One draft is shared by the four pages: each page shows its
// part when it opens and writes what its controls hold back before it checks itself or goes
// away, so going back and forth keeps every entry. A draft starts from what is stored (the
// profile and the check-up profile), so editing the profile later begins with the stored values.
//
// Each page's checks are a table of rules on the draft's fields, run in table order; the first
// that fails names its problem, which the page turns into its alert.
class RegistrationDraft {
public:
    struct Parent {
        std::string sex = "M"; // "M" father, "F" mother
        std::string userName, nickname, age, mobile, email, password, passwordAgain;
    };
    struct Baby {
        std::string name;
        std::string birthday; // "yyyy-MM-dd"
        std::string sex;      // "男" or "女"
        std::shared_ptr<platform::Image> photo; // as picked from the library; none when none was
    };
    struct Partner {
        std::string name, sex, mobile;
        // Whether the check-up reminders also go to the partner by SMS (sent as isiphoneuser "N").
        bool smsReminders = true;
    };
    struct Checkup {
        static constexpr int dateCount = 8;
        std::string hospital, doctor;
        std::array<std::string, dateCount> dates; // the initial check-up, then the seven re-checks
    };

    enum class Page { Parent, Baby, Partner, Checkup };
    enum class Field {
        UserName, Nickname, Age, Mobile, Email, Password, PasswordAgain,
        BabyName, BabyBirthday, BabySex,
        PartnerName, PartnerSex, PartnerMobile,
    };
    enum class Problem {
        MobileNumber,
        Age,
        Incomplete,
        Email,
        PasswordSpaces,
        PasswordsDiffer,
    };
    struct Check {
        Field field;
        AccountRules::Rule rule;
        Problem problem;
    };

    Parent parent;
    Baby baby;
    Partner partner;
    Checkup checkup;

    // The stored profile and check-up profile (empty fields when none is stored).
    static RegistrationDraft fromStored();

    const std::string& text(Field field) const;

    // A page's checks in the order they run.
    static const std::vector<Check>& checks(Page page);
    // The problem of the first failing check of the page, none when it may go on. On the
    // parent's page the two passwords are compared after the table.
    std::optional<Problem> firstProblem(Page page) const;
    // The first failing number check of one field (what a Return in it runs), none when it passes.
    std::optional<Problem> numberProblem(Field field) const;

    // isiphoneuser as the servers keep it: "N" when the partner gets the reminders, else "Y".
    static std::string isiphoneuserText(bool smsReminders) { return smsReminders ? "N" : "Y"; }
    static bool smsRemindersOf(const std::string& isiphoneuser) { return isiphoneuser != "Y"; }

    // The answers as the account service sends them, the e-mail trimmed and the photo as its
    // 150 x 150 square (empty text without one).
    Quovis::RegistrationMap registrationMap() const;
    // The check-up profile as its upload takes it: the ten entries, the user's e-mail, the
    // device, then the parents' details and the due date, so that the data server keeps what
    // it knows of both parents.
    std::vector<std::string> checkupProfile(const std::string& email, const std::string& device, const std::string& token) const;
};
