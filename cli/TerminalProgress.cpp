// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/TerminalProgress.h"

#include <unistd.h>

namespace pictarn::cli {

// Keeps one terminal line up to date by returning to its start and writing over it. Whether to
// draw is settled here once. Callers hide the bar before printing other text.
TerminalProgress::TerminalProgress(std::FILE *stream)
    : m_stream(stream)
    , m_enabled(::isatty(::fileno(stream)) == 1)
{
}

void TerminalProgress::showCacheProgress(int current, int total, bool saving)
{
    if (!m_enabled)
        return;
    const char *verb = saving ? "Saving" : "Loading";
    if (total <= 0) {
        if (!m_shown)
            std::fprintf(m_stream, "\r%s photos...", verb);
        m_shown = true;
        m_lastPercent = -1;
        return;
    }
    // Widened first, since current * 100 overflows an int above 21,474,836. 45 of 60 gives 75
    // percent and 22 of 30 marks.
    const int percent = int(static_cast<long long>(current) * 100 / total);
    // Redraws only for a new percentage or the last photo.
    if (percent == m_lastPercent && current != total)
        return;
    m_lastPercent = percent;
    constexpr int width = 30;
    const int filled = percent * width / 100;
    char bar[width + 1];
    for (int i = 0; i < width; ++i)
        bar[i] = i < filled ? '#' : '-';
    bar[width] = '\0';
    std::fprintf(m_stream, "\r%s photos [%s] %d/%d", verb, bar, current, total);
    std::fflush(m_stream);
    m_shown = true;
}

void TerminalProgress::hideCacheProgress()
{
    if (!m_enabled || !m_shown)
        return;
    std::fprintf(m_stream, "\r\033[K");
    std::fflush(m_stream);
    m_shown = false;
    m_lastPercent = -1;
}

} // namespace pictarn::cli
