// The ADPCM encoders: the card's decoders as models for the beam search, the reference byte
// of the 8-bit codecs, the packing of codes into bytes and the padding of the last byte.
#include "voc/adpcm_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <stdexcept>

#include "voc/adpcm16_codes.h"
#include "voc/adpcm_encoder_probe.h"
#include "voc/adpcm_models.h"
#include "voc/adpcm_search.h"

namespace vplay::voc {
namespace {

using namespace adpcm_model;

// How many codes the search holds back before deciding them: paths into different states
// have almost always met again by then, so deciding later would not change the codes.
constexpr int kDecisionDelay = 128;

// The search of one codec and layout, with the decoded samples of its codes kept for tests.
class CodecSearch {
 public:
  virtual ~CodecSearch() = default;
  virtual void start_block() = 0;
  virtual void encode(std::span<const std::uint8_t>, std::vector<std::uint8_t>&) {
    throw std::logic_error("this ADPCM codec encodes 16-bit samples");
  }
  virtual void encode(std::span<const std::int16_t>, std::vector<std::uint8_t>&) {
    throw std::logic_error("this ADPCM codec encodes 8-bit samples");
  }
  virtual void finish(std::vector<std::uint8_t>& out) = 0;
  // The decoded samples in the order the decoder outputs them.
  virtual std::vector<int> decoded() const = 0;

  void keep(unsigned channel, int sample) {
    if (keeps_decoded) {
      decoded_by_channel[channel].push_back(sample);
    }
  }
  bool keeps_decoded = false;
  std::array<std::vector<int>, 2> decoded_by_channel;
};

void require_idle(bool idle) {
  if (!idle) {
    throw std::logic_error("an ADPCM block must be finished before the next starts");
  }
}

// Codecs 1, 2 and 3: one decoder for both channels of stereo, which alternate.
class Adpcm8Search final : public CodecSearch {
 public:
  Adpcm8Search(Codec codec, unsigned channels, int beam)
      : rules_(rules_for(codec)),
        channels_(channels),
        search_({&rules_, adpcm8_merge_shift(codec, beam)}, beam, kDecisionDelay) {}

  void start_block() override {
    require_idle(search_.held() == 0);
    reference_pending_ = true;
    index_ = 0;
  }

  using CodecSearch::encode;
  void encode(std::span<const std::uint8_t> samples, std::vector<std::uint8_t>& out) override {
    const auto sink = [&](unsigned code, int sample) { pack(code, sample, out); };
    for (const std::uint8_t sample : samples) {
      if (reference_pending_) {
        reference_pending_ = false;
        out.push_back(sample);
        keep(0, sample);
        search_.reset({sample, 0});
        last_.fill(sample);
      } else {
        search_.step(sample, sink);
        last_[index_ % channels_] = sample;
      }
      ++index_;
    }
  }

  // The last byte is filled by searching on towards each channel's last sample.
  void finish(std::vector<std::uint8_t>& out) override {
    if (reference_pending_) {
      return;
    }
    const auto sink = [&](unsigned code, int sample) { pack(code, sample, out); };
    for (; search_.position() != 0; ++index_) {
      search_.step(last_[index_ % channels_], sink);
    }
    search_.flush(sink);
  }

  std::vector<int> decoded() const override { return decoded_by_channel[0]; }

 private:
  void pack(unsigned code, int sample, std::vector<std::uint8_t>& out) {
    keep(0, sample);
    byte_ |= static_cast<std::uint8_t>(code << rules_.shift[filled_]);
    if (++filled_ == rules_.positions) {
      out.push_back(byte_);
      byte_ = 0;
      filled_ = 0;
    }
  }

  const Adpcm8Rules& rules_;
  unsigned channels_;
  BeamSearch<Adpcm8Model> search_;
  bool reference_pending_ = true;
  // Samples since the block started: the next one's channel.
  std::uint64_t index_ = 0;
  std::array<int, 2> last_{0x80, 0x80};
  std::uint8_t byte_ = 0;
  unsigned filled_ = 0;
};

// Codec 0x0200: one decoder per channel, the left one's nibble high in stereo.
class Adpcm16Search final : public CodecSearch {
 public:
  Adpcm16Search(unsigned channels, int beam) {
    for (unsigned channel = 0; channel < channels; ++channel) {
      searches_.emplace_back(Adpcm16Model{merge_shift(12, beam, 6)}, beam, kDecisionDelay);
    }
  }

  void start_block() override {
    for (auto& search : searches_) {
      require_idle(search.held() == 0);
    }
    for (auto& search : searches_) {
      search.reset({});
    }
    index_ = 0;
    last_.fill(0);
  }

  using CodecSearch::encode;
  void encode(std::span<const std::int16_t> samples, std::vector<std::uint8_t>& out) override {
    for (const std::int16_t sample : samples) {
      const unsigned channel = channel_of(index_++);
      step(channel, sample);
      last_[channel] = sample;
    }
    pack(out);
  }

  // A lone nibble is paired with one that holds its channel at its last sample.
  void finish(std::vector<std::uint8_t>& out) override {
    if (searches_.size() == 1 ? searches_[0].position() != 0 : index_ % 2 != 0) {
      const unsigned channel = channel_of(index_++);
      step(channel, last_[channel]);
    }
    for (unsigned channel = 0; channel < searches_.size(); ++channel) {
      searches_[channel].flush(sink(channel));
    }
    pack(out);
  }

  std::vector<int> decoded() const override {
    if (searches_.size() == 1) {
      return decoded_by_channel[0];
    }
    std::vector<int> interleaved;
    const auto& [left, right] = decoded_by_channel;
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
      for (const auto* channel : {&left, &right}) {
        if (i < channel->size()) {
          interleaved.push_back((*channel)[i]);
        }
      }
    }
    return interleaved;
  }

 private:
  unsigned channel_of(std::uint64_t index) const {
    return static_cast<unsigned>(index % searches_.size());
  }

  struct Sink {
    void operator()(unsigned code, int sample) const {
      search->keep(channel, sample);
      search->nibbles_[channel].push_back(static_cast<std::uint8_t>(code));
    }
    Adpcm16Search* search;
    unsigned channel;
  };
  Sink sink(unsigned channel) { return {this, channel}; }

  void step(unsigned channel, int target) { searches_[channel].step(target, sink(channel)); }

  // Whole bytes from the nibbles decided: in mono two in turn, in stereo left with right.
  void pack(std::vector<std::uint8_t>& out) {
    auto& [high, low] = nibbles_;
    std::size_t pairs = 0;
    if (searches_.size() == 1) {
      pairs = high.size() / 2;
      for (std::size_t i = 0; i < pairs; ++i) {
        out.push_back(static_cast<std::uint8_t>(high[2 * i] << 4 | high[2 * i + 1]));
      }
      high.erase(high.begin(), high.begin() + static_cast<std::ptrdiff_t>(2 * pairs));
      return;
    }
    pairs = std::min(high.size(), low.size());
    for (std::size_t i = 0; i < pairs; ++i) {
      out.push_back(static_cast<std::uint8_t>(high[i] << 4 | low[i]));
    }
    high.erase(high.begin(), high.begin() + static_cast<std::ptrdiff_t>(pairs));
    low.erase(low.begin(), low.begin() + static_cast<std::ptrdiff_t>(pairs));
  }

  std::vector<BeamSearch<Adpcm16Model>> searches_;
  std::array<std::vector<std::uint8_t>, 2> nibbles_;
  std::uint64_t index_ = 0;
  std::array<int, 2> last_{};
};

std::unique_ptr<CodecSearch> make_search(Codec codec, unsigned channels, int beam) {
  if (channels != 1 && channels != 2) {
    throw std::invalid_argument("ADPCM encodes 1 or 2 channels");
  }
  if (has_reference_byte(codec)) {
    return std::make_unique<Adpcm8Search>(codec, channels, beam);
  }
  if (codec == Codec::adpcm16) {
    return std::make_unique<Adpcm16Search>(channels, beam);
  }
  throw std::invalid_argument("not an ADPCM codec");
}

}  // namespace

struct AdpcmEncoder::Search {
  std::unique_ptr<CodecSearch> codec;
};

AdpcmEncoder::AdpcmEncoder(Codec codec, unsigned channels, int beam)
    : search_(new Search{make_search(codec, channels, beam)}) {}

AdpcmEncoder::~AdpcmEncoder() = default;
AdpcmEncoder::AdpcmEncoder(AdpcmEncoder&&) noexcept = default;
AdpcmEncoder& AdpcmEncoder::operator=(AdpcmEncoder&&) noexcept = default;

void AdpcmEncoder::start_block() {
  search_->codec->start_block();
}

void AdpcmEncoder::encode(std::span<const std::uint8_t> samples, std::vector<std::uint8_t>& out) {
  search_->codec->encode(samples, out);
}

void AdpcmEncoder::encode(std::span<const std::int16_t> samples, std::vector<std::uint8_t>& out) {
  search_->codec->encode(samples, out);
}

void AdpcmEncoder::finish(std::vector<std::uint8_t>& out) {
  search_->codec->finish(out);
}

void AdpcmEncoderProbe::keep_decoded(AdpcmEncoder& encoder) {
  encoder.search_->codec->keeps_decoded = true;
}

std::vector<int> AdpcmEncoderProbe::decoded(const AdpcmEncoder& encoder) {
  return encoder.search_->codec->decoded();
}

}  // namespace vplay::voc
