/*
 * Fills the wizard's draft from the stored profile, checks it page by page and turns it into what
 * the two servers take. The checks are table rows that name a field, and text() resolves that name
 * to the draft's string, so firstProblem() and numberProblem() share the same tables.
 * registrationMap() hands the answers over by key, whereas checkupProfile() hands them over by
 * position. The draft holds plain values and nothing here writes to storage: saving is up to
 * whoever takes the map or the list.
 */
#include "app/model/account/RegistrationDraft.h"

#include "app/model/core/AppStatus.h"
#include "app/model/core/ProfileStore.h"

#include "platform/graphics/Image.h"

namespace {

using Rule = AccountRules::Rule;
using Field = RegistrationDraft::Field;
using Problem = RegistrationDraft::Problem;

}

RegistrationDraft RegistrationDraft::fromStored()
{
    auto status = AppStatus::singtonAppStatus();
    status->checkUerInfo();
    RegistrationDraft d;
    // Anything but "F", an empty value included, becomes "M", so the parent's sex is always set
    // and needs no row in the parent's checks.
    d.parent.sex = status->UserSex() == "F" ? "F" : "M";
    d.parent.userName = status->UName();
    d.parent.nickname = status->UNick();
    d.parent.age = status->UAge();
    d.parent.mobile = status->UMobile();
    d.parent.email = status->UMail();
    d.parent.password = status->UPass();
    // Both entries start equal, so the comparison in firstProblem() passes until one of them is
    // edited.
    d.parent.passwordAgain = status->UPass();
    d.baby.name = status->BNick();
    d.baby.birthday = status->BBirthDay();
    d.baby.sex = status->BSex();
    d.partner.name = status->CNick();
    d.partner.sex = status->CSex();
    d.partner.mobile = status->CMobile();
    // Editing a stored profile keeps the partner's choice instead of turning it back on.
    const auto stored = ProfileStore::read();
    // Without a stored row the text is empty, which smsRemindersOf() reads as on; only "Y" turns
    // the reminders off.
    d.partner.smsReminders = smsRemindersOf(stored ? stored->pIsiphoneuser : std::string());
    const std::vector<std::string> checkup = Quovis::BodyCheckArray();
    // The stored list may be shorter than ten entries; what is missing reads as empty. With five
    // entries, dates[0] to dates[2] are filled from entries 2 to 4 and the other five dates stay
    // empty.
    auto entry = [&](std::size_t i) { return i < checkup.size() ? checkup[i] : std::string(); };
    d.checkup.hospital = entry(0);
    d.checkup.doctor = entry(1);
    for (std::size_t k = 0; k < d.checkup.dates.size(); ++k)
        d.checkup.dates[k] = entry(2 + k);
    return d;
}

// The reference points into this draft: it follows later edits and must not outlive the draft.
const std::string& RegistrationDraft::text(Field field) const
{
    switch (field) {
    case Field::UserName:
        return parent.userName;
    case Field::Nickname:
        return parent.nickname;
    case Field::Age:
        return parent.age;
    case Field::Mobile:
        return parent.mobile;
    case Field::Email:
        return parent.email;
    case Field::Password:
        return parent.password;
    case Field::PasswordAgain:
        return parent.passwordAgain;
    case Field::BabyName:
        return baby.name;
    case Field::BabyBirthday:
        return baby.birthday;
    case Field::BabySex:
        return baby.sex;
    case Field::PartnerName:
        return partner.name;
    case Field::PartnerSex:
        return partner.sex;
    case Field::PartnerMobile:
        return partner.mobile;
    }
    // Reached only by a value outside the enumerators; static, because a reference is returned.
    static const std::string none;
    return none;
}

const std::vector<RegistrationDraft::Check>& RegistrationDraft::checks(Page page)
{
    // The number checks come first, so that a wrong character is named before a gap; the
    // form checks of a filled page follow the completeness checks.
    static const std::vector<Check> parentChecks {
        { Field::Mobile, Rule::Digits, Problem::MobileNumber },
        { Field::Age, Rule::Digits, Problem::Age },
        { Field::UserName, Rule::Required, Problem::Incomplete },
        { Field::Nickname, Rule::Required, Problem::Incomplete },
        { Field::Age, Rule::Required, Problem::Incomplete },
        { Field::Mobile, Rule::Required, Problem::Incomplete },
        { Field::Email, Rule::Required, Problem::Incomplete },
        { Field::Password, Rule::Required, Problem::Incomplete },
        { Field::PasswordAgain, Rule::Required, Problem::Incomplete },
        { Field::Age, Rule::Age, Problem::Age },
        { Field::Email, Rule::Email, Problem::Email },
        // The login refuses a password with a space: the account must not be given one.
        { Field::Password, Rule::NoSpaces, Problem::PasswordSpaces },
    };
    static const std::vector<Check> babyChecks {
        { Field::BabyName, Rule::Required, Problem::Incomplete },
        { Field::BabyBirthday, Rule::Required, Problem::Incomplete },
        { Field::BabySex, Rule::Required, Problem::Incomplete },
    };
    static const std::vector<Check> partnerChecks {
        { Field::PartnerMobile, Rule::Digits, Problem::MobileNumber },
        { Field::PartnerName, Rule::Required, Problem::Incomplete },
        { Field::PartnerSex, Rule::Required, Problem::Incomplete },
        { Field::PartnerMobile, Rule::Required, Problem::Incomplete },
    };
    // The check-up page has no rules, so firstProblem() always lets it go on.
    static const std::vector<Check> none;
    switch (page) {
    case Page::Parent:
        return parentChecks;
    case Page::Baby:
        return babyChecks;
    case Page::Partner:
        return partnerChecks;
    case Page::Checkup:
        break;
    }
    return none;
}

std::optional<Problem> RegistrationDraft::firstProblem(Page page) const
{
    // Table order decides which problem is named: an age that fails Digits gives Problem::Age even
    // when the user name also fails Required.
    for (const Check& check : checks(page))
        if (!AccountRules::passes(check.rule, text(check.field)))
            return check.problem;
    // A Check looks at one field only, so comparing two needs its own step. It comes last, once
    // both entries have passed Required.
    if (page == Page::Parent && parent.password != parent.passwordAgain)
        return Problem::PasswordsDiffer;
    return std::nullopt;
}

// Only Mobile, Age and PartnerMobile have a Digits row, so every other field gives none. Age's
// Required and Age rows are skipped here and wait for firstProblem().
std::optional<Problem> RegistrationDraft::numberProblem(Field field) const
{
    // Only the field's own: a Return in one field never complains about another.
    for (Page page : { Page::Parent, Page::Partner })
        for (const Check& check : checks(page))
            if (check.field == field && check.rule == Rule::Digits && !AccountRules::passes(check.rule, text(field)))
                return check.problem;
    return std::nullopt;
}

// Every key is present whatever was filled in; RegistrationJournal::begin() and
// RegistrationSave::run() rely on that when they read "email" and "bbbabypic" with at().
Quovis::RegistrationMap RegistrationDraft::registrationMap() const
{
    auto square = baby.photo ? Quovis::scaleImage(baby.photo) : nullptr;
    return {
        { "sex", parent.sex },
        { "username", parent.userName },
        { "nickname", parent.nickname },
        { "age", parent.age },
        { "mobile", parent.mobile },
        { "email", AccountRules::trimmedEmail(parent.email) },
        { "password", parent.password },
        { "recode", parent.passwordAgain },
        { "bbnickname", baby.name },
        { "bbbirthday", baby.birthday },
        { "bbsex", baby.sex },
        { "bbbabypic", square ? HttpParameter(square) : HttpParameter("") },
        { "parentnickname", partner.name },
        { "parentsex", partner.sex },
        { "parentmobile", partner.mobile },
        { "isiphoneuser", isiphoneuserText(partner.smsReminders) },
    };
}

// The order is the contract, as entries carry no names: hospital 0, doctor 1, dates 2 to 9, e-mail
// 10, device 11, sex 12, token 13, nickname 14, mobile 15, the partner's sex 16, name 17 and
// mobile 18, birthday 19. Empty values are kept, since dropping one would shift all that follow.
std::vector<std::string> RegistrationDraft::checkupProfile(const std::string& email, const std::string& device, const std::string& token) const
{
    std::vector<std::string> list { checkup.hospital, checkup.doctor };
    list.insert(list.end(), checkup.dates.begin(), checkup.dates.end());
    for (const std::string& value : { email, device, parent.sex, token, parent.nickname, parent.mobile, partner.sex, partner.name,
             partner.mobile, baby.birthday })
        list.push_back(value);
    return list;
}
