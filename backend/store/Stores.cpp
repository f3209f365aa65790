#include "backend/store/Stores.h"

namespace velnor::backend {

Stores::Stores(const std::filesystem::path& dataDir)
    : database(dataDir / "backend.sqlite")
    , accounts(database)
    , activities(database)
    , checkupProfiles(database, "checkup_profile", checkupProfileFields())
    , wishLists(database, "wish_list", wishListFields())
    , reminders(database)
    , outbox(database)
    , weibo(database)
{
}

const std::vector<std::string>& Stores::checkupProfileFields()
{
    static const std::vector<std::string> fields {"Hospital", "Doctor", "InitialCheckup", "RCheckup_1st",
        "RCheckup_2nd", "RCheckup_3rd", "RCheckup_4th", "RCheckup_5th", "RCheckup_6th", "RCheckup_7th", "HUDID",
        "HSex", "HToken", "HName", "HNumber", "PSex", "PName", "PNumber", "ExpectBDay"};
    return fields;
}

const std::vector<std::string>& Stores::wishListFields()
{
    static const std::vector<std::string> fields {"Nickname", "ItemsIndex", "ItemsName", "ItemsQty",
        "ItemsSelection", "ItemsDescription", "MsgText", "PhoneNumbers"};
    return fields;
}

}
