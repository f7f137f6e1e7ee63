// The autorouter front end's class library: its runtime project and entry
// points.
#include "host.h"
#include "router/frontend/cls_qrtlayrt.h"
#include "runtime/project.h"

RT_PROJECT("Qrtlayrt", "Qarto32 - Autorouter")

QRT_COM_SERVER("Qrtlayrt.clsQrtlayrt", layrt::clsQrtlayrt)
