#pragma once
// The recorded fill's thresholds, all in one place. None of them changes a pixel: they decide
// how fills are split into batches, which resolver paints a batch, on how many threads, and
// how much remembered work is kept. Tests force every path through RecordedFillOptions.
#include <cstddef>
#include <cstdint>

namespace vantrel::platform::gdiplus {

// ---- batches and threads ----

// The most slots (distinct path and fill mode) one batch holds: a slot's coverage code takes
// one byte of a 32-bit word.
inline constexpr int kSlots = 4;

// The most threads a batch is resolved or placed on, whatever the CPUs.
inline constexpr int kMaxThreads = 4;
// A batch is split into row stripes on several threads only from this many fills and rows,
// and from this many fills times rows: below it a thread costs about what it saves. Each
// stripe resolves its own rows, so rows that one stripe would have resolved once are resolved
// by each, and a thread is started in what is often a fresh process. Measured at 256 x 256: a
// 41-module symbol (1,681 fills) took 1.47 ms on two stripes against 0.98 ms on one, and a
// 177-module one (31,329 fills) about the same either way; at 2048 x 2048 two stripes save
// a tenth.
inline constexpr std::size_t kMinFillsForStripes = 64;
inline constexpr int kMinRowsForStripes = 64;
inline constexpr std::size_t kMinFillRowsForStripes = std::size_t{1} << 24;
// A plan's rectangles are placed on several threads only from this many.
inline constexpr std::size_t kMinRectanglesForThreadedPlacing = 8192;

// ---- choosing the resolver ----

// Rectangles covering more than kAreaPerPixel times the box's pixels plus kAreaAllowance, all
// counted, are left to the class resolver, which moves runs of equal pixels at once.
inline constexpr double kAreaPerPixel = 4.0;
inline constexpr double kAreaAllowance = 65536.0;

// The steps a timeline stripe may take before it gives up and the classes resolve it:
// kStepsPerItem for each of its pixels, events and fills, plus kStepAllowance.
inline constexpr std::size_t kStepsPerItem = 64;
inline constexpr std::size_t kStepAllowance = std::size_t{1} << 22;

// ---- the timeline resolver ----

// Steps a pixel takes on its own before its course is remembered for the pixels after it:
// few for the first course of its combo; more where courses are known, since the pixel's
// colour mostly runs into one of them a little later.
inline constexpr std::uint32_t kStepsBeforeFirstCourse = 32;
inline constexpr std::uint32_t kStepsBeforeAnotherCourse = 128;
// A combo's bounds (see timeline_resolver.cpp) start this many fills before the batch's end,
// then four times as many, ..., up to kMaxBoundSteps, until they meet; each start once the
// pixels that found no ending under the combo number a kBoundStepsPerPixel-th of its fills.
inline constexpr std::uint32_t kBoundSteps = 64;
inline constexpr std::uint32_t kMaxBoundSteps = 4096;
inline constexpr std::uint32_t kBoundStepsPerPixel = 16;
// A row's columns are grouped into segments only where its rectangles average more than this
// many columns; narrower ones leave little to group.
inline constexpr std::size_t kColumnsPerEntryForSegments = 4;
// A row is first resolved from each segment's state at the batch's end; the few segments that
// need their events in order gather them from the row's entries, at most this many entries a
// column of the row all told, else the row is listed by events.
inline constexpr std::size_t kAtOnceScansPerColumn = 8;
// Every row uses the segments of all entries together where they number at most this many
// an entry of an average row, plus the allowance: about what a row would find on its own.
inline constexpr std::size_t kSharedSegmentsPerEntry = 4;
inline constexpr std::size_t kSharedSegmentsAllowance = 8;
// Remembered courses cost one value a fill each; past these the pixels step on their own.
inline constexpr std::size_t kMaxCourses = 256;
// Courses a combo keeps from last stretches stepped to the end at once.
inline constexpr std::size_t kMaxShortCourses = 4;
inline constexpr std::size_t kMaxCourseValues = std::size_t{1} << 21;

// ---- the class resolver ----

// How many classes, and how many groups, a painting keeps before it compacts them (shared by
// its stripes; about 4.5 MB).
inline constexpr std::size_t kClassLimit = std::size_t{1} << 16;
// Twins are looked for on every kMergeEvery-th fill of a slot only: in between, a changed
// class keeps a stale index entry, and look-ups check what they find.
inline constexpr std::uint32_t kMergeEvery = 4;

// ---- remembered work, both resolvers ----

// Chains are only remembered work: past this many values (per chain table) they are dropped
// and made again, so many colours under slowly settling fills cannot take unbounded memory.
inline constexpr std::size_t kMaxChainValues = std::size_t{1} << 20;
// Entries of the step memo: enough for the colours a large symbol's edges pass through
// (measured). A batch of few fills meets few colours: it takes kStepMemoEntriesPerFill a fill,
// at least kMinStepMemoEntries, so a small picture's table is quick to set up and faults in
// few fresh pages (a 41-module symbol: 2,048 entries, and no more steps made than with 16,384).
inline constexpr std::size_t kStepMemoEntries = 16384;
inline constexpr std::size_t kMinStepMemoEntries = 1024;
inline constexpr std::size_t kStepMemoEntriesPerFill = 1;
// Entries of the class resolver's cache of recent moves.
inline constexpr std::size_t kMoveCacheEntries = 1024;

}  // namespace vantrel::platform::gdiplus
