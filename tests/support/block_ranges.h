#pragma once
// Lists of converter block numbers for tests of reads and writes.
#include <vector>

inline std::vector<int> BlockRange(int first, int last) {
  std::vector<int> out;
  for (int b = first; b <= last; ++b) out.push_back(b);
  return out;
}

inline std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
