// The engine's cut list: stretches of a recording to leave out when it is cut.
//
// Each item is a pair of video frame numbers (signed 64-bit, counted from 0 at
// the recording's first frame), start and end, both included, with
// end >= start. Items keep the order in which they were appended; the list
// neither sorts nor merges, so equal and overlapping items may stand side by
// side. Stored beside a recording as "<recording>.cutl" (see cutl_format.h).
//
// No locking: a list is used by one thread at a time.
#pragma once
#include <stdint.h>

#include <string>

#include "kivtypes.h"

namespace kiv::engine {

struct CutRange {
  int64_t start;
  int64_t end;
};

class CutRangeList {
  struct Node;

 public:
  // Where an item stands, for walking the list; null is "none".
  using Position = const Node*;

  CutRangeList() = default;
  virtual ~CutRangeList();
  CutRangeList(const CutRangeList&) = delete;
  CutRangeList& operator=(const CutRangeList&) = delete;

  // Appends (start, end) at the tail; a reversed pair is stored as
  // (start, start). False, with the list unchanged, when memory ran out.
  bool Append(int64_t start, int64_t end);
  // Frees every item.
  void Clear();
  int32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

  // The first item's position; null for an empty list.
  Position GetHeadPosition() const { return head_; }
  // The item at *pos, moving *pos on to the next item (null after the last).
  // A null *pos gives (0, 0) and stays null.
  CutRange GetNext(Position* pos) const;

  // Replaces the contents with the pairs of a ".cutl" file. The list is
  // cleared first, whatever follows. S_OK when the file was read (reading
  // stops at text that is not a number, keeping the pairs before it);
  // E_FAIL when it cannot be opened or read; E_OUTOFMEMORY when the items do
  // not fit (the list is then left empty).
  HRESULT LoadFromFile(const std::string& path);
  // Writes every item in order as a ".cutl" file, creating or replacing it;
  // an empty list gives an empty file. The file is replaced only once the
  // whole text is written, so a failed save leaves an older file as it was.
  // S_OK; E_FAIL when the file cannot be created or written; E_OUTOFMEMORY
  // when the text does not fit in memory (nothing written).
  HRESULT SaveToFile(const std::string& path) const;

 private:
  struct Node {
    CutRange item;
    Node* next;
  };
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  int32_t count_ = 0;
};

}  // namespace kiv::engine
