// The autorouter front end's class library: its runtime project and entry
// points.
#include "platform/host.h"
#include "platform/runtime/forms/project.h"
#include "router/frontend/cls_qrtlayrt.h"

RT_PROJECT("Qrtlayrt", "Qarto32 - Autorouter")

QRT_COM_SERVER("Qrtlayrt.clsQrtlayrt", layrt::clsQrtlayrt)
