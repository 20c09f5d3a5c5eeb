/*
 * Turns the attempts of a packing search into text on a stream, in one of two forms picked at
 * construction. On a terminal the reports share one unfinished line, so Finish has to follow the
 * last of them before other output.
 */
#include "app/PackingProgress.h"

#include "engine/NumberText.h"

#include <string>
#include <unistd.h>

namespace {

constexpr int kBarWidth = 40;

} // namespace

PackingProgress::PackingProgress(std::FILE* out) : m_Out(out), m_Terminal(::isatty(::fileno(out)) == 1) {}

void PackingProgress::Report(const PackingEngine::Attempt& a) {
    std::string text = "attempt " + std::to_string(a.Number) + " of " + std::to_string(a.Total) +
                       ", field size " + engine::NumberText::Format(a.FieldSize) + ", heap area " +
                       engine::NumberText::Format(a.Area) +
                       (a.Accepted ? ", accepted"
                        : a.Fits   ? ""
                                   : ", does not fit a phone screen");
    if (!m_Terminal) {
        std::fprintf(m_Out, "Packing: %s\n", text.c_str());
        return;
    }
    // Attempt 3 of 12 fills 3 * 40 / 12 = 10 cells; a zero total gives a full bar instead of a
    // division by zero.
    int filled = a.Total > 0 ? a.Number * kBarWidth / a.Total : kBarWidth;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kBarWidth, '-');
    // The erase code clears the tail of a longer previous text, and without a newline the flush
    // makes the bar appear at once.
    std::fprintf(m_Out, "\rPacking [%s] %s\033[K", bar.c_str(), text.c_str());
    std::fflush(m_Out);
    m_BarShown = true;
}

void PackingProgress::Finish() {
    if (m_BarShown)
        std::fprintf(m_Out, "\n");
    m_BarShown = false;
}
