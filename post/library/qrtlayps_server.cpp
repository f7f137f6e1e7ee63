// The post-processor's class library: its runtime project and entry points.
#include "platform/host.h"
#include "platform/runtime/forms/project.h"
#include "post/window/cls_qrtlayps.h"

RT_PROJECT("Qrtlayps", "Qarto32 - Postprocessing")

QRT_COM_SERVER("Qrtlayps.clsQrtlayps", layps::clsQrtlayps)
