#pragma once

class Board;

// How many of a level's tiles lie on their home cells, of all the tiles its fragments hold.
struct TilesHomeCount {
    int Home = 0;
    int All = 0;

    static TilesHomeCount Of(const Board& board);
};
