#pragma once
// Paints a sequence of recorded fills with the result of painting them one by one eagerly,
// in time linear in their rectangles plus the pixels they touch (see recorded_fill.cpp).
#include <cstddef>
#include <span>

#include "platform/gdiplus/fill/fill_request.h"
#include "platform/gdiplus/fill/pixel_view.h"
#include "platform/gdiplus/fill/thresholds.h"

namespace vantrel::platform::gdiplus {

// Which resolver paints a batch: the timeline one where the rectangles are small next to the
// pixels they touch, the class one otherwise.
enum class FillResolver { Automatic, Classes, Timeline };

struct RecordedFillOptions {
  // How many classes, and groups, a painting keeps before it compacts them.
  std::size_t classLimit = kClassLimit;
  // Row stripes resolved side by side; 0: one per core when the batch is large enough.
  int stripes = 0;
  FillResolver resolver = FillResolver::Automatic;
  // The steps a timeline stripe may take before it leaves the rest to the classes: so many for
  // each of its pixels, events and fills, and an allowance.
  std::size_t stepsPerItem = kStepsPerItem;
  std::size_t stepAllowance = kStepAllowance;
  // How many fills before a batch's end a timeline stripe's bounds first start.
  std::uint32_t boundSteps = kBoundSteps;
  // Whether timeline rows are first resolved from each column's state at the batch's end, and
  // how many entries a column such a row may look at for the columns that need their events.
  bool rowsAtOnce = true;
  std::size_t atOnceScansPerColumn = kAtOnceScansPerColumn;
};

// How many threads a large batch is resolved on: the CPUs this thread may run on (its
// affinity, which a parent process may have narrowed), at most kMaxThreads.
int FillThreads();

// Throws std::bad_alloc; the pixels are then partly painted.
void PaintRecordedFills(const PixelView& pixels, std::span<const FillRequest> fills,
                        const RecordedFillOptions& options = {});

}  // namespace vantrel::platform::gdiplus
