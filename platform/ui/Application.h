#pragma once

#include <string>

namespace ui {

class Window;

// The app's delegate, called by the host (window or headless) on the main thread.
class Application {
public:
    virtual ~Application() = default;

    // The window exists and is key; the app sets its root view controller. False ends the run.
    virtual bool didFinishLaunching(Window& window) = 0;
    // The app came to the foreground (after launch, and after every return).
    virtual void didBecomeActive() {}
    virtual void willResignActive() {}
    virtual void willTerminate() {}
    // Push messages: the device token as lower-case hex text, or why registration failed.
    virtual void didRegisterForRemoteNotifications(const std::string& /*tokenText*/) {}
    virtual void didFailToRegisterForRemoteNotifications(const std::string& /*error*/) {}
    // A push message's payload as JSON text ({"aps":{"alert":"...","sound":"..."}}).
    virtual void didReceiveRemoteNotification(const std::string& /*payloadJSON*/) {}
    // The device was shaken (hosts send it; the accelerometer service may also simulate it).
    virtual void didShake() {}
};

}
