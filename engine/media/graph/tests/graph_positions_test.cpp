// Positions through the graph's seeking interface: time formats, units and
// the neutral values on failure, against a seeking object whose answers the
// test sets.
#include "test_graph.h"

#include <gtest/gtest.h>
#include <uuids.h>

namespace {

class FakeSeeking : public IMediaSeeking {
 public:
  GUID format = TIME_FORMAT_MEDIA_TIME;
  LONGLONG duration = 0, position = 0;
  HRESULT get_format_result = S_OK, set_format_result = S_OK, value_result = S_OK;
  int format_changes = 0;
  ULONG refs = 1;

  STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP GetCapabilities(DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP CheckCapabilities(DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP IsFormatSupported(const GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP QueryPreferredFormat(GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTimeFormat(GUID* f) override {
    if (FAILED(get_format_result)) return get_format_result;
    *f = format;
    return S_OK;
  }
  STDMETHODIMP IsUsingTimeFormat(const GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP SetTimeFormat(const GUID* f) override {
    if (FAILED(set_format_result)) return set_format_result;
    format = *f;
    ++format_changes;
    return S_OK;
  }
  // Values are given in the current format: media time as set, frames and
  // bytes as the same number (the test only looks at what comes out).
  STDMETHODIMP GetDuration(LONGLONG* d) override {
    if (FAILED(value_result)) return value_result;
    *d = duration;
    return S_OK;
  }
  STDMETHODIMP GetStopPosition(LONGLONG*) override { return E_NOTIMPL; }
  STDMETHODIMP GetCurrentPosition(LONGLONG* p) override {
    if (FAILED(value_result)) return value_result;
    *p = position;
    return S_OK;
  }
  STDMETHODIMP ConvertTimeFormat(LONGLONG*, const GUID*, LONGLONG, const GUID*) override { return E_NOTIMPL; }
  STDMETHODIMP SetPositions(LONGLONG*, DWORD, LONGLONG*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetPositions(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
  STDMETHODIMP GetAvailable(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
  STDMETHODIMP SetRate(double) override { return E_NOTIMPL; }
  STDMETHODIMP GetRate(double*) override { return E_NOTIMPL; }
  STDMETHODIMP GetPreroll(LONGLONG*) override { return E_NOTIMPL; }
};

TEST(GraphPositionsTest, MillisecondsComeFromMediaTimeWhicheverFormatWasSet) {
  FakeSeeking s;
  s.format = TIME_FORMAT_FRAME;
  s.duration = 123456789;  // 100-ns units once media time is set
  s.position = 20000;
  TestGraph g;
  g.ReplaceMediaSeeking(&s);
  EXPECT_EQ(s.refs, 2u);
  EXPECT_EQ(g.GetDuration(), 12345);
  EXPECT_TRUE(IsEqualGUID(s.format, TIME_FORMAT_MEDIA_TIME));
  EXPECT_EQ(g.GetPosition(), 2);
  EXPECT_EQ(s.format_changes, 1) << "a current media-time format is left alone";

  // Frames: the format becomes frames, the low 32 bits are the answer.
  s.position = 0x100000005LL;
  EXPECT_EQ(g.GetPositionFrames(), 5);
  EXPECT_TRUE(IsEqualGUID(s.format, TIME_FORMAT_FRAME));

  // Bytes are read only in the byte format, which is never set here.
  LONGLONG bytes = -3;
  EXPECT_EQ(g.GetBytePosition(&bytes), S_OK);
  EXPECT_EQ(bytes, -3);
  s.format = TIME_FORMAT_BYTE;
  s.position = 4096;
  EXPECT_EQ(g.GetBytePosition(&bytes), S_OK);
  EXPECT_EQ(bytes, 4096);
  EXPECT_TRUE(IsEqualGUID(s.format, TIME_FORMAT_BYTE));

  g.DestroyGraph();
  EXPECT_EQ(s.refs, 1u) << "the graph gives its reference back";
}

TEST(GraphPositionsTest, FailuresGiveTheNeutralValues) {
  struct Case {
    const char* label;
    HRESULT get_format, set_format, value;
    LONG ms, frames;
    HRESULT bytes;
  } cases[] = {
      {"format cannot be set", S_OK, E_NOTIMPL, S_OK, 0, -1, S_OK},
      {"values cannot be read", S_OK, S_OK, E_FAIL, 0, -1, S_OK},
      {"format cannot be read", E_UNEXPECTED, S_OK, S_OK, 7, 70000, E_UNEXPECTED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeSeeking s;
    s.format = GUID_NULL;
    s.duration = s.position = 70000;
    s.get_format_result = c.get_format;
    s.set_format_result = c.set_format;
    s.value_result = c.value;
    TestGraph g;
    g.ReplaceMediaSeeking(&s);
    EXPECT_EQ(g.GetDuration(), c.ms);
    EXPECT_EQ(g.GetPosition(), c.ms);
    EXPECT_EQ(g.GetPositionFrames(), c.frames);
    LONGLONG bytes = 9;
    EXPECT_EQ(g.GetBytePosition(&bytes), c.bytes);
    EXPECT_EQ(bytes, 9);
    g.ReplaceMediaSeeking(nullptr);
    EXPECT_EQ(s.refs, 1u);
  }
}

}  // namespace
