#pragma once
// One state sample of a networked object: its owner writes values in order, every other
// client reads them back in the same order.
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/net/net_value.hpp"

namespace cw {

class StateStream {
 public:
  static StateStream ForWriting() { return StateStream(true, {}, 0.0); }
  static StateStream ForReading(std::vector<NetValue> values, double serverTime) {
    return StateStream(false, std::move(values), serverTime);
  }

  bool isWriting() const { return writing_; }
  // Values in the stream: written so far, or received.
  std::size_t count() const { return values_.size(); }
  // When the sample left the server (reading only).
  double serverTime() const { return serverTime_; }

  // Built in place from the value: moving a NetValue through here trips a false
  // "may be used uninitialized" warning in g++ 12.
  template <class T>
  void Send(T&& value) {
    if (writing_) values_.emplace_back(std::forward<T>(value));
  }
  // The next value into out when it holds a T. At the end, or for a value of another type
  // (a stream of another build), out keeps its value and the answer is false; the reader
  // moves past the value either way, so later values stay in step.
  template <class T>
  bool Receive(T& out) {
    if (writing_ || next_ >= values_.size()) return false;
    const NetValue& value = values_[next_++];
    if (const T* t = std::get_if<T>(&value)) {
      out = *t;
      return true;
    }
    return false;
  }

  std::vector<NetValue> TakeValues() { return std::exchange(values_, {}); }

 private:
  StateStream(bool writing, std::vector<NetValue> values, double serverTime)
      : writing_(writing), values_(std::move(values)), serverTime_(serverTime) {}

  bool writing_;
  std::vector<NetValue> values_;
  double serverTime_;
  std::size_t next_ = 0;
};

}  // namespace cw
