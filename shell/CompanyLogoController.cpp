/*
 * Sets the logo's size once on waking, so later changes of the window's shape are not followed.
 */
#include "shell/CompanyLogoController.h"

#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/ui/RectTransform.h"

void CompanyLogoController::Awake() {
    if (engine::Screen::Height() < engine::Screen::Width())
        return;
    if (auto* rect = GetComponent<engine::RectTransform>())
        rect->SetSize(SizeInMobile);
}
