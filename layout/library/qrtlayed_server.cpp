// The layout editor's class library: its runtime project and its entry
// points.
#include "layout/window/cls_qrtlayed.h"
#include "platform/host.h"
#include "platform/runtime/forms/project.h"

RT_PROJECT("Qrtlayed", "Qarto32 - Layout Design")

QRT_COM_SERVER("Qrtlayed.clsQrtlayed", layed::clsQrtlayed)
