#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Bytes that never change once made, shared by every copy. A music stream is
// held by the list read ahead of need, by the game's wave list and by the
// voice that plays it: a copy of any of them costs no copy of the stream.
class SharedBytes {
 public:
  SharedBytes() = default;
  // Takes the vector's bytes over; implicit, as the vector was the type here.
  SharedBytes(std::vector<uint8_t> bytes)  // NOLINT(google-explicit-constructor)
      : bytes_(std::make_shared<const std::vector<uint8_t>>(std::move(bytes))) {}

  const uint8_t* data() const { return bytes_ ? bytes_->data() : nullptr; }
  size_t size() const { return bytes_ ? bytes_->size() : 0; }
  bool empty() const { return size() == 0; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size(); }
  operator std::span<const uint8_t>() const {  // NOLINT(google-explicit-constructor)
    return {data(), size()};
  }
  // The vector itself, for whoever keeps it alive on its own.
  std::shared_ptr<const std::vector<uint8_t>> shared() const {
    return bytes_ ? bytes_ : std::make_shared<const std::vector<uint8_t>>();
  }

  friend bool operator==(const SharedBytes& a, const SharedBytes& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
};
