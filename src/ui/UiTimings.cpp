/*
 * Copies the defaults and overrides the periods that the deployment settings provide.
 */
#include "UiTimings.h"

#include "DeploymentSettings.h"

UiTimings UiTimings::from(const DeploymentSettings& settings) {
    using Key = DeploymentSettings::Key;
    UiTimings timings;
    timings.staffScreenTimeout = settings.period(Key::staffScreenTimeoutMs, timings.staffScreenTimeout);
    // The ratio is taken before pinLockout is overwritten. With the defaults it is 900000 / 30000
    // = 30, so a configured 10000 ms lock-out gives a longest of 300000 ms.
    const auto ratio = timings.pinLockoutLongest / timings.pinLockout;
    timings.pinLockout = settings.period(Key::settingsPinLockoutMs, timings.pinLockout);
    timings.pinLockoutLongest = timings.pinLockout * ratio;
    return timings;
}
