#pragma once
// Coin arithmetic: a balance never goes below zero and never wraps past the largest int,
// however many rewards a long run adds.
#include <limits>

namespace cw::Coins {

inline int Add(int balance, int amount) {
  if (amount <= 0) return balance;
  if (balance > std::numeric_limits<int>::max() - amount) return std::numeric_limits<int>::max();
  return balance + amount;
}

}  // namespace cw::Coins
