#include "presentation/BackgroundController.h"

void BackgroundController::SetBackground(const PresentationSettings&) {}

void BackgroundController::SaveStateBeforeReload() {}
