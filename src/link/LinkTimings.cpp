/*
 * Returns the registry's LinkTimings, registering one with the default values on first use.
 */
#include "LinkTimings.h"

#include "Registry.h"

LinkTimings& LinkTimings::current() {
    if (!di.isRegistered<LinkTimings>())
        di.registerSingleton<LinkTimings>(std::make_shared<LinkTimings>());
    return di.get<LinkTimings>();
}
