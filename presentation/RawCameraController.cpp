#include "presentation/RawCameraController.h"

void RawCameraController::RenderAllFragments() {}
