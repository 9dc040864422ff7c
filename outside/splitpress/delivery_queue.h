// One delivery thread per output pin of the splitter.
//
// The reading thread hands each pin's segments, payloads and end of stream to
// that pin's queue and goes on reading; the queue's own thread delivers them
// downstream in order. A renderer holds the first sample it receives while
// the graph pauses, which blocks its pin's thread; the other pin's stream
// keeps flowing, so every renderer gets its first sample and the graph can
// finish pausing.
//
// Push blocks while the queue holds more than its byte limit and returns
// false when the queue was stopped or its delivery failed (downstream refused
// a sample or stopped), after which the pin takes no more data until the next
// Start; an end of stream is still taken and delivered. Stop wakes every waiter, drops what is queued and joins the thread;
// the caller first flushes downstream so that a delivery blocked there
// returns.
#ifndef KIV_SPLITPRESS_DELIVERY_QUEUE_H
#define KIV_SPLITPRESS_DELIVERY_QUEUE_H

#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "dshow/outputpin.h"

class DeliveryQueue {
 public:
  DeliveryQueue(CBaseOutputPin* pin, size_t byte_limit) : pin_(pin), limit_(byte_limit) {}
  ~DeliveryQueue() { Stop(); }
  DeliveryQueue(const DeliveryQueue&) = delete;
  DeliveryQueue& operator=(const DeliveryQueue&) = delete;

  void Start();
  void Stop();

  // Times in 100-ns units; a payload without a time carries has_time false.
  bool PushSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
  bool PushPayload(const uint8_t* data, size_t size, bool has_time, REFERENCE_TIME time, bool discontinuity);
  bool PushEndOfStream();

  // False once a delivery failed or the queue was stopped.
  bool accepting() const { return accepting_; }

 private:
  struct Item {
    enum class Kind { kSegment, kPayload, kEnd } kind = Kind::kPayload;
    std::vector<uint8_t> bytes;
    bool has_time = false, discontinuity = false;
    REFERENCE_TIME start = 0, stop = 0;
    double rate = 1.0;
  };
  bool Push(Item&& item);
  void Run();
  bool DeliverPayload(const Item& item);

  CBaseOutputPin* pin_;
  const size_t limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> items_;
  size_t bytes_ = 0;
  bool quit_ = false;
  std::atomic<bool> accepting_{false};
  std::thread thread_;
};

#endif
