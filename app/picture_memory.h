#pragma once
// How a process that makes pictures keeps its memory: both programs set it at start.

namespace vantrel::app {

// A picture's larger blocks (the cell list and its copies, the match tables, the bitmap, the
// compressor's tables) come from the heap and stay there for the next picture. Mapped afresh
// and unmapped again, each of their pages would fault anew with every picture: about a fifth
// of a large symbol's time, 2 % of a small one's.
void KeepPictureBlocksOnHeap();

}  // namespace vantrel::app
