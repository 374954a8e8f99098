#include "platform/gdiplus/fill/timeline_resolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "platform/gdiplus/fill/probe_table.h"

namespace vantrel::platform::gdiplus::timeline {
namespace {

constexpr std::uint32_t kUntouched = kNone;

}  // namespace

Plan::Plan(std::span<const FillRequest> batch) {
  std::vector<std::size_t> applied;
  fills_.reserve(batch.size());
  if (!batch.empty()) {
    entries_.reserve(batch.back().rectCount + batch.size());
    unplaced_.reserve(batch.back().rectCount + batch.size());
  }
  for (std::size_t f = 0; f < batch.size(); ++f) {
    const FillRequest& fill = batch[f];
    auto found = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& slot) {
      return slot.rects == fill.rects.get() && slot.fillMode == fill.fillMode;
    });
    if (found == slots_.end()) {
      slots_.push_back({fill.rects.get(), fill.fillMode, 0, {}, {}, {}, {}});
      applied.push_back(0);
      found = slots_.end() - 1;
      // Room for every fill: pages that stay unused are never touched.
      found->times.reserve(batch.size() - f);
      found->streaks.reserve(batch.size() - f);
    }
    const auto s = static_cast<std::size_t>(found - slots_.begin());
    found->codeMask |= CodeMaskFor(fill.antiAlias);
    fills_.push_back({fill.colour, static_cast<std::uint8_t>(s), fill.antiAlias});
    Slot& slot = slots_[s];
    const Fill* last = slot.times.empty() ? nullptr : &fills_[slot.times.back()];
    const bool sameAsLast =
        last != nullptr && last->colour == fill.colour && last->antiAlias == fill.antiAlias;
    slot.streaks.push_back(slot.streaks.empty() ? 0
                                                : slot.streaks.back() + (sameAsLast ? 0 : 1));
    slot.times.push_back(static_cast<std::uint32_t>(f));
    for (; applied[s] < fill.rectCount; ++applied[s]) {
      entries_.push_back({{}, static_cast<std::uint32_t>(f), static_cast<std::uint32_t>(s)});
      unplaced_.push_back(&(*fill.rects)[applied[s]]);
    }
  }
  for (Slot& slot : slots_) {
    slot.fillsBefore.assign(batch.size() + 1, 0);
    for (const std::uint32_t time : slot.times) ++slot.fillsBefore[time + 1];
    for (std::size_t t = 0; t < batch.size(); ++t) slot.fillsBefore[t + 1] += slot.fillsBefore[t];
    for (const std::uint32_t time : slot.times) {
      const Fill& fill = fills_[time];
      const int smoothed = fill.antiAlias ? 1 : 0;
      if (fill.colour >> 24 == 0xFF) slot.lastOpaque[smoothed] = time + 1;
      slot.mostAlpha[smoothed] = std::max(slot.mostAlpha[smoothed], fill.colour >> 24);
    }
  }
}

Plan::Placement Plan::Place(std::size_t part, std::size_t parts, int width, int height) {
  Placement placed{{width, height, -1, -1}, 0};
  Box& box = placed.box;
  const std::size_t end = entries_.size() * (part + 1) / parts;
  for (std::size_t i = entries_.size() * part / parts; i < end; ++i) {
    const RectSpan span = SpanOfRect(*unplaced_[i], width, height);
    if (span.Empty()) continue;  // the entry keeps its empty span
    entries_[i].span = span;
    placed.area += static_cast<double>(span.columns.last - span.columns.first + 1) *
                   static_cast<double>(span.rows.last - span.rows.first + 1);
    box.left = std::min(box.left, span.columns.first);
    box.right = std::max(box.right, span.columns.last);
    box.top = std::min(box.top, span.rows.first);
    box.bottom = std::max(box.bottom, span.rows.last);
  }
  return placed;
}

void Plan::Placed(std::span<const Placement> placements) {
  box_ = placements.front().box;
  for (const Placement& placed : placements) {
    box_.left = std::min(box_.left, placed.box.left);
    box_.right = std::max(box_.right, placed.box.right);
    box_.top = std::min(box_.top, placed.box.top);
    box_.bottom = std::max(box_.bottom, placed.box.bottom);
    area_ += placed.area;
  }
  unplaced_ = {};
}

bool Plan::Suits() const {
  return area_ <= kAreaPerPixel * box_.Width() * box_.Height() + kAreaAllowance;
}

Resolver::Resolver(const PixelView& pixels, const Box& box, const Plan& plan, int stripe,
                   int stripes, StepBudget budget)
    : pixels_(pixels),
      alphaFormat_(pixels.format == StoredFormat::Argb32 || pixels.format == StoredFormat::Pargb32),
      box_(box),
      plan_(plan),
      stripes_(stripes),
      firstRow_(box.top + stripe),
      rowCount_(firstRow_ > box.bottom ? 0 : (box.bottom - firstRow_) / stripes + 1),
      end_(static_cast<std::uint32_t>(plan.Fills().size())),
      steps_(pixels.format, plan.Fills().size()),
      allowed_(budget) {
  slotCount_ = plan.Slots().size();
  for (std::size_t s = 0; s < slotCount_; ++s) {
    codeMasks_[s] = plan.Slots()[s].codeMask;
    winding_[s] = plan.Slots()[s].fillMode == FillModeWinding;
  }
}

// A slot's mask with another rectangle's joined in: the samples an odd number of its
// rectangles cover (alternate), or any of them (winding).
inline SampleMask Resolver::Joined(std::size_t slot, SampleMask mask, SampleMask added) const {
  return winding_[slot] ? mask | added : mask ^ added;
}

// Turns eventStart_'s counts by difference, for `units` segments or columns, into where each
// unit's events start, and makes room for the events and for the units' masks. Unless the row
// was paid for already, each event costs a step, before any room is made.
void Resolver::OpenEvents(std::size_t units, bool paid) {
  std::uint32_t covering = 0, offset = 0;
  for (std::size_t k = 0; k < units; ++k) {
    covering += eventStart_[k];
    eventStart_[k] = offset;
    offset += covering;
  }
  eventStart_[units] = offset;
  if (!paid) Spend(offset);
  events_.resize(offset);
  eventEnd_.assign(eventStart_.begin(), eventStart_.end() - 1);
  segmentMasks_.assign(units * slotCount_, 0);
}

// An event of `entry` in segment (or column) `unit`, its mask joined into the unit's mask at
// the batch's end.
inline void Resolver::PlaceEvent(std::size_t unit, const Plan::Entry& entry, SampleMask mask) {
  events_[eventEnd_[unit]++] = {entry.time, mask, entry.slot};
  SampleMask& final = segmentMasks_[unit * slotCount_ + entry.slot];
  final = Joined(entry.slot, final, mask);
}

// The slots' coverage codes, given each slot's mask.
inline std::uint32_t Resolver::CodesOf(const SampleMask* masks) const {
  std::uint32_t codes = 0;
  for (std::size_t s = 0; s < slotCount_; ++s) {
    codes |= std::uint32_t{static_cast<CoverageCode>(CodeOf(masks[s]) & codeMasks_[s])} << (8 * s);
  }
  return codes;
}

// Where the last stretch alone decides the colour (a reset in it, or an ending for every
// colour), the stretches before it need not be stepped through: the colour at the batch's end
// of every pixel whose codes end as `codes` at fill `last`.
inline bool Resolver::EndsRegardless(std::uint32_t codes, std::uint32_t last,
                                     std::uint32_t& colour) {
  if (codes == 0) return false;
  Combo& combo = ComboFor(codes);
  // Only a code with bit 4 (a grid count of 16) or 5 (the centre) can read as full coverage.
  if ((codes & 0x30303030u) != 0) {
    Ending& after = combo.afterReset;
    if (!after.known) {
      std::uint32_t reset = 0, from = 0;
      after = {true, 0, 0};
      if (SkipToLastReset(reset, codes, from)) after = {true, from, Finish(reset, codes, from)};
    }
    if (after.from > last) {
      colour = after.colour;
      return true;
    }
  }
  // One slot's fills alone take a pixel along a chain, where colours need not meet.
  const bool alone = (codes >> (8 * (std::countr_zero(codes) / 8))) <= 0xFF;
  return !alone && EndsWhatever(combo, last, colour);
}

void Resolver::Resolve() {
  const std::size_t events = ListRows();
  const auto width = static_cast<std::size_t>(box_.Width());
  budget_ = allowed_.perItem * (width * static_cast<std::size_t>(rowCount_) + events +
                                std::size_t{8} * end_) +
            allowed_.allowance;
  results_ = std::make_unique_for_overwrite<std::uint32_t[]>(computedRows_ * width);
  ShareSegments();
  for (int r = 0; r < rowCount_; ++r) {
    const std::uint32_t row = rowResult_[r];
    if (row == kUntouched || (r > 0 && rowResult_[r - 1] == row)) continue;
    ResolveRow(r, row, results_.get() + row * width);
  }
}

void Resolver::Write() const {
  const auto width = static_cast<std::size_t>(box_.Width());
  for (int r = 0; r < rowCount_; ++r) {
    if (rowResult_[r] == kUntouched) continue;
    const int y = RowY(r);
    const std::uint32_t* row = results_.get() + rowResult_[r] * width;
    if (BytesPerPixel(pixels_.format) == 4) {
      std::memcpy(pixels_.At(box_.left, y), row, width * 4);
      continue;
    }
    for (std::size_t i = 0; i < width; ++i) {
      pixels_.Write(box_.left + static_cast<int>(i), y, row[i]);
    }
  }
}

// Which stripe rows to work out (rowResult_), and the entries touching each of those, in time
// order. A row no entry touches is untouched. A row repeats the result of the stripe row above
// it where no entry starts or ends between them or has its first or last row there (so they
// meet the same entries with the same sample bits), and their colours are the same. Answers
// how many rows the entries touch, all counted.
std::size_t Resolver::ListRows() {
  const std::vector<Plan::Entry>& entries = plan_.Entries();
  const int top = box_.top;
  const auto height = static_cast<std::size_t>(box_.Height());
  // The stripe rows each entry touches: low..high.
  std::vector<std::pair<int, int>> stripeRows(entries.size(), {0, -1});
  auto stripeRowAtOrAfter = [&](int y) {
    if (y <= firstRow_) return 0;
    return stripes_ == 1 ? y - firstRow_ : (y - firstRow_ + stripes_ - 1) / stripes_;
  };
  auto stripeRowAtOrBefore = [&](int y) {
    if (y < firstRow_) return -1;
    return std::min(rowCount_ - 1, stripes_ == 1 ? y - firstRow_ : (y - firstRow_) / stripes_);
  };
  // By row of the box: how many entries touch it, and how many of the entries' first, second,
  // last and one-past-last rows fall there or above.
  std::vector<std::int32_t> touching(height + 1, 0);
  std::vector<std::uint32_t> changes(height + 2, 0);
  std::size_t events = 0;
  for (std::size_t id = 0; id < entries.size(); ++id) {
    const AxisSpan& rows = entries[id].span.rows;
    if (rows.Empty()) continue;
    const auto first = static_cast<std::size_t>(rows.first - top),
               last = static_cast<std::size_t>(rows.last - top);
    ++touching[first];
    --touching[last + 1];
    ++changes[first];
    ++changes[first + 1];
    ++changes[last];
    ++changes[last + 1];
    const int low = stripeRowAtOrAfter(rows.first), high = stripeRowAtOrBefore(rows.last);
    if (low > high) continue;
    stripeRows[id] = {low, high};
    events += static_cast<std::size_t>(high - low + 1);
  }
  for (std::size_t i = 1; i < touching.size(); ++i) touching[i] += touching[i - 1];
  for (std::size_t i = 1; i < changes.size(); ++i) changes[i] += changes[i - 1];
  rowResult_.assign(static_cast<std::size_t>(rowCount_), kUntouched);
  computedRows_ = 0;
  for (int r = 0; r < rowCount_; ++r) {
    const auto i = static_cast<std::size_t>(RowY(r) - top);
    if (touching[i] == 0) continue;
    rowResult_[r] = r > 0 && rowResult_[r - 1] != kUntouched &&
                            changes[i] == changes[i - static_cast<std::size_t>(stripes_)] &&
                            SameColoursAsRowAbove(r)
                        ? rowResult_[r - 1]
                        : computedRows_++;
  }
  // nextComputed[r]: the first row from stripe row r on that is worked out, or rowCount_.
  std::vector<std::int32_t> nextComputed(static_cast<std::size_t>(rowCount_) + 1, rowCount_);
  for (int r = rowCount_ - 1; r >= 0; --r) {
    const bool computed =
        rowResult_[r] != kUntouched && (r == 0 || rowResult_[r - 1] != rowResult_[r]);
    nextComputed[r] = computed ? r : nextComputed[r + 1];
  }
  rowStart_.assign(computedRows_ + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::uint32_t id = 0; id < entries.size(); ++id) {
      const auto [low, high] = stripeRows[id];
      for (int r = low <= high ? nextComputed[low] : rowCount_; r <= high;
           r = nextComputed[r + 1]) {
        const std::uint32_t row = rowResult_[r];
        if (pass == 0) {
          ++rowStart_[row + 1];
        } else {
          rowEntries_[rowStart_[row]++] = id;
        }
      }
    }
    if (pass == 0) {
      for (std::size_t k = 0; k < computedRows_; ++k) rowStart_[k + 1] += rowStart_[k];
      rowEntries_.resize(rowStart_.back());
    } else {
      // Each start was moved on to the next row's; move them back.
      for (std::size_t k = computedRows_; k > 0; --k) rowStart_[k] = rowStart_[k - 1];
      rowStart_[0] = 0;
    }
  }
  return events;
}

// Whether stripe row r starts from the colours of the row above it.
bool Resolver::SameColoursAsRowAbove(int r) const {
  return std::memcmp(pixels_.At(box_.left, RowY(r)), pixels_.At(box_.left, RowY(r - 1)),
                     static_cast<std::size_t>(box_.Width()) * BytesPerPixel(pixels_.format)) == 0;
}

// The columns of stripe row r that its entries cover, counted once per entry.
std::size_t Resolver::Covered(std::span<const std::uint32_t> list) const {
  std::size_t covered = 0;
  for (const std::uint32_t id : list) {
    const AxisSpan& columns = plan_.Entries()[id].span.columns;
    covered += static_cast<std::size_t>(columns.last - columns.first) + 1;
  }
  return covered;
}

// Where the rectangles are narrow, every column is as good as a segment of its own.
void Resolver::ResolveRow(int r, std::uint32_t row, std::uint32_t* out) {
  const std::span<const std::uint32_t> list(rowEntries_.data() + rowStart_[row],
                                            rowStart_[row + 1] - rowStart_[row]);
  if (allowed_.rowsAtOnce && ResolveRowAtOnce(r, list, out)) return;
  const std::size_t covered = Covered(list);
  if (covered > kColumnsPerEntryForSegments * list.size()) {
    Spend(covered);
    ResolveRowBySegments(r, list, out);
  } else {
    ResolveRowByColumns(r, list, out);
  }
}

// Splits the row of entries `list` into segments, columns that meet the same events: every
// entry's first and last columns are segments of their own. Sets firstColumns_ (segment k's
// first column, then the width) and segmentOf_ (the segment starting at column i, for the
// columns that start one: an entry's first and last columns); answers the segments.
std::size_t Resolver::FindSegments(std::span<const std::uint32_t> list) {
  if (sharedSegments_ != 0) return sharedSegments_;
  StartSegments();
  for (const std::uint32_t id : list) MarkSegments(plan_.Entries()[id].span.columns);
  return EndSegments();
}

// Where the entries of all rows together start few more segments than each row's own (a
// symbol's cells share their columns from row to row), those segments serve every row: a
// finer split is as good as a row's own, and is found once.
void Resolver::ShareSegments() {
  sharedSegments_ = 0;
  if (computedRows_ == 0) return;
  StartSegments();
  for (const Plan::Entry& entry : plan_.Entries()) {
    if (!entry.span.Empty()) MarkSegments(entry.span.columns);
  }
  const std::size_t segments = EndSegments();
  const std::size_t perRow = rowEntries_.size() / computedRows_;
  if (segments <= kSharedSegmentsPerEntry * perRow + kSharedSegmentsAllowance) {
    sharedSegments_ = segments;
  }
}

// A bit for each column (and one past the last) that starts a segment: column 0, and each
// marked entry's first and last columns and the ones after them.
void Resolver::StartSegments() {
  segmentStarts_.assign(static_cast<std::size_t>(box_.Width()) / 64 + 1, 0);
  segmentStarts_[0] = 1;
}

inline void Resolver::MarkSegments(const AxisSpan& columns) {
  const auto first = static_cast<std::size_t>(columns.first - box_.left),
             last = static_cast<std::size_t>(columns.last - box_.left);
  for (const std::size_t i : {first, first + 1, last, last + 1}) {
    segmentStarts_[i / 64] |= std::uint64_t{1} << (i % 64);
  }
}

std::size_t Resolver::EndSegments() {
  const auto width = static_cast<std::size_t>(box_.Width());
  segmentOf_.resize(width);
  firstColumns_.clear();
  for (std::size_t word = 0; word < segmentStarts_.size(); ++word) {
    for (std::uint64_t bits = segmentStarts_[word]; bits != 0; bits &= bits - 1) {
      const std::size_t i = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      if (i >= width) break;
      segmentOf_[i] = static_cast<std::uint32_t>(firstColumns_.size());
      firstColumns_.push_back(static_cast<std::uint32_t>(i));
    }
  }
  const std::size_t segments = firstColumns_.size();
  firstColumns_.push_back(static_cast<std::uint32_t>(width));
  return segments;
}

// Most pixels need no list of their events: their codes at the batch's end and the time of
// their last event decide their colour, or they meet one or two events only. Each segment's
// state at the batch's end is gathered, and runs of segments alike are resolved at once.
// Answers false, having written nothing that counts, where too many pixels need their events
// in order.
bool Resolver::ResolveRowAtOnce(int r, std::span<const std::uint32_t> list, std::uint32_t* out) {
  const int y = RowY(r);
  const int left = box_.left;
  const auto width = static_cast<std::size_t>(box_.Width());
  const std::size_t segments = FindSegments(list);
  segmentEnds_.assign(segments, SegmentEnd{});
  for (const std::uint32_t id : list) {
    const Plan::Entry& entry = plan_.Entries()[id];
    const AxisBits rowBits = entry.span.rows.BitsAt(y);
    const SampleMask inner = MaskAt(kAllAxisBits, rowBits);
    if (inner == 0) continue;  // nor do its end columns cover a sample
    const AxisSpan& span = entry.span.columns;
    const std::uint32_t first = segmentOf_[span.first - left], last = segmentOf_[span.last - left];
    Spend(last - first + 1);
    const SampleMask firstMask = MaskAt(span.BitsAt(span.first), rowBits),
                     lastMask = MaskAt(span.BitsAt(span.last), rowBits);
    if (winding_[entry.slot]) {
      PlaceSegments<true>(entry, first, last, firstMask, inner, lastMask);
    } else {
      PlaceSegments<false>(entry, first, last, firstMask, inner, lastMask);
    }
  }
  std::size_t scans = allowed_.atOnceScansPerColumn * width + list.size();
  for (std::size_t segment = 0; segment < segments;) {
    const std::size_t from = segment;
    const SegmentEnd& run = segmentEnds_[from];
    for (++segment; segment < segments && run.SameEnd(segmentEnds_[segment]);) ++segment;
    const std::size_t i = firstColumns_[from], end = firstColumns_[segment];
    const std::uint32_t events = run.events & ~SegmentEnd::kOverlap;
    if (events == 0) {
      for (std::size_t c = i; c < end; ++c) out[c] = pixels_.Read(left + static_cast<int>(c), y);
      continue;
    }
    const std::uint32_t codes = CodesOf(run.masks.data());
    std::uint32_t colour = 0;
    if (EndsRegardless(codes, run.last, colour)) {
      std::fill(out + i, out + end, colour);
      continue;
    }
    for (std::size_t k = from; k < segment; ++k) {
      if (events > 2) {
        if (!ResolveSegmentByEvents(y, list, k, run, codes, out, scans)) return false;
        continue;
      }
      const SegmentEnd& here = segmentEnds_[k];
      for (std::size_t c = firstColumns_[k]; c < firstColumns_[k + 1]; ++c) {
        const int x = left + static_cast<int>(c);
        const std::uint32_t raw = pixels_.Read(x, y);
        // A column repeats its left neighbour where both start from the same colour and meet
        // the same first event (the rest of the run is alike).
        if (c > i && raw == pixels_.Read(x - 1, y) &&
            (c > firstColumns_[k] || here.SameFirst(segmentEnds_[k - 1]))) {
          out[c] = out[c - 1];
        } else if (events == 1) {
          out[c] = Finish(raw, codes, run.last);
        } else if (!EndsTranslucent(run, codes, raw, out[c])) {
          out[c] = ResolveTwoEvents(here, raw, codes);
        }
      }
    }
  }
  return true;
}

// One entry's event in segments first..last: the end segments (its end columns) with their
// own masks, the others with `inner`.
template <bool kWinding>
inline void Resolver::PlaceSegments(const Plan::Entry& entry, std::size_t first,
                                    std::size_t last, SampleMask firstMask, SampleMask inner,
                                    SampleMask lastMask) {
  SegmentEnd* ends = segmentEnds_.data();
  const std::uint32_t time = entry.time, slot = entry.slot;
  const auto place = [&](SegmentEnd& segment, SampleMask mask) {
    SampleMask& masks = segment.masks[slot];
    if (!kWinding && (masks & mask) != 0) segment.events |= SegmentEnd::kOverlap;
    masks = kWinding ? masks | mask : masks ^ mask;
    if ((segment.events & ~SegmentEnd::kOverlap) == 0) {
      segment.firstTime = time;
      segment.firstMask = mask | slot << SegmentEnd::kSlotShift;
    }
    segment.last = time;
    ++segment.events;
  };
  if (firstMask != 0) place(ends[first], firstMask);
  if (last == first) return;
  for (std::size_t k = first + 1; k < last; ++k) place(ends[k], inner);
  if (lastMask != 0) place(ends[last], lastMask);
}

// The colour at the batch's end of a segment's column meeting two events, from colour `raw`:
// its first event's mask alone in its slot from that event on, then its final codes from its
// last.
std::uint32_t Resolver::ResolveTwoEvents(const SegmentEnd& segment, std::uint32_t raw,
                                         std::uint32_t codes) {
  if (segment.firstTime != segment.last) {
    const std::uint32_t s = segment.firstMask >> SegmentEnd::kSlotShift;
    const CoverageCode code = CodeOf(segment.firstMask & kAllSamples) & codeMasks_[s];
    raw = Advance(raw, std::uint32_t{code} << (8 * s), segment.firstTime, segment.last);
  }
  return Finish(raw, codes, segment.last);
}

// A translucent pixel stays so under every fill that covers it no more than its codes at the
// batch's end do, where its combo keeps translucent pixels so (alpha grows with coverage).
// Where no rectangles of an alternate slot overlap in a column, every mask it met on the way
// is within its final one: then it is translucent when its last stretch starts, and reads its
// combo's translucent ending.
bool Resolver::EndsTranslucent(const SegmentEnd& segment, std::uint32_t codes,
                               std::uint32_t raw, std::uint32_t& colour) {
  if (!alphaFormat_ || codes == 0 || raw >> 24 == 0xFF ||
      (segment.events & SegmentEnd::kOverlap) != 0) {
    return false;
  }
  // A translucent ending is only made where the combo keeps pixels translucent (Bound).
  const Combo& combo = ComboFor(codes);
  if (!combo.translucentKept || !combo.translucent.known ||
      segment.last > combo.translucent.from) {
    return false;
  }
  colour = combo.translucent.colour;
  return true;
}

// The columns of segment k of row y, of more than two events each, which `run` and `codes`
// describe: through their events in order, gathered once from the row's entries (a segment's
// columns all meet the same), unless a translucent ending decides. A column repeats its left
// neighbour where their colours are the same. Answers false once the gathering has looked at
// more entries than `scans` allows: a row of many such segments is listed by events instead.
bool Resolver::ResolveSegmentByEvents(int y, std::span<const std::uint32_t> list,
                                      std::size_t k, const SegmentEnd& run, std::uint32_t codes,
                                      std::uint32_t* out, std::size_t& scans) {
  const std::size_t first = firstColumns_[k], end = firstColumns_[k + 1];
  bool gathered = false;
  std::uint32_t previousRaw = 0;
  for (std::size_t c = first; c < end; ++c) {
    const int x = box_.left + static_cast<int>(c);
    const std::uint32_t raw = pixels_.Read(x, y);
    if (c > first && raw == previousRaw) {
      out[c] = out[c - 1];
      continue;
    }
    previousRaw = raw;
    if (EndsTranslucent(run, codes, raw, out[c])) continue;
    if (!gathered) {
      if (scans < list.size()) return false;
      scans -= list.size();
      const int at = box_.left + static_cast<int>(first);
      segmentHistory_.clear();
      for (const std::uint32_t id : list) {
        const Plan::Entry& entry = plan_.Entries()[id];
        const AxisSpan& columns = entry.span.columns;
        if (at < columns.first || at > columns.last) continue;
        const SampleMask mask = MaskAt(columns.BitsAt(at), entry.span.rows.BitsAt(y));
        if (mask != 0) segmentHistory_.push_back({entry.time, mask, entry.slot});
      }
      gathered = true;
    }
    out[c] = ResolveHistory(segmentHistory_, raw);
  }
  return true;
}

// A row's columns fall into segments whose columns all meet the same events: every
// rectangle's first and last columns are segments of their own. Events are listed once per
// segment, and within one only a column whose colour differs from its left neighbour's is
// resolved.
void Resolver::ResolveRowBySegments(int r, std::span<const std::uint32_t> list,
                                    std::uint32_t* out) {
  const int y = RowY(r);
  const int left = box_.left;
  const std::vector<Plan::Entry>& entries = plan_.Entries();
  const std::size_t segments = FindSegments(list);
  const std::uint32_t* segmentOf = segmentOf_.data();
  const std::uint32_t* firstColumns = firstColumns_.data();
  // Each segment's events, in time order: counted by differences, then placed; and its masks
  // at the batch's end, slot by slot.
  eventStart_.assign(segments + 1, 0);
  for (const std::uint32_t id : list) {
    const AxisSpan& columns = entries[id].span.columns;
    ++eventStart_[segmentOf[columns.first - left]];
    --eventStart_[segmentOf[columns.last - left] + 1];
  }
  OpenEvents(segments, true);
  for (const std::uint32_t id : list) {
    const Plan::Entry& entry = entries[id];
    const AxisBits rowBits = entry.span.rows.BitsAt(y);
    const AxisSpan& columns = entry.span.columns;
    const SampleMask inner = MaskAt(kAllAxisBits, rowBits);
    const std::uint32_t last = segmentOf[columns.last - left];
    for (std::uint32_t k = segmentOf[columns.first - left]; k <= last; ++k) {
      const int x = left + static_cast<int>(firstColumns[k]);
      const SampleMask mask =
          (x == columns.first || x == columns.last) ? MaskAt(columns.BitsAt(x), rowBits) : inner;
      if (mask != 0) PlaceEvent(k, entry, mask);
    }
  }
  std::uint32_t previousRaw = 0;
  for (std::size_t k = 0; k < segments; ++k) {
    const std::span<const Event> events(events_.data() + eventStart_[k],
                                        eventEnd_[k] - eventStart_[k]);
    const std::size_t first = firstColumns[k], end = firstColumns[k + 1];
    std::uint32_t colour = 0;
    if (!events.empty() &&
        EndsRegardless(CodesOf(segmentMasks_.data() + k * slotCount_), events.back().time,
                       colour)) {
      std::fill(out + first, out + end, colour);
      previousRaw = pixels_.Read(left + static_cast<int>(end - 1), y);
      continue;
    }
    // The segment's first column repeats its left neighbour only where both meet the same
    // events; the others wherever their colours are the same.
    std::uint32_t raw = pixels_.Read(left + static_cast<int>(first), y);
    if (first > 0 && raw == previousRaw &&
        eventEnd_[k - 1] - eventStart_[k - 1] == events.size() &&
        std::equal(events.begin(), events.end(), events_.begin() + eventStart_[k - 1])) {
      out[first] = out[first - 1];
    } else {
      out[first] = events.empty() ? raw : ResolveHistory(events, raw);
    }
    for (std::size_t i = first + 1;;) {
      const std::size_t run = RunEnd(y, i, end, raw);
      std::fill(out + i, out + run, out[i - 1]);
      if (run == end) break;
      raw = pixels_.Read(left + static_cast<int>(run), y);
      out[run] = events.empty() ? raw : ResolveHistory(events, raw);
      i = run + 1;
    }
    previousRaw = raw;
  }
}

// The first of columns from..end - 1 of row y whose colour is not `raw`, or end.
std::size_t Resolver::RunEnd(int y, std::size_t from, std::size_t end, std::uint32_t raw) const {
  const int left = box_.left;
  if (BytesPerPixel(pixels_.format) == 4) {
    const std::uint8_t* pixel = pixels_.At(left + static_cast<int>(from), y);
    for (; from < end; ++from, pixel += 4) {
      std::uint32_t value;
      std::memcpy(&value, pixel, 4);
      if (value != raw) break;
    }
    return from;
  }
  while (from < end && pixels_.Read(left + static_cast<int>(from), y) == raw) ++from;
  return from;
}

void Resolver::ResolveRowByColumns(int r, std::span<const std::uint32_t> list,
                                   std::uint32_t* out) {
  const int y = RowY(r);
  const int left = box_.left;
  const auto width = static_cast<std::size_t>(box_.Width());
  const std::vector<Plan::Entry>& entries = plan_.Entries();
  // Each column's events, in time order: counted by differences, then placed; and its masks
  // at the batch's end, slot by slot.
  eventStart_.assign(width + 1, 0);
  for (const std::uint32_t id : list) {
    const AxisSpan& columns = entries[id].span.columns;
    ++eventStart_[columns.first - left];
    --eventStart_[columns.last - left + 1];
  }
  OpenEvents(width, false);
  for (const std::uint32_t id : list) {
    const Plan::Entry& entry = entries[id];
    const AxisBits rowBits = entry.span.rows.BitsAt(y);
    const AxisSpan& columns = entry.span.columns;
    const SampleMask inner = MaskAt(kAllAxisBits, rowBits);
    for (int x = columns.first; x <= columns.last; ++x) {
      const SampleMask mask =
          (x == columns.first || x == columns.last) ? MaskAt(columns.BitsAt(x), rowBits) : inner;
      if (mask != 0) PlaceEvent(static_cast<std::size_t>(x - left), entry, mask);
    }
  }
  std::uint32_t previousRaw = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const std::uint32_t raw = pixels_.Read(left + static_cast<int>(i), y);
    const std::span<const Event> events(events_.data() + eventStart_[i],
                                        eventEnd_[i] - eventStart_[i]);
    std::uint32_t colour = 0;
    if (events.empty()) {
      out[i] = raw;
    } else if (EndsRegardless(CodesOf(segmentMasks_.data() + i * slotCount_),
                              events.back().time, colour)) {
      out[i] = colour;
    } else if (i > 0 && raw == previousRaw &&
               eventEnd_[i - 1] - eventStart_[i - 1] == events.size() &&
               std::equal(events.begin(), events.end(), events_.begin() + eventStart_[i - 1])) {
      out[i] = out[i - 1];
    } else {
      out[i] = ResolveHistory(events, raw);
    }
    previousRaw = raw;
  }
}

// The colour at the batch's end, step by step through the pixel's stretches.
std::uint32_t Resolver::ResolveHistory(std::span<const Event> events, std::uint32_t raw) {
  if (events.size() == 1) {  // beside a gap between cells: one rectangle, nothing before it
    const Event& only = events.front();
    const CoverageCode code = CodeOf(only.mask) & codeMasks_[only.slot];
    return Finish(raw, std::uint32_t{code} << (8 * only.slot), only.time);
  }
  std::array<SampleMask, kSlots> masks{};
  std::uint32_t codes = 0, time = 0;
  for (std::size_t i = 0; i < events.size();) {
    const std::uint32_t at = events[i].time, s = events[i].slot;
    raw = Advance(raw, codes, time, at);
    time = at;
    // Rectangles joining at one fill all join the path that fill paints.
    for (; i < events.size() && events[i].time == at; ++i) {
      masks[s] = Joined(s, masks[s], events[i].mask);
    }
    const CoverageCode code = CodeOf(masks[s]) & codeMasks_[s];
    codes = (codes & ~(0xFFu << (8 * s))) | std::uint32_t{code} << (8 * s);
  }
  return Finish(raw, codes, time);
}

// The colour at the batch's end of a pixel with colour `raw` before fill `from`, its codes
// staying from there on; a reset there is already skipped to.
std::uint32_t Resolver::Finish(std::uint32_t raw, std::uint32_t codes, std::uint32_t from) {
  if (codes == 0 || from >= end_ || AdvanceAlone(raw, codes, from, end_)) return raw;
  Combo& combo = ComboFor(codes);
  if (Ends(combo, from, raw)) return raw;
  return FollowCourses(combo, raw, from, end_);
}

inline std::uint32_t Resolver::Apply(const Combo& combo, std::uint32_t time,
                                     std::uint32_t raw) {
  const Plan::Fill& fill = plan_.Fills()[time];
  const int coverage = combo.coverage[fill.slot][fill.antiAlias ? 1 : 0];
  return coverage == 0 ? raw : steps_.Step(raw, fill.colour, coverage);
}

// The colour before fill `to` of a pixel with colour `raw` before fill `from`, its codes
// staying in between.
std::uint32_t Resolver::Advance(std::uint32_t raw, std::uint32_t codes, std::uint32_t from,
                                std::uint32_t to) {
  if (codes == 0 || from >= to) return raw;
  if (AdvanceAlone(raw, codes, from, to)) return raw;
  return FollowCourses(ComboFor(codes), raw, from, to);
}

// Advance by steps, until the colour meets a course of the combo.
std::uint32_t Resolver::FollowCourses(Combo& combo, std::uint32_t raw, std::uint32_t from,
                                      std::uint32_t to) {
  // The combo's courses stay as they are until this returns: where a course would be made, and
  // the patience before it, are known from the start.
  const std::uint32_t patience =
      combo.courses.empty() ? kStepsBeforeFirstCourse : kStepsBeforeAnotherCourse;
  const std::uint32_t makeAt = from + patience;
  const bool mayMake = to - from > 2 * patience && courses_.size() < kMaxCourses &&
                       courseValues_ + (end_ - makeAt) < kMaxCourseValues;
  // A last stretch too short to wait for a course is stepped to the end at once: its colours
  // are kept as a course for the combo's later pixels (late in the batch, many pixels each
  // take a few dozen fills), while the combo has few.
  const bool keep = !mayMake && to == end_ && combo.courses.size() < kMaxShortCourses &&
                    courses_.size() < kMaxCourses &&
                    courseValues_ + (to - from) < kMaxCourseValues;
  const std::uint32_t stop = mayMake ? makeAt : to;
  const CourseView* courses = combo.courses.data();
  const CourseView* coursesEnd = courses + combo.courses.size();
  std::vector<std::uint32_t> kept;
  if (keep) kept.reserve(to - from + 1);
  std::uint32_t time = from;
  for (;; ++time) {
    for (const CourseView* course = courses; course != coursesEnd; ++course) {
      if (course->start <= time && course->values[time - course->start] == raw) {
        Spend(time - from);
        return course->values[to - course->start];
      }
    }
    if (keep) kept.push_back(raw);
    if (time == stop) break;
    raw = Apply(combo, time, raw);
  }
  Spend(time - from);
  if (keep) KeepCourse(combo, from, std::move(kept));
  if (time == to) return raw;
  return AddCourse(combo, time, raw).values[to - time];
}

// A fill step keeps every channel in order, for pixels of one alpha: premultiplying,
// compositing and dividing by alpha each keep it, and a pixel's alpha goes its own way,
// whatever its channels. So two bounds, a pixel with every channel at 0 and one with every
// channel full, that end as one colour prove that every pixel of their alpha ends as it.
// Alpha keeps its order too: pixels with alphas between two that meet meet as well. An opaque
// pixel stays opaque; a translucent one stays translucent where no fill of the combo, at the
// highest alpha its slot paints with that smoothing, lifts 254 to 255. So opaque pixels, and
// translucent ones, each end as one colour (their ending) from the fill where their bounds
// start, once the bounds meet.
//
// Where that holds: the colour at the batch's end of a pixel whose last stretch takes the
// combo from fill `from`, with colour `raw` there.
bool Resolver::Ends(Combo& combo, std::uint32_t from, std::uint32_t& raw) {
  if (EndsWhatever(combo, from, raw)) return true;
  const bool opaque = !alphaFormat_ || raw >> 24 == 0xFF;
  const Ending& ending = opaque ? combo.opaque : combo.translucent;
  if (!ending.known || from > ending.from) return false;
  raw = ending.colour;
  return true;
}

// Ends for every colour: bounds with alpha 0 and 255 meet too (where no fill keeps a pixel
// translucent), or every pixel is opaque.
bool Resolver::EndsWhatever(Combo& combo, std::uint32_t from, std::uint32_t& raw) {
  const Ending& ending = alphaFormat_ ? combo.any : combo.opaque;
  if (!ending.known) {
    ++combo.arrivals;
    Bound(combo);
  }
  if (!ending.known || from > ending.from) return false;
  raw = ending.colour;
  return true;
}

// Tries the combo's bounds from as many fills before the end as the pixels that came to it
// pay for, kBoundStepsPerPixel a pixel: a combo few pixels end under costs few steps.
void Resolver::Bound(Combo& combo) {
  constexpr std::uint32_t kDone = 0xFFFFFFFFu;
  if (combo.boundSteps == kDone) return;
  if (combo.boundSteps == 0) {
    combo.boundSteps = std::max<std::uint32_t>(allowed_.boundSteps, 1);
    combo.translucentKept = alphaFormat_ && KeepsTranslucent(combo);
  }
  const std::uint64_t paid = std::max<std::uint64_t>(
      allowed_.boundSteps, std::uint64_t{kBoundStepsPerPixel} * combo.arrivals);
  const std::uint32_t low = pixels_.format == StoredFormat::Rgb24 ? 0 : 0xFF000000u;
  const std::uint32_t high = pixels_.format == StoredFormat::Rgb24 ? 0x00FFFFFFu : 0xFFFFFFFFu;
  while (combo.boundSteps <= paid) {
    const std::uint32_t steps = combo.boundSteps;
    const std::uint32_t from = steps < end_ ? end_ - steps : 0;
    if (!combo.opaque.known) combo.opaque = EndingFrom(combo, from, low, high, false);
    if (combo.translucentKept && !combo.translucent.known) {
      combo.translucent = EndingFrom(combo, from, 0, 0xFEFFFFFFu, true);
    }
    // Alphas 0 and 255 meet only where every translucent pixel turns opaque.
    const bool any = alphaFormat_ && !combo.translucentKept;
    if (any && !combo.any.known) combo.any = EndingFrom(combo, from, 0, 0xFFFFFFFFu, true);
    const bool all = combo.opaque.known &&
                     (combo.translucentKept ? combo.translucent.known : combo.any.known || !any);
    if (all || from == 0 || steps >= kMaxBoundSteps) {
      combo.boundSteps = kDone;
      return;
    }
    combo.boundSteps = 4 * steps;
  }
}

// Whether a translucent pixel stays so under every fill of the combo: the alpha a fill leaves
// grows with the fill's alpha and coverage and with the pixel's.
bool Resolver::KeepsTranslucent(const Combo& combo) const {
  for (std::size_t s = 0; s < plan_.Slots().size(); ++s) {
    for (int smoothed = 0; smoothed < 2; ++smoothed) {
      const int coverage = combo.coverage[s][smoothed];
      const std::uint32_t alpha = plan_.Slots()[s].mostAlpha[smoothed];
      if (coverage != 0 && CompositeOver(0xFE000000u, alpha << 24, coverage) >> 24 == 0xFF) {
        return false;
      }
    }
  }
  return true;
}

// Steps the bounds `low` and `high` from fill `from` to the batch's end: first their alphas
// where `alphaFirst` (then their channels, from 0 and from full at the alpha met), then their
// colours. An ending where they meet.
Resolver::Ending Resolver::EndingFrom(const Combo& combo, std::uint32_t from, std::uint32_t low,
                                      std::uint32_t high, bool alphaFirst) {
  std::uint32_t lower = low, upper = high, time = from;
  if (alphaFirst) {
    for (; time < end_ && (lower ^ upper) >> 24 != 0; ++time) {
      lower = Apply(combo, time, lower);
      upper = Apply(combo, time, upper);
    }
    lower &= 0xFF000000u;
    upper = lower | 0x00FFFFFFu;
  }
  for (; time < end_ && lower != upper; ++time) {
    lower = Apply(combo, time, lower);
    upper = Apply(combo, time, upper);
  }
  const bool met = lower == upper;
  for (; met && time < end_; ++time) lower = Apply(combo, time, lower);
  Spend(2 * (end_ - from));
  if (!met) return {};
  return {true, from, lower};
}

// An opaque colour at full coverage leaves the same colour whatever was there (CompositeOver):
// only the fills after the last such one from `from` on matter. Moves raw and from past it, if
// there is one.
bool Resolver::SkipToLastReset(std::uint32_t& raw, std::uint32_t codes,
                               std::uint32_t& from) const {
  std::uint32_t last = 0;  // 1 + the time of the last reset, or 0
  for (std::uint32_t rest = codes; rest != 0;) {
    const int s = std::countr_zero(rest) / 8;
    const auto code = static_cast<CoverageCode>(codes >> (8 * s));
    rest &= ~(0xFFu << (8 * s));
    const Plan::Slot& slot = plan_.Slots()[s];
    for (int smoothed = 0; smoothed < 2; ++smoothed) {
      const std::uint32_t reset = slot.lastOpaque[smoothed];
      if (reset > from && reset > last &&
          CoverageFromCode(code, smoothed == 1) == kFullCoverage) {
        last = reset;
      }
    }
  }
  if (last == 0) return false;
  const Plan::Fill& fill = plan_.Fills()[last - 1];
  raw = PremultipliedToRaw(fill.colour, pixels_.format);
  from = last;
  return true;
}

// Advance for a pixel that one slot alone covers, where that slot's fills in between are all
// alike: the colour is the n-th of a chain. Answers false when that does not hold.
bool Resolver::AdvanceAlone(std::uint32_t& raw, std::uint32_t codes, std::uint32_t from,
                            std::uint32_t to) {
  const int s = std::countr_zero(codes) / 8;
  if ((codes >> (8 * s)) > 0xFF) return false;  // another slot covers it too
  const Plan::Slot& slot = plan_.Slots()[s];
  const std::uint32_t first = slot.fillsBefore[from], last = slot.fillsBefore[to];
  if (first == last) return true;
  const std::uint32_t streak = slot.streaks[first];
  if (streak != slot.streaks[last - 1]) return false;
  // Most such pixels start from one colour (the bitmap's) and take enough fills to settle.
  Combo::Settled& settled = ComboFor(codes).settled;
  if (settled.known && settled.start == raw && settled.streak == streak &&
      last - first >= settled.length) {
    raw = settled.colour;
    return true;
  }
  const Plan::Fill& fill = plan_.Fills()[slot.times[first]];
  const int coverage =
      CoverageFromCode(static_cast<CoverageCode>(codes >> (8 * s)), fill.antiAlias);
  if (coverage == 0) return true;
  if (chainValues_ > kMaxChainValues) {
    chains_.clear();
    chainOf_ = ProbeTable<ChainKey, ChainKeyHash>();
    chainValues_ = 0;
  }
  const ChainKey key{std::uint64_t{raw} << 32 | fill.colour, coverage};
  std::uint32_t id = chainOf_.Find(key);
  if (id == kNone) {
    id = static_cast<std::uint32_t>(chains_.size());
    chains_.emplace_back();
    chainOf_.Put(key, id);
  }
  const std::size_t made = chainValues_;
  const std::uint32_t start = raw;
  Chain& chain = chains_[id];
  raw = chain.After(
      raw, last - first,
      [&](std::uint32_t from) { return steps_.Step(from, fill.colour, coverage); }, chainValues_);
  Spend(chainValues_ - made);
  const std::size_t length = chain.values.size() - 1;
  if (chain.settled && length <= last - first) {
    settled = {true, start, streak, static_cast<std::uint32_t>(length), raw};
  }
  return true;
}

std::size_t Resolver::ChainKeyHash::operator()(const ChainKey& key) const {
  return Mix(key.colours + static_cast<std::uint64_t>(key.coverage) * 0x9E3779B97F4A7C15ull);
}

Resolver::Combo& Resolver::FindCombo(std::uint32_t codes) {
  const auto [found, made] = combos_.try_emplace(codes);
  if (made) {
    for (int s = 0; s < kSlots; ++s) {
      const auto code = static_cast<CoverageCode>(codes >> (8 * s));
      found->second.coverage[s][0] = static_cast<std::uint8_t>(CoverageFromCode(code, false));
      found->second.coverage[s][1] = static_cast<std::uint8_t>(CoverageFromCode(code, true));
    }
  }
  // The map's elements stay put as it grows.
  recentCombos_[RecentIndex(codes)] = {codes, &found->second};
  return found->second;
}

// A course of values already stepped.
void Resolver::KeepCourse(Combo& combo, std::uint32_t start, std::vector<std::uint32_t> values) {
  Course& made = courses_.emplace_back();
  made.start = start;
  made.values = std::move(values);
  courseValues_ += made.values.size();
  combo.courses.push_back({start, made.values.data()});
}

const Resolver::Course& Resolver::AddCourse(Combo& combo, std::uint32_t start,
                                                    std::uint32_t raw) {
  Course& made = courses_.emplace_back();
  made.start = start;
  made.values.resize(end_ - start + 1);
  made.values[0] = raw;
  for (std::uint32_t time = start; time < end_; ++time) {
    raw = Apply(combo, time, raw);
    made.values[time - start + 1] = raw;
  }
  courseValues_ += made.values.size();
  combo.courses.push_back({start, made.values.data()});
  Spend(end_ - start);
  return made;
}

void Resolver::Spend(std::size_t steps) {
  spent_ += steps;
  if (spent_ > budget_) throw OverBudget{};
}

}  // namespace vantrel::platform::gdiplus::timeline
