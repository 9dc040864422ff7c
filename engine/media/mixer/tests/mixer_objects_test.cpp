// AudioMixer and AudioMixerLine as a client sees them: results without a
// mixer, failures of the mixer, out-of-range indices and a line whose mixer
// is gone.
#include <gtest/gtest.h>
#include <objbase.h>

#include <memory>

#include "engine/media/mixer/mixer_objects.h"
#include "fake_mixer.h"

namespace kiv::engine {
namespace {

using testing::FakeMixers;
using testing::FullLayout;

// Plays the recorder: an empty pointer is a recorder without a device, and resetting it destroys
// the mixer as binding another device would.
class Owner : public MixerOwner {
 public:
  MixerEngine* GetMixer() override { return mixer.get(); }
  std::unique_ptr<MixerEngine> mixer;
};

// Takes over the one reference that a call writes into p and releases it at the end of the scope.
// Pass p only while it is null, since an overwritten pointer would not be released.
template <class I>
struct Ref {
  I* p = nullptr;
  ~Ref() {
    if (p) p->Release();
  }
  I* operator->() const { return p; }
};

// Preset for out values, so that a call that skips its write leaves a number the checks do not
// expect.
constexpr LONG kSentinel = 0x5a5a5a5a;

TEST(AudioMixerObject, EveryMemberFailsWithoutMixer) {
  Owner empty;
  // Covers both ways to have no mixer: no owner, and an owner whose GetMixer returns null. The
  // casts give the list a single element type.
  for (MixerOwner* owner : {static_cast<MixerOwner*>(nullptr), static_cast<MixerOwner*>(&empty)}) {
    Ref<IAudioMixer> m;
    ASSERT_EQ(NewAudioMixer(owner, &m.p), S_OK);
    LONG v = 0, a = 0, b = 0;
    Ref<IAudioMixerLine> line;
    EXPECT_EQ(m->get_MasterVolume(&v), E_FAIL);
    EXPECT_EQ(m->put_MasterVolume(1), E_FAIL);
    EXPECT_EQ(m->GetMasterVolumeRange(&v, &a, &b), E_FAIL);
    EXPECT_EQ(m->get_GeneralMute(&v), E_FAIL);
    EXPECT_EQ(m->put_GeneralMute(1), E_FAIL);
    EXPECT_EQ(m->get_WaveMute(&v), E_FAIL);
    EXPECT_EQ(m->put_WaveMute(1), E_FAIL);
    EXPECT_EQ(m->get_CaptureLineIndex(&v), E_FAIL);
    EXPECT_EQ(m->put_CaptureLineIndex(0), E_FAIL);
    EXPECT_EQ(m->get_DestLinesCount(&v), E_FAIL);
    EXPECT_EQ(m->get_DestinationLine(0, &line.p), E_FAIL);
    EXPECT_EQ(line.p, nullptr);
    EXPECT_EQ(m->put_DstCaptureLineMute(1), E_FAIL);
    // The mixer is tested before the pointer in volume and mute members.
    EXPECT_EQ(m->get_MasterVolume(nullptr), E_FAIL);
    EXPECT_EQ(m->get_DestLinesCount(nullptr), E_POINTER);
  }
}

TEST(AudioMixerObject, DrivesTheMixer) {
  // Declared first so it outlives the owner: the engine calls the table when it is created and
  // again when it is destroyed.
  FakeMixers fake({FullLayout("Card")});
  Owner owner;
  owner.mixer = std::make_unique<MixerEngine>(0, nullptr);
  Ref<IAudioMixer> m;
  ASSERT_EQ(NewAudioMixer(&owner, &m.p), S_OK);

  LONG v = kSentinel, a = kSentinel, b = kSentinel;
  EXPECT_EQ(m->put_MasterVolume(4321), S_OK);
  EXPECT_EQ(m->get_MasterVolume(&v), S_OK);
  EXPECT_EQ(v, 4321);
  // The values arrive as minimum, maximum, step.
  EXPECT_EQ(m->GetMasterVolumeRange(&v, &a, &b), S_OK);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(a, 65535);
  EXPECT_EQ(b, 64);
  // One null among the three is enough to refuse the call.
  EXPECT_EQ(m->GetMasterVolumeRange(&v, nullptr, &b), E_POINTER);
  EXPECT_EQ(m->put_WaveMute(1), S_OK);
  EXPECT_EQ(m->get_WaveMute(&v), S_OK);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(m->get_DestLinesCount(&v), S_OK);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(m->get_CaptureLineIndex(&v), S_OK);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(m->put_CaptureLineIndex(3), E_INVALIDARG);
  EXPECT_EQ(m->get_DstCaptureLineMute(&v), E_NOTIMPL);
  EXPECT_EQ(m->put_DstCaptureLineMute(1), S_OK);
  // The mute lands on Line In because the refused index 3 above left the capture line at 1.
  EXPECT_EQ(fake.Control(0, MIXERLINE_COMPONENTTYPE_SRC_LINE, MIXERCONTROL_CONTROLTYPE_MUTE)->value, 1);

  for (LONG index : {-1L, 3L}) {
    Ref<IAudioMixerLine> line;
    EXPECT_EQ(m->get_DestinationLine(index, &line.p), E_INVALIDARG);
    EXPECT_EQ(line.p, nullptr);
  }

  // A failing mixer call becomes E_FAIL; the get still writes its value.
  fake.FailWrites(MMSYSERR_ERROR);
  EXPECT_EQ(m->put_MasterVolume(1), E_FAIL);
  EXPECT_EQ(m->put_GeneralMute(1), E_FAIL);
  fake.FailWrites(MMSYSERR_NOERROR);
  // Entry 0 is Wave in the layout's own order, though the engine lists it at index 2.
  fake.devices_[0].lines[0].controls.clear();  // the wave line loses its controls
  v = kSentinel;
  EXPECT_EQ(m->get_WaveMute(&v), E_FAIL);
  // The sentinel was overwritten although the call failed, so a client must look at the HRESULT
  // and not at the value.
  EXPECT_EQ(v, 0);
}

TEST(AudioMixerLineObject, ServesItsLineUntilTheMixerIsGone) {
  FakeMixers fake({FullLayout("Card")});
  Owner owner;
  owner.mixer = std::make_unique<MixerEngine>(0, nullptr);
  Ref<IAudioMixer> m;
  ASSERT_EQ(NewAudioMixer(&owner, &m.p), S_OK);
  Ref<IAudioMixerLine> line;
  // Index 1 is Line In in the engine's order: speakers first, then the sources.
  ASSERT_EQ(m->get_DestinationLine(1, &line.p), S_OK);

  BSTR caption = nullptr;
  ASSERT_EQ(line->get_Caption(&caption), S_OK);
  EXPECT_STREQ(caption, L"Line In");
  SysFreeString(caption);
  LONG v = kSentinel, a = kSentinel;
  EXPECT_EQ(line->put_Volume(999), S_OK);
  EXPECT_EQ(line->get_Volume(&v), S_OK);
  EXPECT_EQ(v, 999);
  EXPECT_EQ(line->put_Mute(1), S_OK);
  EXPECT_EQ(line->get_Mute(&v), S_OK);
  EXPECT_EQ(v, 1);
  // A client may ask for the maximum alone.
  EXPECT_EQ(line->GetRange(nullptr, &a, nullptr), S_OK);
  EXPECT_EQ(a, 65535);
  EXPECT_EQ(line->get_Handle(&v), S_OK);
  // The handle is the line's address as a number, so it can be compared with the engine's own
  // line.
  EXPECT_EQ(v, static_cast<LONG>(reinterpret_cast<uintptr_t>(owner.mixer->GetLine(1))));
  // Line results are not reported.
  fake.FailWrites(MMSYSERR_ERROR);
  EXPECT_EQ(line->put_Volume(1), S_OK);
  fake.FailWrites(MMSYSERR_NOERROR);
  EXPECT_EQ(line->get_Caption(nullptr), E_POINTER);

  // The client still holds its line object, but the MixerLine behind it is destroyed with the
  // engine, so from here on the members must fail when they resolve the handle.
  owner.mixer.reset();  // the recorder bound another device
  caption = nullptr;
  EXPECT_EQ(line->get_Caption(&caption), E_FAIL);
  EXPECT_EQ(caption, nullptr);
  EXPECT_EQ(line->get_Mute(&v), E_FAIL);
  EXPECT_EQ(line->put_Mute(0), E_FAIL);
  EXPECT_EQ(line->get_Volume(&v), E_FAIL);
  EXPECT_EQ(line->put_Volume(0), E_FAIL);
  EXPECT_EQ(line->GetRange(&v, nullptr, nullptr), E_FAIL);
  EXPECT_EQ(line->get_Handle(&v), E_FAIL);
}

TEST(AudioMixerLineObject, ExposesItsInterfacesOnly) {
  Ref<IAudioMixerLine> line;
  // Creating an object over no line succeeds; the failure comes later, from its members.
  ASSERT_EQ(NewAudioMixerLine(nullptr, &line.p), S_OK);
  IUnknown* p = nullptr;
  EXPECT_EQ(line->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&p)), S_OK);
  // Gives back the reference that the successful QueryInterface added.
  p->Release();
  // A non-null value that is never dereferenced; it lets the check below prove that a failed query
  // clears the out pointer, as COM requires.
  p = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(line->QueryInterface(IID_IAudioMixer, reinterpret_cast<void**>(&p)), E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  LONG v;
  EXPECT_EQ(line->get_Volume(&v), E_FAIL);
  EXPECT_EQ(NewAudioMixerLine(nullptr, nullptr), E_POINTER);
}

}  // namespace
}  // namespace kiv::engine
