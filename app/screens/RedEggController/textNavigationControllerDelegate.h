#pragma once

#include <string>

// The text editor's results as the red egg screen receives them.
class textNavigationControllerDelegate {
public:
    virtual ~textNavigationControllerDelegate() = default;
    virtual void textNavigationControllerFinished(const std::string&) { }
    virtual void textNavigationControllerFinishedAndGotoNext(const std::string&) { }
};
