#include "shell/UIManager.h"

#include "engine/SceneObject.h"

void UIManager::ShowEndLevelPanel() {
    if (EndLevelPanel)
        EndLevelPanel->SetActive(true);
}
