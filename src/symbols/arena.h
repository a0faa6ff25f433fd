// Where the records of a run live: blocks of many records each, which never
// move, so the pointers handed out stay valid while the arena grows.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

template <class T>
struct ARENA {
  static_assert(std::is_trivially_destructible_v<T>, "records are given back without being destroyed");
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "a block is aligned as new aligns it");
  // Records to a block: large blocks keep a scope's records close together
  // and cost one allocation for thousands of records.
  static constexpr std::size_t BLOCK = 4096;

  std::vector<std::unique_ptr<std::byte[]>> BLOCKS;
  std::size_t COUNT = 0;

  std::size_t size() const { return COUNT; }

  // A new record with its start values.
  T& emplace_back() {
    if (COUNT == BLOCKS.size() * BLOCK) BLOCKS.emplace_back(new std::byte[BLOCK * sizeof(T)]);
    void* PLACE = BLOCKS[COUNT / BLOCK].get() + COUNT % BLOCK * sizeof(T);
    COUNT += 1;
    return *::new (PLACE) T();
  }

  // Gives back every record after the first N; their blocks are kept for
  // the records that follow.
  void truncate(std::size_t N) {
    if (N < COUNT) COUNT = N;
  }

  // Empties the arena; the first block stays for the next run.
  void clear() {
    if (BLOCKS.size() > 1) BLOCKS.resize(1);
    COUNT = 0;
  }
};
