#include "post/editor/edit_feedback.h"

namespace layps {

// The item editor's states, tools and markers complete these.
void TrackRubberBand(int32_t) {}
void ToggleReferencePoint(int32_t) {}
void ClearPointMarkers(int32_t) {}
void HideToolPointMarkers() {}

}  // namespace layps
