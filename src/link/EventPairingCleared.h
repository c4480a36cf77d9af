#pragma once

#include "Event.h"

// The pairing was dropped (unpaired by staff, or refused by the token service); the screen asks
// for a new one.
class EventPairingCleared : public Event {};
