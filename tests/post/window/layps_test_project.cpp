// The post-processor's runtime project, as its library defines it.
#include "runtime/project.h"

RT_PROJECT("Qrtlayps", "Qarto32 - Postprocessing")
