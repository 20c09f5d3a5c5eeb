#pragma once

// Told when a put-down has covered every board cell but the picture is not right yet: the UI shows
// its notice.
class FullBoardListener {
public:
    virtual ~FullBoardListener() = default;
    virtual void OnBoardFullButWrong() = 0;
};
