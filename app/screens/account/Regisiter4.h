#pragma once

#include "app/screens/account/RegisiterPage.h"

#include <array>

namespace ui {
class ActivityIndicator;
}

// The last page of the registration wizard: the check-up reminder profile (hospital, doctor,
// the initial check-up and seven re-check dates) and the save. The save registers the user
// (no user stored) or sends the changed profile, then stores and uploads the reminder
// profile. It runs once per tap: taps and back do nothing while it is under way. Success
// returns to the home screen; a failure keeps the page with everything entered for a retry.
class Regisiter4 : public RegisiterPage {
public:
    static constexpr int hospitalTag = 500;
    static constexpr int doctorTag = 501;
    static constexpr int firstDateLabelTag = 1;
    static constexpr int dateCount = 8;
    static constexpr int dateButtonOffset = 100;
    static constexpr double saveDelay = 0.5;
    static constexpr double returnDelay = 0.5;

    static std::shared_ptr<Regisiter4> create();

    // Opens the date sheet of the entry under the button (tags 101 to 108); no day before today.
    void Datelick(int buttonTag);
    void isDone() override;
    void GoNext();
    void GoNext2();
    bool isSaving() const { return m_saving; }
    int index() const { return m_index; }
    const std::shared_ptr<ui::ActivityIndicator>& aiv() const { return m_aiv; }

    // The message of the result alert for an account server code.
    static std::string resultMessage(int code);
    // The reminder profile as the upload takes it: the page's ten entries, then the user's
    // e-mail, the device, and the parent's and partner's details and the due date from the
    // answers, so that the data server keeps what it knows of both parents.
    std::vector<std::string> profileList() const;

protected:
    Regisiter4();
    void buildPage() override;

private:
    void setBackEnabled(bool enabled);
    // Asks the account server; true when it took the answers.
    bool save();

    bool m_saving = false;
    int m_index = 0;
    std::shared_ptr<ui::ActivityIndicator> m_aiv;
};
