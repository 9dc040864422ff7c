/*
 * Holds cut ranges in a singly linked list whose tail pointer makes appending equally quick at any
 * length. Append and Clear keep head_, tail_ and count_ in step. Loading parses the whole file's
 * text into appended pairs, and saving builds the whole text before it touches the file.
 */
#include "cut_range_list.h"

#include <new>
#include <stdexcept>

#include "cutl_format.h"
#include "file_system.h"

namespace kiv::engine {

CutRangeList::~CutRangeList() { Clear(); }

bool CutRangeList::Append(int64_t start, int64_t end) {
  // Count() is 32-bit; a list that long cannot be addressed in memory anyway.
  if (count_ == INT32_MAX) return false;
  // A reversed pair collapses onto its start: (10, 5) is stored as (10, 10).
  Node* n = new (std::nothrow) Node{{start, end < start ? start : end}, nullptr};
  if (!n) return false;
  if (tail_)
    tail_->next = n;
  else
    head_ = n;
  tail_ = n;
  ++count_;
  return true;
}

void CutRangeList::Clear() {
  Node* n = head_;
  while (n) {
    // The link must be read before the node that holds it is deleted.
    Node* next = n->next;
    delete n;
    n = next;
  }
  head_ = tail_ = nullptr;
  count_ = 0;
}

CutRange CutRangeList::GetNext(Position* pos) const {
  if (!pos || !*pos) return CutRange{0, 0};
  const Node* n = *pos;
  *pos = n->next;
  return n->item;
}

HRESULT CutRangeList::LoadFromFile(const std::string& path) {
  Clear();
  std::string text;
  try {
    if (ReadWholeFile(path, &text) != ReadResult::kOk) return E_FAIL;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::length_error&) {
    return E_OUTOFMEMORY;
  }
  CutlReader reader(text);
  int64_t start = 0, end = 0;
  while (reader.Next(&start, &end)) {
    if (!Append(start, end)) {
      // Drops the pairs already appended, so running out of memory does not leave half a file's
      // items.
      Clear();
      return E_OUTOFMEMORY;
    }
  }
  return S_OK;
}

HRESULT CutRangeList::SaveToFile(const std::string& path) const {
  std::string text;
  try {
    for (const Node* n = head_; n; n = n->next) AppendCutlLine(&text, n->item.start, n->item.end);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::length_error&) {
    return E_OUTOFMEMORY;
  }
  return SUCCEEDED(WriteFileReplacing(path, text)) ? S_OK : E_FAIL;
}

}  // namespace kiv::engine
