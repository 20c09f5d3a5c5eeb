/*
 * Picks one fragment and points the player to its home. Show asks Choose for the fragment,
 * restarts its FragmentLift, passes the home cells to HintGlow and reports the use. It returns
 * false, with nothing shown or reported, in creation mode, on a complete level or when Choose
 * finds none.
 */
#include "playground/FragmentHint.h"

#include "core/FragmentController.h"
#include "core/PuzzleTile.h"
#include "engine/SceneObject.h"
#include "levels/ProgressKeeper.h"
#include "playground/FragmentLift.h"
#include "playground/HintGlow.h"
#include "playground/LevelCompletion.h"
#include "playground/PlaygroundController.h"
#include "services/AnalyticsManager.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kHintEvent = "hint_used";

void ReportHint() {
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    const ProgressKeeper* progress = ProgressKeeper::Instance();
    if (!analytics || !progress)
        return;
    // Names and values are parallel lists: the level number, as text, stands at the same index as
    // its name.
    const std::vector<std::string> names{"level"};
    const std::vector<std::string> values{std::to_string(progress->CurrentLevel())};
    analytics->ReportCustomEvent(kHintEvent, &names, &values);
}

} // namespace

FragmentController* FragmentHint::Choose() const {
    // A held or selected fragment is taken without asking whether it is home already.
    if (FragmentController* held = m_Playground.ActiveFragment())
        return held;
    if (FragmentController* selected = m_Playground.TapSelectedFragment())
        return selected;
    for (FragmentController* fragment : m_Playground.Fragments())
        if (!m_Playground.IsOnBoard(fragment) || !LevelCompletion::TilesAreHome(*fragment))
            return fragment;
    return nullptr;
}

bool FragmentHint::Show() const {
    if (m_Playground.CreationMode || m_Playground.LevelIsComplete())
        return false;
    FragmentController* fragment = Choose();
    if (!fragment)
        return false;
    // The component is kept and reused, so a repeated hint restarts the running lift with its
    // remembered rest height.
    FragmentLift* lift = fragment->GetComponent<FragmentLift>();
    if (!lift)
        lift = fragment->GetSceneObject().AddComponent<FragmentLift>();
    lift->Restart();
    std::vector<int> home;
    for (const PuzzleTile* tile : fragment->GetAllTiles())
        home.push_back(tile->FinalBoardHash());
    // The glow is optional: without it the lift still runs and the hint counts as shown.
    if (HintGlow* glow = HintGlow::ActiveInstance())
        glow->GlowCells(home);
    ReportHint();
    return true;
}
