#pragma once
// The timeline resolver behind the recorded fill: one batch of fills, one row stripe, pixel by
// pixel. It suits batches whose rectangles are small next to the pixels they touch (a
// symbol's cells); the class resolver takes the others. Words as in README.md's glossary.
//
// A pixel's coverage by a slot changes only at the fills where rectangles touching it join
// the slot's path: its "events", a handful for a cell of a symbol. Between two events the same
// fills act on it. Pixels under the same coverage codes (a "combo") meet the same fills, so
// their colours soon run together: once a pixel's colour equals that of a remembered course of
// its combo (the colour before every fill from some fill on) at the same fill, its colour at
// any later fill is read off the course. A pixel thus costs a few dozen steps, however many
// fills follow.
//
// After its last event a pixel starts from its last reset (an opaque fill at full coverage, as
// inside a cell) and skips the steps before it; where its last stretch starts early enough, its
// combo's bounds (every channel at 0, and full) meeting before the end give its colour at once.
// Rows, and runs of pixels within a row's segments, that meet the same events from the same
// colour are resolved once. A stripe whose steps pass a budget linear in its pixels, events
// and fills gives up (OverBudget), untouched, for the class resolver to do it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/gdiplus/fill/batch.h"
#include "platform/gdiplus/fill/chain.h"
#include "platform/gdiplus/fill/fill_request.h"
#include "platform/gdiplus/fill/pixel_view.h"
#include "platform/gdiplus/fill/probe_table.h"
#include "platform/gdiplus/fill/step_memo.h"

namespace vantrel::platform::gdiplus::timeline {

// The batch as every stripe reads it: its fills, and its rectangles in the order they join.
class Plan {
 public:
  struct Fill {
    Premultiplied colour = 0;
    std::uint8_t slot = 0;
    bool antiAlias = false;
  };
  struct Slot {
    const RectList* rects = nullptr;
    GpFillMode fillMode = FillModeAlternate;
    CoverageCode codeMask = 0;
    // Of the slot's fills: when each is, and its streak (the count of changes of colour or
    // smoothing before it: fills of one streak are alike).
    std::vector<std::uint32_t> times;
    std::vector<std::uint32_t> streaks;
    std::vector<std::uint32_t> fillsBefore;  // by time, to the batch's end
    // By smoothing (aliased, smoothed): 1 + the time of the slot's last fill with an opaque
    // colour, or 0. Such a fill at full coverage is a reset.
    std::uint32_t lastOpaque[2] = {0, 0};
    // By smoothing: the highest alpha among the slot's fills.
    std::uint32_t mostAlpha[2] = {0, 0};
  };
  // A rectangle joining a slot's path at fill `time`: the fill sees it, and so do all later
  // fills of the slot. One that lands on no pixel keeps an empty span on both axes.
  struct Entry {
    RectSpan span;
    std::uint32_t time = 0;
    std::uint32_t slot = 0;
  };
  // Where one part of the rectangles landed.
  struct Placement {
    Box box;
    double area = 0;
  };

  // The batch's fills, and its rectangles still to be placed on a bitmap.
  explicit Plan(std::span<const FillRequest> batch);
  // Places part `part` of `parts` of the rectangles on a bitmap of width x height pixels.
  // Distinct parts may be placed side by side; allocates nothing.
  Placement Place(std::size_t part, std::size_t parts, int width, int height);
  // Ends the placing, given every part's placement.
  void Placed(std::span<const Placement> placements);
  std::size_t Rectangles() const { return entries_.size(); }

  // The pixels the rectangles touch.
  const Box& Touched() const { return box_; }
  // Whether the rectangles cover few enough pixels, all counted, next to the box's.
  bool Suits() const;

  const std::vector<Fill>& Fills() const { return fills_; }
  const std::vector<Slot>& Slots() const { return slots_; }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Fill> fills_;
  std::vector<Slot> slots_;
  std::vector<Entry> entries_;  // by time
  std::vector<const RectF*> unplaced_;  // the entries' rectangles, until Placed
  Box box_;
  double area_ = 0;
};

// Thrown when resolving would take far longer than the batch's size; nothing is written.
struct OverBudget {};

// The steps a stripe may take: perItem for each of its pixels, events and fills, and allowance.
struct StepBudget {
  std::size_t perItem = kStepsPerItem;
  std::size_t allowance = kStepAllowance;
  // And how many fills before the batch's end a combo's bounds first start.
  std::uint32_t boundSteps = kBoundSteps;
  // And whether rows are first resolved at once, each column looking at so many entries.
  bool rowsAtOnce = true;
  std::size_t atOnceScansPerColumn = kAtOnceScansPerColumn;
};

class Resolver {
 public:
  // Resolves the rows box.top + stripe, box.top + stripe + stripes, ... of the box.
  Resolver(const PixelView& pixels, const Box& box, const Plan& plan, int stripe, int stripes,
           StepBudget budget);

  // Throws OverBudget or std::bad_alloc; touches no pixel.
  void Resolve();
  // Writes this stripe's painted rows; cannot fail.
  void Write() const;

 private:
  struct Event {
    std::uint32_t time;
    std::uint32_t mask;
    std::uint32_t slot;
    bool operator==(const Event&) const = default;
  };
  // A course as a combo's pixels read it: values[i] is the colour before fill start + i.
  struct CourseView {
    std::uint32_t start;
    const std::uint32_t* values;
  };
  // What every opaque, or every translucent, colour ends as when it takes the combo's fills
  // from fill `from` or earlier to the batch's end (see Ends).
  struct Ending {
    bool known = false;
    std::uint32_t from = 0;
    std::uint32_t colour = 0;
  };
  // The coverage a set of slot codes gives under each fill's slot and smoothing, the courses
  // remembered for those codes, and their endings.
  struct Combo {
    std::uint8_t coverage[kSlots][2] = {};
    std::vector<CourseView> courses;
    // Of its pixels' last stretches, those that came to it and found no ending; how many fills
    // before the end its bounds start next, or 0 before they first do.
    std::uint32_t arrivals = 0;
    std::uint32_t boundSteps = 0;
    bool translucentKept = false;
    Ending opaque;
    Ending translucent;
    // Every pixel's, whatever its alpha: in formats with alpha, where no fill keeps a pixel
    // translucent (else `opaque` serves).
    Ending any;
    // After the combo's last reset (1 + its time in `from`, 0 for none): what every pixel
    // whose last stretch holds that reset ends as.
    Ending afterReset;
    // Where one slot alone covers the combo: the colour its chain from `start` settles at
    // under the fills of the slot's `streak`, after `length` of them.
    struct Settled {
      bool known = false;
      std::uint32_t start = 0;
      std::uint32_t streak = 0;
      std::uint32_t length = 0;
      std::uint32_t colour = 0;
    } settled;
  };
  struct ChainKey {
    std::uint64_t colours = 0;  // the start colour and the fill's
    int coverage = 0;
    bool operator==(const ChainKey&) const = default;
  };
  struct ChainKeyHash {
    std::size_t operator()(const ChainKey& key) const;
  };
  // A remembered course, owning its values.
  struct Course {
    std::uint32_t start = 0;
    std::vector<std::uint32_t> values;  // the colour before fill start + i, to the batch's end
  };

  int RowY(int r) const { return firstRow_ + r * stripes_; }
  std::size_t ListRows();
  bool SameColoursAsRowAbove(int r) const;
  // `row` is the stripe row's row of results_.
  void ResolveRow(int r, std::uint32_t row, std::uint32_t* out);
  // A segment of a row at the batch's end, for every column of it (ResolveRowAtOnce).
  struct SegmentEnd {
    static constexpr std::uint32_t kOverlap = 0x80000000u;
    static constexpr int kSlotShift = 24;
    // How many events it meets; kOverlap where rectangles of an alternate slot overlap in it.
    std::uint32_t events = 0;
    std::uint32_t last = 0;  // the time of its last event
    // Its first event's time, and mask with the slot above kSlotShift.
    std::uint32_t firstTime = 0;
    SampleMask firstMask = 0;
    std::array<SampleMask, kSlots> masks{};  // by slot
    bool SameEnd(const SegmentEnd& other) const {
      return events == other.events && last == other.last && masks == other.masks;
    }
    bool SameFirst(const SegmentEnd& other) const {
      return firstTime == other.firstTime && firstMask == other.firstMask;
    }
  };
  std::size_t FindSegments(std::span<const std::uint32_t> list);
  void ShareSegments();
  void StartSegments();
  void MarkSegments(const AxisSpan& columns);
  std::size_t EndSegments();
  bool ResolveRowAtOnce(int r, std::span<const std::uint32_t> list, std::uint32_t* out);
  template <bool kWinding>
  void PlaceSegments(const Plan::Entry& entry, std::size_t first, std::size_t last,
                     SampleMask firstMask, SampleMask inner, SampleMask lastMask);
  std::uint32_t ResolveTwoEvents(const SegmentEnd& segment, std::uint32_t raw,
                                std::uint32_t codes);
  bool EndsTranslucent(const SegmentEnd& segment, std::uint32_t codes, std::uint32_t raw,
                       std::uint32_t& colour);
  bool ResolveSegmentByEvents(int y, std::span<const std::uint32_t> list, std::size_t k,
                              const SegmentEnd& run, std::uint32_t codes, std::uint32_t* out,
                              std::size_t& scans);
  // `list` is the row's entries.
  void ResolveRowBySegments(int r, std::span<const std::uint32_t> list, std::uint32_t* out);
  std::size_t RunEnd(int y, std::size_t from, std::size_t end, std::uint32_t raw) const;
  void ResolveRowByColumns(int r, std::span<const std::uint32_t> list, std::uint32_t* out);
  std::size_t Covered(std::span<const std::uint32_t> list) const;
  SampleMask Joined(std::size_t slot, SampleMask mask, SampleMask added) const;
  void OpenEvents(std::size_t units, bool paid);
  void PlaceEvent(std::size_t unit, const Plan::Entry& entry, SampleMask mask);
  std::uint32_t CodesOf(const SampleMask* masks) const;
  bool EndsRegardless(std::uint32_t codes, std::uint32_t last, std::uint32_t& colour);
  std::uint32_t ResolveHistory(std::span<const Event> events, std::uint32_t raw);
  std::uint32_t Finish(std::uint32_t raw, std::uint32_t codes, std::uint32_t from);
  std::uint32_t Advance(std::uint32_t raw, std::uint32_t codes, std::uint32_t from,
                        std::uint32_t to);
  std::uint32_t FollowCourses(Combo& combo, std::uint32_t raw, std::uint32_t from,
                              std::uint32_t to);
  bool Ends(Combo& combo, std::uint32_t from, std::uint32_t& raw);
  bool EndsWhatever(Combo& combo, std::uint32_t from, std::uint32_t& raw);
  void Bound(Combo& combo);
  bool KeepsTranslucent(const Combo& combo) const;
  Ending EndingFrom(const Combo& combo, std::uint32_t from, std::uint32_t low, std::uint32_t high,
                    bool alphaFirst);
  bool SkipToLastReset(std::uint32_t& raw, std::uint32_t codes, std::uint32_t& from) const;
  bool AdvanceAlone(std::uint32_t& raw, std::uint32_t codes, std::uint32_t from,
                    std::uint32_t to);
  static std::size_t RecentIndex(std::uint32_t codes) { return (codes * 0x9E3779B1u) >> 24; }
  Combo& ComboFor(std::uint32_t codes) {
    const RecentCombo& recent = recentCombos_[RecentIndex(codes)];
    if (recent.combo != nullptr && recent.codes == codes) return *recent.combo;
    return FindCombo(codes);
  }
  Combo& FindCombo(std::uint32_t codes);
  std::uint32_t Apply(const Combo& combo, std::uint32_t time, std::uint32_t raw);
  const Course& AddCourse(Combo& combo, std::uint32_t start, std::uint32_t raw);
  void KeepCourse(Combo& combo, std::uint32_t start, std::vector<std::uint32_t> values);
  void Spend(std::size_t steps);

  const PixelView& pixels_;
  bool alphaFormat_;
  Box box_;
  const Plan& plan_;
  int stripes_;
  int firstRow_;
  int rowCount_;
  std::uint32_t end_;  // the number of fills
  // The entries touching the rows worked out, by row of results_ k:
  // rowEntries_[rowStart_[k], rowStart_[k + 1]).
  std::vector<std::uint32_t> rowStart_;
  std::vector<std::uint32_t> rowEntries_;
  std::vector<std::uint32_t> rowResult_;  // stripe row -> row of results_, or kUntouched
  std::uint32_t computedRows_ = 0;
  std::unique_ptr<std::uint32_t[]> results_;  // left unset: every row is written whole
  // One row's segments, or columns, and their events (ResolveRow).
  std::vector<std::uint64_t> segmentStarts_;
  std::vector<std::uint32_t> segmentOf_;
  std::vector<std::uint32_t> firstColumns_;
  std::vector<std::uint32_t> eventStart_;
  std::vector<std::uint32_t> eventEnd_;
  std::vector<Event> events_;
  std::vector<SampleMask> segmentMasks_;  // by segment (or column), then slot
  std::vector<SegmentEnd> segmentEnds_;  // one row's (ResolveRowAtOnce)
  std::size_t sharedSegments_ = 0;  // segments every row uses (ShareSegments), or 0
  std::vector<Event> segmentHistory_;  // one segment's events (ResolveSegmentByEvents)
  std::size_t slotCount_ = 0;
  std::array<CoverageCode, kSlots> codeMasks_{};
  std::array<bool, kSlots> winding_{};
  std::unordered_map<std::uint32_t, Combo> combos_;
  // Combos found lately, by a few bits of their codes: most segments meet one of a few.
  struct RecentCombo {
    std::uint32_t codes = 0;
    Combo* combo = nullptr;
  };
  std::array<RecentCombo, 256> recentCombos_{};
  std::vector<Chain> chains_;
  ProbeTable<ChainKey, ChainKeyHash> chainOf_;
  std::size_t chainValues_ = 0;
  std::vector<Course> courses_;
  std::size_t courseValues_ = 0;
  StepMemo steps_;
  std::size_t spent_ = 0;
  StepBudget allowed_;
  std::size_t budget_ = 0;
};

}  // namespace vantrel::platform::gdiplus::timeline
