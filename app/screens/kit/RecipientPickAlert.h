#pragma once

#include "app/model/tools/RecipientList.h"

#include <string>

// What a person is told when a contact picked for a message brings a number that is listed
// already: the number and the recipient it is listed under.
class RecipientPickAlert {
public:
    static std::string alreadyListedMessage(const RecipientList::Recipient& listed);
};
