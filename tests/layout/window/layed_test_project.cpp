// The layout editor's runtime project, as its library defines it.
#include "platform/runtime/forms/project.h"

RT_PROJECT("Qrtlayed", "Qarto32 - Layout Design")
