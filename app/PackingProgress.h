#pragma once

#include "authoring/PackingEngine.h"

#include <cstdio>

// Shows the packing search's progress on a stream: a bar redrawn in place on a terminal, one plain
// line per attempt otherwise (a log file, a pipe).
class PackingProgress {
public:
    explicit PackingProgress(std::FILE* out);

    void Report(const PackingEngine::Attempt& attempt);
    // Ends the bar's line.
    void Finish();

private:
    std::FILE* m_Out;
    bool m_Terminal;
    bool m_BarShown = false;
};
