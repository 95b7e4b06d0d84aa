// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace pictarn {

// What a cache build reports while it runs. The window shows a progress sheet and
// rebuilds its category pop-up; the command line draws a progress bar.
class CacheObserver
{
public:
    virtual ~CacheObserver() = default;
    // A total of 0 is an indeterminate state; the first call puts the progress up.
    virtual void showCacheProgress(int current, int total, bool saving) = 0;
    // Takes the progress down; nothing when it is not up.
    virtual void hideCacheProgress() = 0;
    // The category names changed.
    virtual void reloadCategoryPopup() = 0;
    // A moment to bring the window up to date.
    virtual void redrawWindow() {}
};

} // namespace pictarn
