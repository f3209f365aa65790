#pragma once

// The owner of the navigation shell (the app delegate), told when the stack is back at its
// root and when a tab of the strip was chosen. Every callback is optional.
class QuovisNAVDelegate {
public:
    virtual ~QuovisNAVDelegate() = default;

    virtual void QuovisNAVTopController() { }
    virtual void QuovisNAVdidSelectItem(int /*tabIndex*/) { }
    // Declared for the screens' sake; the shell never sends them.
    virtual void QuovisNAVLeftBtnDown(int /*tag*/) { }
    virtual void QuovisNAVRightBtnDown(int /*tag*/) { }
};
