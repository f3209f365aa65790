#pragma once

// Signs the Weibo engine out; the composer asks the share screen for it.
class LogOutDelegate {
public:
    virtual ~LogOutDelegate() = default;
    virtual void logoutWeibo() = 0;
};
