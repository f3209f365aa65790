#pragma once

#include "app/screens/account/RegisiterPage.h"
#include "app/model/account/RegistrationSave.h"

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
    static constexpr int dateCount = RegistrationDraft::Checkup::dateCount;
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

    // The message of the result alert for the save's result.
    static std::string resultMessage(const RegistrationSave::Result& result);

protected:
    Regisiter4();
    void buildPage() override;
    void collect() override;

private:
    void setBackEnabled(bool enabled);
    // Saves the draft and shows the result; true when the servers took it.
    bool save();

    bool m_saving = false;
    int m_index = 0;
    std::shared_ptr<ui::TextField> m_hospital;
    std::shared_ptr<ui::TextField> m_doctor;
    std::vector<std::shared_ptr<ui::Label>> m_dates;
    std::shared_ptr<ui::ActivityIndicator> m_aiv;
};
