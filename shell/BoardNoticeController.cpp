/*
 * Runs the notice from one countdown: the listener call fills it and switches the notice on, and
 * Update drains it until the time is up or the level is complete, then switches the notice off.
 */
#include "shell/BoardNoticeController.h"

#include "core/Board.h"
#include "engine/ListenerSlot.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

void BoardNoticeController::Awake() {
    s_ActiveInstance = this;
    engine::ListenerSlot<FullBoardListener>::Set(*this);
    if (engine::SceneObject* notice = Notice.Get())
        notice->SetActive(false);
}

void BoardNoticeController::OnBoardFullButWrong() {
    // A repeated call restarts the full time instead of adding to it.
    m_TimeLeft = ShowSeconds;
    if (engine::SceneObject* notice = Notice.Get())
        notice->SetActive(true);
}

bool BoardNoticeController::NoticeShown() const {
    const engine::SceneObject* notice = Notice.Get();
    return notice && notice->ActiveSelf();
}

void BoardNoticeController::Update() {
    if (m_TimeLeft <= 0)
        return;
    m_TimeLeft -= engine::Time::UnscaledDeltaTime();
    const Board* board = Board::ActiveInstance();
    if (m_TimeLeft <= 0 || (board && board->LevelIsComplete())) {
        m_TimeLeft = 0;
        if (engine::SceneObject* notice = Notice.Get())
            notice->SetActive(false);
    }
}
