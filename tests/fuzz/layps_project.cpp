// The post-processor's runtime project in the run targets, as its library
// defines it.
#include "platform/runtime/forms/project.h"

RT_PROJECT("Qrtlayps", "Qarto32 - Postprocessing")
