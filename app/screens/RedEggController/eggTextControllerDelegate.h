#pragma once

#include <string>

// The text editor's results, relayed by textNavigationController.
class eggTextControllerDelegate {
public:
    virtual ~eggTextControllerDelegate() = default;
    // Back: the stored text, the edit dropped.
    virtual void eggTextControllerFeedBack(const std::string&) { }
    // Done: the edited text, now stored.
    virtual void eggTextControllerFeedBackAndGotoNext(const std::string&) { }
};
