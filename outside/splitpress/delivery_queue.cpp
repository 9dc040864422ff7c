/*
 * Passes items from a pushing thread to one worker thread through a deque guarded by mutex_, with
 * a single condition variable waking both sides. The Push functions wrap their arguments in an
 * Item and wait for room, while Run takes items from the front and calls the pin with the lock
 * released. quit_ ends the waits on both sides, and accepting_ reports a refused payload back to
 * the pusher.
 */
#include "delivery_queue.h"

#include <string.h>

void DeliveryQueue::Start() {
  // Joins a thread left from an earlier run; assigning to a std::thread that is still joinable
  // would end the program.
  Stop();
  {
    std::lock_guard<std::mutex> guard(mutex_);
    quit_ = false;
    items_.clear();
    bytes_ = 0;
  }
  // Set before the thread exists, so that a delivery failing at once is not overwritten with true.
  accepting_ = true;
  thread_ = std::thread([this] { Run(); });
}

void DeliveryQueue::Stop() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Changed under the mutex so that a waiter cannot test the old value and then sleep through
    // the notification.
    quit_ = true;
    items_.clear();
    bytes_ = 0;
  }
  accepting_ = false;
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool DeliveryQueue::Push(Item&& item) {
  std::unique_lock<std::mutex> lock(mutex_);
  // One item always fits, however large, so a payload above the limit
  // cannot wait for ever.
  // The end of stream goes downstream even after a failed delivery, so that
  // the renderer can still complete.
  const bool end = item.kind == Item::Kind::kEnd;
  // The limit is tested before the new item is counted. With a limit of 1000 and 999 bytes queued,
  // an item of 5000 still goes in, and the next push waits.
  changed_.wait(lock, [&] { return quit_ || (!accepting_ && !end) || items_.empty() || bytes_ < limit_; });
  if (quit_ || (!accepting_ && !end)) return false;
  bytes_ += item.bytes.size();
  items_.push_back(std::move(item));
  lock.unlock();
  changed_.notify_all();
  return true;
}

bool DeliveryQueue::PushSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  Item item;
  item.kind = Item::Kind::kSegment;
  item.start = start;
  item.stop = stop;
  item.rate = rate;
  return Push(std::move(item));
}

bool DeliveryQueue::PushPayload(const uint8_t* data, size_t size, bool has_time, REFERENCE_TIME time,
                                bool discontinuity) {
  Item item;
  item.bytes.assign(data, data + size);
  item.has_time = has_time;
  item.start = time;
  item.stop = time + 1;
  item.discontinuity = discontinuity;
  return Push(std::move(item));
}

bool DeliveryQueue::PushEndOfStream() {
  Item item;
  item.kind = Item::Kind::kEnd;
  return Push(std::move(item));
}

void DeliveryQueue::Run() {
  for (;;) {
    Item item;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return quit_ || !items_.empty(); });
      if (quit_) return;
      // Taken out under the lock but delivered after it is released, so a delivery that blocks
      // downstream does not stop pushes or Stop from getting the mutex.
      item = std::move(items_.front());
      items_.pop_front();
      bytes_ -= item.bytes.size();
    }
    changed_.notify_all();
    bool ok = true;
    switch (item.kind) {
      case Item::Kind::kSegment: pin_->DeliverNewSegment(item.start, item.stop, item.rate); break;
      case Item::Kind::kPayload: ok = DeliverPayload(item); break;
      case Item::Kind::kEnd: pin_->DeliverEndOfStream(); break;
    }
    if (!ok) {
      // Downstream will take no more in this run: drop the data that waits
      // (an end of stream still goes) and let the reading thread know.
      {
        std::lock_guard<std::mutex> guard(mutex_);
        accepting_ = false;
        std::deque<Item> kept;
        for (Item& i : items_)
          if (i.kind == Item::Kind::kEnd) kept.push_back(std::move(i));
        items_.swap(kept);
        // The end items that are kept hold no bytes, so the count is exactly zero.
        bytes_ = 0;
      }
      changed_.notify_all();
    }
  }
}

bool DeliveryQueue::DeliverPayload(const Item& item) {
  IMediaSample* sample = nullptr;
  if (FAILED(pin_->GetDeliveryBuffer(&sample, nullptr, nullptr, 0)) || !sample) return false;
  BYTE* dst = nullptr;
  sample->GetPointer(&dst);
  size_t n = item.bytes.size();
  if (n > static_cast<size_t>(sample->GetSize())) n = static_cast<size_t>(sample->GetSize());
  if (dst && n) memcpy(dst, item.bytes.data(), n);
  sample->SetActualDataLength(static_cast<long>(n));
  if (item.has_time) {
    REFERENCE_TIME t = item.start, e = item.stop;
    sample->SetTime(&t, &e);
    sample->SetSyncPoint(TRUE);
  } else {
    sample->SetTime(nullptr, nullptr);
  }
  if (item.discontinuity) sample->SetDiscontinuity(TRUE);
  HRESULT hr = pin_->Deliver(sample);
  sample->Release();
  // S_FALSE is a success code, yet it means downstream wants no more samples, so anything but S_OK
  // counts as a refusal.
  return hr == S_OK;
}
