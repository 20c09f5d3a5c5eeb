/*
 * Builds the sentences for pick-ups, put-downs and focus, and hands them to the screen reader.
 * Each announcing method speaks what its text method returns, and the numbers are read from the
 * board at each call, so a put-down must be applied to the board before it is announced.
 */
#include "playground/PlayAnnouncer.h"

#include "core/Board.h"
#include "core/FragmentController.h"
#include "core/TilesHomeCount.h"
#include "engine/Translations.h"
#include "engine/platform/ScreenReader.h"

#include <algorithm>

void PlayAnnouncer::PickedUp(const FragmentController& fragment) const {
    engine::ScreenReader::Announce(PickedUpText(fragment));
}

void PlayAnnouncer::PutDown(const FragmentController& fragment, PutDownRules::Outcome outcome) const {
    engine::ScreenReader::Announce(PutDownText(fragment, outcome));
}

void PlayAnnouncer::Focused(const FragmentController& fragment) const {
    engine::ScreenReader::Announce(FocusedText(fragment));
}

std::string PlayAnnouncer::PickedUpText(const FragmentController& fragment) const {
    return engine::TrFill("Fragment {1} of {2} picked up", {Number(fragment), Count()});
}

std::string PlayAnnouncer::PutDownText(const FragmentController& fragment,
                                       PutDownRules::Outcome outcome) const {
    // Checked before the outcome, so the winning put-down gets this text only if the level already
    // counts as complete when the text is made.
    if (m_Board.LevelIsComplete())
        return engine::TrFill("Fragment {1} of {2} on the board; the picture is whole!",
                              {Number(fragment), Count()});
    const TilesHomeCount home = TilesHomeCount::Of(m_Board);
    const std::string number = Number(fragment), count = Count();
    const std::string tilesHome = std::to_string(home.Home), tiles = std::to_string(home.All);
    switch (outcome) {
    case PutDownRules::Outcome::OnBoard:
        return engine::TrFill("Fragment {1} of {2} on the board; {3} of {4} tiles home",
                              {number, count, tilesHome, tiles});
    case PutDownRules::Outcome::OutsideBoard:
        return engine::TrFill("Fragment {1} of {2} beside the board; {3} of {4} tiles home",
                              {number, count, tilesHome, tiles});
    case PutDownRules::Outcome::SendBack:
        // Leaves the switch for the return below it, which also gives the function a result for a
        // value outside the cases.
        break;
    }
    return engine::TrFill("Fragment {1} of {2} sent back; {3} of {4} tiles home",
                          {number, count, tilesHome, tiles});
}

std::string PlayAnnouncer::FocusedText(const FragmentController& fragment) const {
    // Any status other than LayingOnBoard is read as beside the board.
    if (fragment.PuzzleStatus() == PuzzleStatus::LayingOnBoard)
        return engine::TrFill("Fragment {1} of {2}, on the board", {Number(fragment), Count()});
    return engine::TrFill("Fragment {1} of {2}, beside the board", {Number(fragment), Count()});
}

// The number is the place in the board's list: index 2 gives "3". The fragment must be in that
// list; with nine fragments, one that is not would be given "10".
std::string PlayAnnouncer::Number(const FragmentController& fragment) const {
    const std::vector<FragmentController*> fragments = m_Board.Fragments();
    const auto found = std::find(fragments.begin(), fragments.end(), &fragment);
    return std::to_string(found - fragments.begin() + 1);
}

std::string PlayAnnouncer::Count() const {
    return std::to_string(m_Board.Fragments().size());
}
