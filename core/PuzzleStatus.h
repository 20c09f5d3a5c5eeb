#pragma once

// Where a fragment lies.
enum class PuzzleStatus { LayingOutsideBoard = 0, Dragged = 1, LayingOnBoard = 2 };
