// The post-processor's class library: its runtime project and entry points.
#include "host.h"
#include "post/window/cls_qrtlayps.h"
#include "runtime/project.h"

RT_PROJECT("Qrtlayps", "Qarto32 - Postprocessing")

QRT_COM_SERVER("Qrtlayps.clsQrtlayps", layps::clsQrtlayps)
