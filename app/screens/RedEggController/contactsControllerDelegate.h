#pragma once

#include <string>
#include <vector>

// The recipient picker's results, relayed by contactsNavigationController.
class contactsControllerDelegate {
public:
    virtual ~contactsControllerDelegate() = default;
    // Closed without sending.
    virtual void contactsSelectFinished() { }
    // Send to these numbers, in list order.
    virtual void contactsSelectFinishedAndSend(const std::vector<std::string>&) { }
};
