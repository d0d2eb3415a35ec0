#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tormix::script {

// A string or a dynamic array on the heap. Counted by hand and never shared between
// threads: one engine object runs one script on one thread.
struct HeapObject {
  std::int64_t refs = 1;
  virtual ~HeapObject() = default;
};

struct Cell;

// One storage cell of the interpreter. Integers, booleans and characters live in `i`,
// Extended values in `f`; a string or a dynamic array is `h` (null for '' and for an empty
// array); a reference (a var parameter, an element's address) is `p`, with `h` holding the
// array it points into so that the array outlives the reference. All zero is every type's
// zero, so a fresh cell is 0, '' or an empty array.
struct Cell {
  union {
    std::int64_t i;
    long double f;
    Cell* p;
  };
  HeapObject* h = nullptr;

  // The value bytes are copied as bytes: a reference's pointer bits must never pass
  // through a floating-point register.
  static constexpr std::size_t kValueBytes = sizeof(long double);

  Cell() { std::memset(&i, 0, kValueBytes); }
  Cell(const Cell& other) : h(other.h) {
    std::memcpy(&i, &other.i, kValueBytes);
    if (h) ++h->refs;
  }
  Cell(Cell&& other) noexcept : h(other.h) {
    std::memcpy(&i, &other.i, kValueBytes);
    other.h = nullptr;
  }
  Cell& operator=(const Cell& other) {
    if (other.h) ++other.h->refs;
    Release();
    std::memcpy(&i, &other.i, kValueBytes);
    h = other.h;
    return *this;
  }
  Cell& operator=(Cell&& other) noexcept {
    if (this != &other) {
      Release();
      std::memcpy(&i, &other.i, kValueBytes);
      h = other.h;
      other.h = nullptr;
    }
    return *this;
  }
  ~Cell() { Release(); }

  // Back to zero, dropping whatever the cell held.
  void Clear() {
    Release();
    std::memset(&i, 0, kValueBytes);
  }
  void SetHeap(HeapObject* object) {  // takes over one reference
    Release();
    h = object;
  }

 private:
  void Release() {
    if (h && --h->refs == 0) delete h;
    h = nullptr;
  }
};

// The largest string and dynamic array a script may make; beyond them a run-time error, not
// an allocation that takes the machine's memory.
constexpr std::int64_t kMaxStringBytes = std::int64_t{256} << 20;
constexpr std::int64_t kMaxArrayElements = std::int64_t{64} << 20;

struct StringObject final : HeapObject {
  explicit StringObject(std::string value) : text(std::move(value)) {}
  std::string text;
};

// The cells of a dynamic array, `elementCells` per element.
struct ArrayObject final : HeapObject {
  ArrayObject(std::size_t count, std::int32_t cellsPerElement)
      : cells(count * static_cast<std::size_t>(cellsPerElement)), elementCells(cellsPerElement) {}
  std::vector<Cell> cells;
  std::int32_t elementCells;
  std::int64_t Length() const { return static_cast<std::int64_t>(cells.size() / static_cast<std::size_t>(elementCells)); }
};

// String values: '' is the null object, so copying a string is copying a pointer, and a
// change makes the text unique first (copy on write).
inline const std::string& TextOf(const Cell& cell) {
  static const std::string empty;
  return cell.h ? static_cast<const StringObject*>(cell.h)->text : empty;
}
inline void SetText(Cell& cell, std::string text) {
  if (text.empty()) {
    cell.Clear();
  } else {
    cell.SetHeap(new StringObject(std::move(text)));
  }
}
inline std::string& MutableText(Cell& cell) {
  if (!cell.h) cell.SetHeap(new StringObject(std::string()));
  if (cell.h->refs > 1) cell.SetHeap(new StringObject(static_cast<StringObject*>(cell.h)->text));
  return static_cast<StringObject*>(cell.h)->text;
}

inline ArrayObject* ArrayOf(const Cell& cell) { return static_cast<ArrayObject*>(cell.h); }

}  // namespace tormix::script
