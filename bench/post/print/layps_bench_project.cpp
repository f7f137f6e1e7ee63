// The post-processor's runtime project, as its library defines it.
#include "platform/runtime/forms/project.h"

RT_PROJECT("Qrtlayps", "Qarto32 - Postprocessing")
