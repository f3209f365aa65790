/*
 * Applies the app's bar pattern and tint to the shared address-book picker that the platform
 * services hold.
 */
#include "app/screens/account/PickerLook.h"

#include "platform/services/PeoplePicker.h"
#include "platform/services/Services.h"

void PickerLook::applyToPersonPicker()
{
    auto& picker = platform::Services::shared().peoplePicker();
    picker->setBarPattern(personPickerPattern);
    picker->setBarTint(tint);
}
