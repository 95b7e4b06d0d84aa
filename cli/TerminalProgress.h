// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdio>

namespace pictarn::cli {

// Draws the cache build's progress as a bar on a terminal; draws nothing otherwise.
class TerminalProgress
{
public:
    explicit TerminalProgress(std::FILE *stream);
    void showCacheProgress(int current, int total, bool saving);
    void hideCacheProgress();
    // Whether the stream is a terminal, on which the bar is drawn.
    bool isShown() const { return m_enabled; }

private:
    std::FILE *m_stream;
    bool m_enabled;
    bool m_shown = false;
    int m_lastPercent = -1;
};

} // namespace pictarn::cli
