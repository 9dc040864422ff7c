// The memory allocator and its samples: property rules, commit and
// decommit, waiting for a free sample, what a sample carries.
#include <thread>

#include "com_test_util.h"
#include "dshow/allocator.h"

namespace {

// Each test gets a fresh allocator holding one reference of the test's own. Samples that are out
// hold the allocator too, so the zero expected from the last Release also proves that the test
// gave every sample back.
class Allocator : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_EQ(CMemAllocator::Create(&alloc), S_OK);
  }
  void TearDown() override {
    if (alloc) { EXPECT_EQ(alloc->Release(), 0u); }
    ComTest::TearDown();
  }
  IMemAllocator* alloc = nullptr;
};

TEST_F(Allocator, PropertyRules) {
  // The granted size is compared only when S_OK is expected; the refused rows carry 0 as a filler.
  struct Case {
    const char* label;
    ALLOCATOR_PROPERTIES request;
    HRESULT expected;
    long granted_size;
  };
  // The request fields are count, size, alignment and prefix. Size plus prefix is rounded up to
  // the alignment and the prefix taken off again: 100 at alignment 16 gives 112, while 100 with
  // prefix 8 makes 108, rounds to 112 and leaves 104.
  const Case cases[] = {
      {"plain", {2, 100, 1, 0}, S_OK, 100},
      {"aligned up", {2, 100, 16, 0}, S_OK, 112},
      {"prefix counts in the alignment", {1, 100, 16, 8}, S_OK, 104},
      {"alignment 0", {2, 100, 0, 0}, VFW_E_BADALIGN, 0},
      {"alignment 3", {2, 100, 3, 0}, VFW_E_BADALIGN, 0},
      {"negative count", {-1, 100, 1, 0}, E_INVALIDARG, 0},
  };
  for (const Case& c : cases) {
    ALLOCATOR_PROPERTIES req = c.request, got = {};
    EXPECT_EQ(alloc->SetProperties(&req, &got), c.expected) << c.label;
    if (c.expected == S_OK) {
      EXPECT_EQ(got.cbBuffer, c.granted_size) << c.label;
      EXPECT_EQ(got.cBuffers, c.request.cBuffers) << c.label;
      // Reading the properties back shows that the grant was stored, not merely reported.
      ALLOCATOR_PROPERTIES now = {};
      EXPECT_EQ(alloc->GetProperties(&now), S_OK);
      EXPECT_EQ(now.cbBuffer, c.granted_size) << c.label;
    }
  }
  // Properties can change only when the allocator is decommitted and no sample is out. Each
  // condition is broken in turn: first by the commit, then by the one sample that outlives the
  // decommit.
  ALLOCATOR_PROPERTIES req = {1, 64, 1, 0}, got;
  ASSERT_EQ(alloc->SetProperties(&req, &got), S_OK);
  ASSERT_EQ(alloc->Commit(), S_OK);
  EXPECT_EQ(alloc->SetProperties(&req, &got), VFW_E_ALREADY_COMMITTED);
  IMediaSample* s = nullptr;
  ASSERT_EQ(alloc->GetBuffer(&s, nullptr, nullptr, 0), S_OK);
  ASSERT_EQ(alloc->Decommit(), S_OK);
  EXPECT_EQ(alloc->SetProperties(&req, &got), VFW_E_BUFFERS_OUTSTANDING);
  s->Release();
  EXPECT_EQ(alloc->SetProperties(&req, &got), S_OK);
}

TEST_F(Allocator, CommitGetBufferAndDecommit) {
  // A non-null marker, so that the null seen after the failed GetBuffer must have been written by
  // that call.
  IMediaSample* s = reinterpret_cast<IMediaSample*>(1);
  EXPECT_EQ(alloc->Commit(), VFW_E_SIZENOTSET);
  ALLOCATOR_PROPERTIES req = {2, 256, 1, 0}, got;
  ASSERT_EQ(alloc->SetProperties(&req, &got), S_OK);
  EXPECT_EQ(alloc->GetBuffer(&s, nullptr, nullptr, 0), VFW_E_NOT_COMMITTED);
  EXPECT_EQ(s, nullptr);
  ASSERT_EQ(alloc->Commit(), S_OK);
  IMediaSample *a = nullptr, *b = nullptr, *c = nullptr;
  ASSERT_EQ(alloc->GetBuffer(&a, nullptr, nullptr, 0), S_OK);
  ASSERT_EQ(alloc->GetBuffer(&b, nullptr, nullptr, 0), S_OK);
  EXPECT_NE(a, b);
  EXPECT_EQ(RefCount(alloc), 3u);  // each sample out holds the allocator
  // Both buffers are out, so without AM_GBF_NOWAIT this call would block.
  EXPECT_EQ(alloc->GetBuffer(&c, nullptr, nullptr, AM_GBF_NOWAIT), VFW_E_TIMEOUT);

  // A waiting caller gets the sample that comes back.
  std::thread waiter([&] { EXPECT_EQ(alloc->GetBuffer(&c, nullptr, nullptr, 0), S_OK); });
  // Gives the waiter time to block. If it is late, GetBuffer finds the returned sample at once and
  // the result is the same.
  Sleep(20);
  BYTE* pa = nullptr;
  a->GetPointer(&pa);
  a->Release();
  waiter.join();
  BYTE* pc = nullptr;
  c->GetPointer(&pc);
  // The same data pointer shows that the waiter got the buffer released through a.
  EXPECT_EQ(pc, pa);

  // Decommit wakes a waiter with VFW_E_NOT_COMMITTED.
  std::thread late([&] {
    IMediaSample* d = nullptr;
    EXPECT_EQ(alloc->GetBuffer(&d, nullptr, nullptr, 0), VFW_E_NOT_COMMITTED);
  });
  // Here b and c hold the whole pool, so the thread has to wait. If it starts only after the
  // decommit, it gets the same error.
  Sleep(20);
  ASSERT_EQ(alloc->Decommit(), S_OK);
  late.join();
  // Samples may come back after the decommit; each then drops its hold on the allocator, which
  // takes the count back to 1.
  b->Release();
  c->Release();
  EXPECT_EQ(RefCount(alloc), 1u);
}

TEST_F(Allocator, SamplesCarryTimesFlagsAndTypes) {
  ALLOCATOR_PROPERTIES req = {1, 128, 1, 0}, got;
  ASSERT_EQ(alloc->SetProperties(&req, &got), S_OK);
  ASSERT_EQ(alloc->Commit(), S_OK);
  IMediaSample* s = nullptr;
  ASSERT_EQ(alloc->GetBuffer(&s, nullptr, nullptr, 0), S_OK);
  EXPECT_EQ(s->GetSize(), 128);
  // A new sample reports its full buffer as data until a length is set.
  EXPECT_EQ(s->GetActualDataLength(), 128);
  REFERENCE_TIME t0 = 0, t1 = 0;
  EXPECT_EQ(s->GetTime(&t0, &t1), VFW_E_SAMPLE_TIME_NOT_SET);
  REFERENCE_TIME a = 100, b = 200;
  s->SetTime(&a, &b);
  EXPECT_EQ(s->GetTime(&t0, &t1), S_OK);
  EXPECT_EQ(t0, 100);
  EXPECT_EQ(t1, 200);
  // Without a stop time GetTime still succeeds, with its own success code and a stop of start plus
  // one: 100 gives 101.
  s->SetTime(&a, nullptr);
  EXPECT_EQ(s->GetTime(&t0, &t1), VFW_S_NO_STOP_TIME);
  EXPECT_EQ(t1, 101);
  EXPECT_EQ(s->SetActualDataLength(129), VFW_E_BUFFER_OVERFLOW);
  EXPECT_EQ(s->SetActualDataLength(7), S_OK);
  EXPECT_EQ(s->IsSyncPoint(), S_FALSE);
  s->SetSyncPoint(TRUE);
  s->SetDiscontinuity(TRUE);
  EXPECT_EQ(s->IsSyncPoint(), S_OK);
  EXPECT_EQ(s->IsDiscontinuity(), S_OK);
  LONGLONG m0, m1;
  EXPECT_EQ(s->GetMediaTime(&m0, &m1), VFW_E_MEDIA_TIME_NOT_SET);
  AM_MEDIA_TYPE* pmt = reinterpret_cast<AM_MEDIA_TYPE*>(1);
  EXPECT_EQ(s->GetMediaType(&pmt), S_FALSE);
  EXPECT_EQ(pmt, nullptr);
  CMediaType mt(&MEDIATYPE_Audio);
  mt.SetSubtype(&MEDIASUBTYPE_PCM);
  ASSERT_EQ(s->SetMediaType(&mt), S_OK);
  // GetMediaType hands out an allocated copy, which the caller has to free.
  ASSERT_EQ(s->GetMediaType(&pmt), S_OK);
  EXPECT_TRUE(IsEqualGUID(pmt->subtype, MEDIASUBTYPE_PCM));
  DeleteMediaType(pmt);

  IMediaSample2* s2 = nullptr;
  ASSERT_EQ(s->QueryInterface(IID_IMediaSample2, reinterpret_cast<void**>(&s2)), S_OK);
  AM_SAMPLE2_PROPERTIES props = {};
  ASSERT_EQ(s2->GetProperties(sizeof props, reinterpret_cast<BYTE*>(&props)), S_OK);
  // One call returns what the separate setters stored: the length 7, the sync point and the
  // attached type.
  EXPECT_EQ(props.lActual, 7);
  EXPECT_TRUE(props.dwSampleFlags & AM_SAMPLE_SPLICEPOINT);
  EXPECT_TRUE(props.dwSampleFlags & AM_SAMPLE_TYPECHANGED);
  // This reference must go as well before the sample can return to the pool; otherwise the
  // GetBuffer below would wait forever on the only buffer.
  s2->Release();

  // A sample back from the pool starts clean.
  s->Release();
  // With a pool of one this is the same buffer again, so 128 instead of 7 shows that the old state
  // was reset.
  ASSERT_EQ(alloc->GetBuffer(&s, nullptr, nullptr, 0), S_OK);
  EXPECT_EQ(s->GetActualDataLength(), 128);
  EXPECT_EQ(s->IsSyncPoint(), S_FALSE);
  EXPECT_EQ(s->GetTime(&t0, &t1), VFW_E_SAMPLE_TIME_NOT_SET);
  EXPECT_EQ(s->GetMediaType(&pmt), S_FALSE);
  s->Release();
  alloc->Decommit();
}

}  // namespace
