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
//   Moves moves(State, unsigned position) const
//                                   what every code does from the state, worked out once
//   Child child(const Moves&, unsigned code) const
//                                   {State state; int sample}: the state after the code and
//                                   the sample it outputs; of one sign, the samples never fall
//                                   as the magnitude grows (positive) or never rise (negative)
//   std::uint32_t key(State) const  the search keeps one path per key: equal for equal states
//                                   (and for states it may treat as one)
//   std::uint32_t key_count() const the keys lie below it
//   unsigned start(const Moves&, unsigned sign, int target) const
//                                   the magnitude each sign's codes are tried from, outwards:
//                                   the nearest, or 0 (of paths that cost the same, the one
//                                   tried first is kept)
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
        entries_(beam_),
        keys_(beam_),
        ranked_(beam_),
        ranks_(beam_),
        history_(window_ * beam_),
        path_(window_) {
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
    trace(0);
    emit(held_, sink);
    candidates_.resize(1);
    held_ = 0;
    first_ = 0;
  }

  // Codes since the last reset, modulo the codes per byte.
  unsigned position() const { return position_; }
  std::size_t held() const { return held_; }

 private:
  using Child = typename Model::Child;
  using Moves = typename Model::Moves;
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
  // An entry's place in the ranking: its cost, and where it is kept.
  struct Ranked {
    std::int64_t cost;
    std::uint32_t entry;
  };
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

  static std::size_t kept_beam(const Model& model, int beam) {
    if (beam < 1 || beam > std::numeric_limits<std::uint16_t>::max()) {
      throw std::invalid_argument("ADPCM beam must be 1 … 65535");
    }
    // More paths than keys are never kept.
    return std::min<std::size_t>(static_cast<std::size_t>(beam), model.key_count());
  }

  // Every code from every kept state; the best path into each new state, the `beam_` best.
  // Once `beam_` paths are kept, the costliest of them bounds the cost of any path let in.
  // Of one sign, the codes' samples run in order of magnitude, so their errors fall to the
  // nearest and rise after it: each sign's codes are tried outwards from the model's start,
  // each side stopping at the first code past the bound whose sample has reached the target.
  // The states are kept cheapest first, so the bound is tight when the costly ones come, and
  // the states that already cost the bound are not expanded.
  void expand(int target) {
    const unsigned magnitudes = model_.magnitudes(position_);
    count_ = 0;
    next_stamp();
    threshold_ = kNone;
    for (std::size_t i = 0; i < candidates_.size() && candidates_[i].cost < threshold_; ++i) {
      const Candidate parent = candidates_[i];
      const Moves moves = model_.moves(parent.state, position_);
      for (unsigned sign = 0; sign < 2; ++sign) {
        const unsigned first = sign * magnitudes;
        const unsigned start = first + model_.start(moves, sign, target);
        // Of the positive codes the samples rise with the magnitude, of the negative they fall.
        for (unsigned code = start; code < first + magnitudes; ++code) {
          if (!tried(parent.cost, moves, i, code, target, sign == 0)) {
            break;
          }
        }
        for (unsigned code = start; code-- > first;) {
          if (!tried(parent.cost, moves, i, code, target, sign != 0)) {
            break;
          }
        }
      }
    }
    Link* layer = &history_[layer_index(held_) * beam_];
    candidates_.resize(count_);
    for (std::size_t i = 0; i < count_; ++i) {
      const Entry& entry = entries_[ranked_[i].entry];
      candidates_[i] = {entry.cost, entry.state};
      layer[i] = entry.link;
    }
    // Only differences of cost matter; this keeps them far from overflow on long sounds.
    const std::int64_t least = candidates_[0].cost;
    for (Candidate& candidate : candidates_) {
      candidate.cost -= least;
    }
    ++held_;
    if (++position_ == model_.positions()) {
      position_ = 0;
    }
  }

  // Offers the path through code `code` of candidate `from` unless it costs the bound; false
  // once the walk may stop there, its sample having reached the target (along a walk whose
  // samples rise or fall) and the errors only growing after it.
  bool tried(std::int64_t from_cost, const Moves& moves, std::size_t from, unsigned code,
             int target, bool rising) {
    const Child child = model_.child(moves, code);
    const std::int64_t error = child.sample - target;
    const std::int64_t cost = from_cost + error * error;
    if (cost < threshold_) {
      offer(cost, child, from, code);
      return true;
    }
    return rising ? error < 0 : error > 0;
  }

  // A new key takes a free entry, or once `beam_` are kept the costliest one's; a cheaper path
  // into a kept key replaces its entry. Either way the entry rises to its rank.
  void offer(std::int64_t cost, const Child& child, std::size_t from, unsigned code) {
    const std::uint32_t key = model_.key(child.state);
    Slot& slot = slots_[key];
    std::size_t rank = 0;
    std::uint32_t index = slot.index;
    if (slot.stamp == stamp_) {
      Entry& entry = entries_[index];
      if (cost >= entry.cost) {
        return;
      }
      rank = ranks_[index];
      fill(entry, cost, child, from, code);
    } else {
      if (count_ < beam_) {
        index = static_cast<std::uint32_t>(count_);
        rank = count_++;
      } else {
        rank = beam_ - 1;
        index = ranked_[rank].entry;
        slots_[keys_[index]].stamp = 0;
      }
      fill(entries_[index], cost, child, from, code);
      keys_[index] = key;
      slot = {stamp_, index};
    }
    rise(rank, {cost, index});
    if (count_ == beam_) {
      threshold_ = ranked_[beam_ - 1].cost;
    }
  }

  // Field by field: an entry built whole on the stack is read back in wider words than its
  // parts were written in, a stall on every path kept.
  static void fill(Entry& entry, std::int64_t cost, const Child& child, std::size_t from,
                   unsigned code) {
    entry.cost = cost;
    entry.state = child.state;
    entry.link.parent = static_cast<std::uint16_t>(from);
    entry.link.code = static_cast<std::uint8_t>(code);
    entry.link.sample = child.sample;
  }

  // Puts `moving`, which takes the place at `rank` at a lower cost, above every costlier one.
  void rise(std::size_t rank, Ranked moving) {
    for (; rank > 0 && ranked_[rank - 1].cost > moving.cost; --rank) {
      ranked_[rank] = ranked_[rank - 1];
      ranks_[ranked_[rank].entry] = static_cast<std::uint32_t>(rank);
    }
    ranked_[rank] = moving;
    ranks_[moving.entry] = static_cast<std::uint32_t>(rank);
  }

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
    trace(0);
    emit(count, sink);
    const std::uint16_t decided = path_[count - 1];
    Link* newest = &history_[layer_index(held_ - 1) * beam_];
    // Every state's ancestor, a layer back at a time: the states' walks are independent.
    ancestors_.resize(candidates_.size());
    for (std::size_t i = 0; i < ancestors_.size(); ++i) {
      ancestors_[i] = static_cast<std::uint16_t>(i);
    }
    for (std::size_t layer = held_ - 1; layer >= count; --layer) {
      const Link* links = &history_[layer_index(layer) * beam_];
      for (std::uint16_t& ancestor : ancestors_) {
        ancestor = links[ancestor].parent;
      }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
      if (ancestors_[i] == decided) {
        candidates_[kept] = candidates_[i];
        newest[kept] = newest[i];
        ++kept;
      }
    }
    candidates_.resize(kept);
    first_ = layer_index(count);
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

  // Both lie below the window's size, so their sum wraps with one subtraction.
  std::size_t layer_index(std::size_t layer) const {
    const std::size_t index = first_ + layer;
    return index < window_ ? index : index - window_;
  }

  Model model_;
  std::size_t beam_;
  std::size_t delay_;
  std::size_t window_;
  // The states kept after the last code, cheapest first.
  std::vector<Candidate> candidates_;
  // The paths of this step: `count_` entries, each with its key, ranked cheapest first.
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> keys_;
  std::vector<Ranked> ranked_;
  // Each entry's place in `ranked_`.
  std::vector<std::uint32_t> ranks_;
  std::size_t count_ = 0;
  std::vector<Slot> slots_;
  std::uint32_t stamp_ = 0;
  std::int64_t threshold_ = kNone;
  // The links of the waiting layers, `beam_` per layer, in a ring from `first_`.
  std::vector<Link> history_;
  std::vector<std::uint16_t> path_;
  // Scratch of decide(): each state's ancestor in a waiting layer.
  std::vector<std::uint16_t> ancestors_;
  std::size_t first_ = 0;
  std::size_t held_ = 0;
  unsigned position_ = 0;
};

}  // namespace vplay::voc
