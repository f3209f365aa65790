#pragma once

#include "app/screens/account/FirstLoginDownload.h"
#include "app/screens/account/WelcomePanel.h"
#include "app/model/core/Database.h"
#include "app/model/server/QuovisDelegate.h"

#include <memory>

class AnswerDocument;

namespace ui {
class ActivityIndicator;
}

// The login panel of the welcome screen: e-mail (tag 999) and password (tag 1000), the use
// button and the confirm button. A first login on the device fetches the user's records once
// the success alert is dismissed and closes the welcome screen when that download ends.
class LoginView : public WelcomePanel, public QuovisDelegate {
public:
    static constexpr int emailTag = 999;
    static constexpr int passwordTag = 1000;

    static std::shared_ptr<LoginView> create(std::weak_ptr<WelcomeOwner> owner);

    void buttonPressed(int tag) override;
    bool LogincheckForm();
    void FastLogin();
    void showLoginAlert(int code);
    // The alert of a login the server accepted but this device could not store.
    static std::string storeFailedMessage(DatabaseProblem problem);
    void loadingStart();

    void clickedButtonAtIndex(ui::Alert& alert, int index) override;
    void DownloadActivitiesFinish(bool finished) override;

    bool needDownload() const { return m_download.needed(); }
    const std::shared_ptr<ui::ActivityIndicator>& indi() const { return m_download.indicator(); }
    const std::shared_ptr<AnswerDocument>& xml() const { return m_xml; }
    std::string className() const override { return "LoginView"; }

private:
    explicit LoginView(std::weak_ptr<WelcomeOwner> owner);
    void showMessage(const std::string& message, int tag = 0);
    std::shared_ptr<QuovisDelegate> asDownloadDelegate();
    void showWaiting(bool waiting);

    std::shared_ptr<AnswerDocument> m_xml;
    // Holds the panel from the success alert until the download reports: the use button may
    // take the welcome screen, and with it this panel, away first.
    FirstLoginDownload m_download;
};
