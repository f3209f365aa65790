#pragma once

#include <string>
#include <vector>

// The recipient picker's results as the red egg screen receives them.
class contactsNavigationControllerDelegate {
public:
    virtual ~contactsNavigationControllerDelegate() = default;
    virtual void contactsNavigationComeBack() { }
    virtual void contactsNavigationControllerFinished(const std::vector<std::string>&) { }
};
