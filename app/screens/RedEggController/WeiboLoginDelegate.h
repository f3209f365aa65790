#pragma once

#include <string>

// The results of the Weibo login form.
class WeiboLoginDelegate {
public:
    virtual ~WeiboLoginDelegate() = default;
    virtual void weiboLoginAuthenticated(const std::string& /*userName*/) { }
    virtual void weiboLoginCancelled() { }
    // The person refused the app at the authorize page.
    virtual void weiboLoginDenied() { }
    // Anything else that ended the login: no answer, a refused consumer.
    virtual void weiboLoginFailed(const std::string& /*message*/) { }
};
