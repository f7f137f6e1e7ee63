// The layout editor's runtime project, as its library defines it.
#include "runtime/project.h"

RT_PROJECT("Qrtlayed", "Qarto32 - Layout Design")
