/*
 * Builds the duplicate-number message, naming the recipient only when the name differs from the
 * number.
 */
#include "app/screens/kit/RecipientPickAlert.h"

std::string RecipientPickAlert::alreadyListedMessage(const RecipientList::Recipient& listed)
{
    if (listed.name == listed.number)
        return "号码" + listed.number + "已在收件人中，没有重复添加。";
    return "号码" + listed.number + "已在收件人中（" + listed.name + "），没有重复添加。";
}
