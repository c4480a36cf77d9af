/*
 * Returns a fresh copy: the registered factory's texts or the built-in defaults.
 */
#include "RequestTexts.h"

#include "Registry.h"

RequestTexts RequestTexts::current() {
    return di.isRegistered<RequestTexts>() ? *di.create<RequestTexts>() : RequestTexts();
}
