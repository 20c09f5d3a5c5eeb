#include "services/RateUsController.h"

#include "engine/Component.h"

void RateUsController::ShowRateUsDialog() {}
