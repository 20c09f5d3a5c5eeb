#include "presentation/BottomController.h"

void BottomController::RegenerateBottom(int, int) {}

void BottomController::UpdateCurrentPicture() {}
