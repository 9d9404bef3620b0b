// The search behind the ADPCM encoders: a beam over the decoder's states that keeps the best
// path into each state (or group of states the codec's model treats as one) and decides its
// codes a bounded delay behind the newest sample.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace vplay::voc {

// A codec's decoder as the search sees it (`Model`):
//   State                           the decoder's state, copied freely
//   unsigned positions() const      codes per byte; a code's rule may depend on its place
//   unsigned magnitudes(unsigned position) const
//                                   codes of each sign: code = sign · magnitudes + magnitude
//   Child child(State, unsigned position, unsigned code) const
//                                   {State state; int sample}: the state after the code and
//                                   the sample it outputs; of one sign, the samples never fall
//                                   as the magnitude grows (positive) or never rise (negative)
//   unsigned nearest(State, unsigned position, unsigned sign, int target) const
//                                   the code of that sign whose sample comes nearest
//   std::uint32_t key(State) const  the search keeps one path per key: equal for equal states
//                                   (and for states it may treat as one)
//   std::uint32_t key_count() const the keys lie below it
template <class Model>
class BeamSearch {
 public:
  using State = typename Model::State;

  // Keeps `beam` states after each code; decides codes in runs of `delay` once 2 × `delay`
  // are waiting, so memory stays bounded however long the sound.
  BeamSearch(Model model, int beam, int delay)
      : model_(model),
        beam_(kept_beam(model, beam)),
        delay_(static_cast<std::size_t>(delay)),
        window_(2 * delay_),
        history_(window_ * beam_),
        path_(window_) {
    entries_.reserve(2 * beam_);
    kept_.reserve(2 * beam_);
    slots_.resize(model_.key_count());
    reset(State{});
  }

  // One state, no codes waiting: where a block starts.
  void reset(State state) {
    if (held_ > 0) {
      throw std::logic_error("ADPCM codes are still waiting on the search");
    }
    candidates_.assign(1, {0, state});
    position_ = 0;
  }

  // Searches one more code towards `target`; passes each code decided to `sink(code, sample)`.
  template <class Sink>
  void step(int target, Sink&& sink) {
    expand(target);
    if (held_ == window_) {
      decide(delay_, sink);
    }
  }

  // Decides every code still waiting along the best path, which becomes the only state.
  template <class Sink>
  void flush(Sink&& sink) {
    if (held_ == 0) {
      return;
    }
    const std::size_t best = best_candidate();
    trace(best);
    emit(held_, sink);
    const Candidate kept = candidates_[best];
    candidates_.assign(1, kept);
    held_ = 0;
    first_ = 0;
  }

  // Codes since the last reset, modulo the codes per byte.
  unsigned position() const { return position_; }
  std::size_t held() const { return held_; }

 private:
  using Child = typename Model::Child;
  struct Candidate {
    std::int64_t cost;
    State state;
  };
  struct Link {
    std::uint16_t parent;
    std::uint8_t code;
    std::int32_t sample;
  };
  struct Entry {
    std::int64_t cost;
    State state;
    Link link;
  };
  // Where the path into a key stands among the entries, when stamped with this step.
  struct Slot {
    std::uint32_t stamp = 0;
    std::uint32_t index = 0;
  };
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
  // Twice the widest beam fits the index; costs beyond the ceiling (paths far worse than the
  // best) compare as equal.
  static constexpr unsigned kIndexBits = 21;
  static constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kIndexBits) - 1;
  static constexpr std::int64_t kCostCeiling = (std::int64_t{1} << (64 - kIndexBits)) - 1;

  static std::size_t kept_beam(const Model& model, int beam) {
    if (beam < 1 || beam > std::numeric_limits<std::uint16_t>::max()) {
      throw std::invalid_argument("ADPCM beam must be 1 … 65535");
    }
    // More paths than keys are never kept.
    return std::min<std::size_t>(static_cast<std::size_t>(beam), model.key_count());
  }

  // Every code from every kept state; the best path into each new state, the `beam_` best.
  // Of one sign, the codes' samples run in order of magnitude, so their errors fall to the
  // nearest and rise after it. The nearest codes of each state and sign are offered first:
  // the `beam_`-th best of them bounds the cost of the paths kept, and the other codes are
  // tried outwards from the nearest, each side stopping at the first code past the bound.
  void expand(int target) {
    const unsigned magnitudes = model_.magnitudes(position_);
    nearest_.resize(2 * candidates_.size());
    entries_.clear();
    next_stamp();
    threshold_ = kNone;
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
      for (unsigned sign = 0; sign < 2; ++sign) {
        const unsigned nearest = model_.nearest(candidates_[i].state, position_, sign, target);
        nearest_[2 * i + sign] = static_cast<std::uint8_t>(nearest);
        try_code(i, nearest, target);
      }
    }
    if (entries_.size() > beam_) {
      shrink();
    }
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
      if (candidates_[i].cost >= threshold_) {
        continue;
      }
      for (unsigned sign = 0; sign < 2; ++sign) {
        const unsigned nearest = nearest_[2 * i + sign];
        for (unsigned code = nearest + 1;
             code < (sign + 1) * magnitudes && try_code(i, code, target); ++code) {
        }
        for (unsigned code = nearest; code-- > sign * magnitudes && try_code(i, code, target);) {
        }
      }
    }
    if (entries_.size() > beam_) {
      shrink();
    }
    Link* layer = &history_[layer_index(held_) * beam_];
    candidates_.resize(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      candidates_[i] = {entries_[i].cost, entries_[i].state};
      layer[i] = entries_[i].link;
    }
    // Only differences of cost matter; this keeps them far from overflow on long sounds.
    const std::int64_t least = candidates_[best_candidate()].cost;
    for (Candidate& candidate : candidates_) {
      candidate.cost -= least;
    }
    ++held_;
    position_ = (position_ + 1) % model_.positions();
  }

  // Offers the path through code `code` of candidate `from` unless it costs the threshold.
  bool try_code(std::size_t from, unsigned code, int target) {
    const Child child = model_.child(candidates_[from].state, position_, code);
    const std::int64_t error = child.sample - target;
    const std::int64_t cost = candidates_[from].cost + error * error;
    if (cost >= threshold_) {
      return false;
    }
    offer(cost, child.state,
          {static_cast<std::uint16_t>(from), static_cast<std::uint8_t>(code), child.sample});
    return true;
  }

  void offer(std::int64_t cost, State state, Link link) {
    Slot& slot = find_slot(model_.key(state));
    if (slot.stamp == stamp_) {
      Entry& entry = entries_[slot.index];
      if (cost < entry.cost) {
        entry = {cost, state, link};
      }
      return;
    }
    slot.stamp = stamp_;
    slot.index = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({cost, state, link});
    if (entries_.size() == 2 * beam_) {
      shrink();
    }
  }

  // Keeps the `beam_` cheapest entries; costlier offers are refused from now on.
  void shrink() {
    const std::vector<std::uint64_t>& cheapest = select_cheapest();
    kept_.resize(beam_);
    for (std::size_t i = 0; i < beam_; ++i) {
      kept_[i] = entries_[cheapest[i] & kIndexMask];
    }
    threshold_ = entries_[cheapest[beam_ - 1] & kIndexMask].cost;
    entries_.swap(kept_);
    next_stamp();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      Slot& slot = find_slot(model_.key(entries_[i].state));
      slot.stamp = stamp_;
      slot.index = static_cast<std::uint32_t>(i);
    }
  }

  // The entries' costs and indices packed in one word each, the `beam_` cheapest first.
  const std::vector<std::uint64_t>& select_cheapest() {
    packed_.resize(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const auto cost = static_cast<std::uint64_t>(std::min(entries_[i].cost, kCostCeiling));
      packed_[i] = cost << kIndexBits | i;
    }
    std::partial_sort(packed_.begin(), packed_.begin() + static_cast<std::ptrdiff_t>(beam_),
                      packed_.end());
    return packed_;
  }

  Slot& find_slot(std::uint32_t key) { return slots_[key]; }

  void next_stamp() {
    if (++stamp_ == 0) {
      std::fill(slots_.begin(), slots_.end(), Slot{});
      stamp_ = 1;
    }
  }

  // Decides the oldest `count` codes along the best path and drops every state that does not
  // descend from the one they lead to.
  template <class Sink>
  void decide(std::size_t count, Sink& sink) {
    trace(best_candidate());
    emit(count, sink);
    const std::uint16_t decided = path_[count - 1];
    Link* newest = &history_[layer_index(held_ - 1) * beam_];
    std::size_t kept = 0;
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
      std::uint16_t index = static_cast<std::uint16_t>(i);
      for (std::size_t layer = held_ - 1; layer >= count; --layer) {
        index = history_[layer_index(layer) * beam_ + index].parent;
      }
      if (index == decided) {
        candidates_[kept] = candidates_[i];
        newest[kept] = newest[i];
        ++kept;
      }
    }
    candidates_.resize(kept);
    first_ = (first_ + count) % window_;
    held_ -= count;
  }

  // The index of the path ending at candidate `last` in each waiting layer.
  void trace(std::size_t last) {
    std::uint16_t index = static_cast<std::uint16_t>(last);
    for (std::size_t layer = held_; layer-- > 0;) {
      path_[layer] = index;
      index = history_[layer_index(layer) * beam_ + index].parent;
    }
  }

  template <class Sink>
  void emit(std::size_t count, Sink& sink) {
    for (std::size_t layer = 0; layer < count; ++layer) {
      const Link& link = history_[layer_index(layer) * beam_ + path_[layer]];
      sink(link.code, link.sample);
    }
  }

  std::size_t best_candidate() const {
    std::size_t best = 0;
    for (std::size_t i = 1; i < candidates_.size(); ++i) {
      if (candidates_[i].cost < candidates_[best].cost) {
        best = i;
      }
    }
    return best;
  }

  std::size_t layer_index(std::size_t layer) const { return (first_ + layer) % window_; }

  Model model_;
  std::size_t beam_;
  std::size_t delay_;
  std::size_t window_;
  std::vector<Candidate> candidates_;
  std::vector<Entry> entries_;
  std::vector<Entry> kept_;
  std::vector<std::uint64_t> packed_;
  // Scratch of expand(): each state's nearest code of each sign.
  std::vector<std::uint8_t> nearest_;
  std::vector<Slot> slots_;
  std::uint32_t stamp_ = 0;
  std::int64_t threshold_ = kNone;
  // The links of the waiting layers, `beam_` per layer, in a ring from `first_`.
  std::vector<Link> history_;
  std::vector<std::uint16_t> path_;
  std::size_t first_ = 0;
  std::size_t held_ = 0;
  unsigned position_ = 0;
};

}  // namespace vplay::voc
