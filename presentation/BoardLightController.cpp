#include "presentation/BoardLightController.h"

void BoardLightController::RegenerateLights() {}

bool BoardLightController::UpdateShadowForFragments(const std::vector<FragmentController*>&) {
    return false;
}
