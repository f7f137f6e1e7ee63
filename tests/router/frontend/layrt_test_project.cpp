// The autorouter front end's runtime project, as its library defines it.
#include "platform/runtime/forms/project.h"

RT_PROJECT("Qrtlayrt", "Qarto32 - Autorouter")
