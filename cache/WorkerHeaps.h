// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace pictarn {

// Lets the allocator grow each thread's heap in steps of a megabyte instead of a few pages.
// Every step changes the process's memory map, which stops the page faults of all other
// threads for a moment; a parallel build of small photos took a third longer in its first
// run than in later ones. Growing touches no memory; a heap keeps at most that megabyte
// of free room when it gives memory back. Under a limit of the address space, workers share
// fewer heaps, since each reserves 64 MB of address space whether it uses it or not.
void prepareWorkerHeaps();

} // namespace pictarn
