// The COM faces of the card's controls: Inputs (the mute switch), VideoControls
// (picture values and TV standard), Channel (one channel), Channels (the live
// list of the recorder's capture graph, with scanning and switching) and
// ChannelsList (a stored list, read only). The recorder makes all but
// ChannelsList; they ask it for its current managers at every call, so they
// follow graph rebuilds.
#pragma once
#include <cstdint>
#include <memory>

#include "channel_list.h"
#include "engine/comsupport/event_listener.h"
#include "inputs_manager.h"
#include "kivcore.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "procamp_manager.h"

namespace kiv::engine {

// What the objects read through: the recorder's engine object, whose
// current capture graph made the managers (any may be null: no graph, or the
// graph has none). The owner must outlive the objects it is given to.
class ControlsOwner {
 public:
  virtual ~ControlsOwner() = default;
  virtual InputsManager* GetInputsManager() = 0;
  virtual ProcAmpManager* GetProcAmpManager() = 0;
  virtual TunerChannelList* GetChannelList() = 0;
};

class Inputs : public com::ObjectBase, public com::Dual<IInputs> {
 public:
  explicit Inputs(IUnknown* outer) : ObjectBase(outer) {}
  KIV_DELEGATING_IUNKNOWN
  void Attach(ControlsOwner* owner) { owner_ = owner; }

  // E_POINTER for null; E_FAIL without manager; the mute flag.
  STDMETHODIMP get_Mute(LONG* pVal) override;
  // E_FAIL without manager; else S_OK whatever the routing answered.
  STDMETHODIMP put_Mute(LONG value) override;
  // Inputs are chosen through input channels: these answer S_OK with -1, 0
  // and a null caption; put_Current does nothing.
  STDMETHODIMP get_Current(LONG* pVal) override;
  STDMETHODIMP put_Current(LONG value) override;
  STDMETHODIMP get_Count(LONG* pVal) override;
  STDMETHODIMP get_Caption(LONG Index, BSTR* pVal) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  ControlsOwner* owner_ = nullptr;
};

class VideoControls : public com::ObjectBase, public com::Dual<IVideoControls> {
 public:
  explicit VideoControls(IUnknown* outer) : ObjectBase(outer) {}
  KIV_DELEGATING_IUNKNOWN
  void Attach(ControlsOwner* owner) { owner_ = owner; }

  // E_POINTER for a null out first; E_FAIL without manager; else the
  // manager's answer.
  STDMETHODIMP get_Property(tagVideoControlProperty PropertyType, LONG* pVal) override;
  STDMETHODIMP put_Property(tagVideoControlProperty PropertyType, LONG value) override;
  STDMETHODIMP get_TvStandard(LONG* pVal) override;
  // Without manager: the process-wide default standard, S_OK.
  STDMETHODIMP put_TvStandard(LONG value) override;
  // -1 without manager.
  STDMETHODIMP get_AvailableTvStandards(LONG* pVal) override;
  STDMETHODIMP SetDefault(tagVideoControlProperty PropertyType) override;
  // 0, 100, 1 for a property the device knows, else 0, 0, 0; null outs are
  // skipped.
  STDMETHODIMP GetRange(tagVideoControlProperty PropertyType, LONG* plMin, LONG* plMax,
                        LONG* plSteppingDelta) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  ControlsOwner* owner_ = nullptr;
};

class Channel : public com::ObjectBase, public com::Dual<IChannel> {
 public:
  explicit Channel(IUnknown* outer) : ObjectBase(outer) {}
  KIV_DELEGATING_IUNKNOWN
  // Refers to the entry by its live handle: once its list deleted it, every
  // member answers E_FAIL.
  void Attach(ChannelEntry* entry);

  STDMETHODIMP get_Type(LONG* pVal) override;
  STDMETHODIMP put_Type(LONG value) override;
  STDMETHODIMP Activate() override;
  STDMETHODIMP get_Caption(BSTR* pVal) override;
  STDMETHODIMP put_Caption(BSTR value) override;
  STDMETHODIMP get_Value(LONG* pVal) override;
  STDMETHODIMP put_Value(LONG value) override;
  STDMETHODIMP get_Id(LONG* pVal) override;
  STDMETHODIMP get_Handle(LONG* pVal) override;
  STDMETHODIMP get_Category(BSTR* pVal) override;
  STDMETHODIMP put_Category(BSTR value) override;
  STDMETHODIMP ActivateWait() override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  ChannelEntry* Entry() const;
  uint32_t handle_ = 0;
};

class Channels : public com::ObjectBase, public com::Dual<IChannels>, public com::ConnectionPointContainer {
 public:
  explicit Channels(IUnknown* outer);
  KIV_DELEGATING_IUNKNOWN
  void Attach(ControlsOwner* owner) { owner_ = owner; }
  // This object's _ICommonEvents sinks as a listener: the recorder passes
  // the channel list's state and progress reports on to them.
  EngineListener* events() { return &listener_; }

  // Every member: E_FAIL without list.
  STDMETHODIMP get_Count(LONG* pVal) override;
  STDMETHODIMP get_Item(LONG Index, IChannel** pVal) override;
  // S_OK whatever the scan found; its progress goes to this object's
  // _ICommonEvents sinks, and a failing answer stops it.
  STDMETHODIMP Scan(LONG ChType, LONG Begin, LONG End, LONG ClearNeed) override;
  STDMETHODIMP get_Current(LONG* pVal) override;
  STDMETHODIMP put_Current(LONG value) override;
  STDMETHODIMP GetMinMax(LONG lInputType, LONG* lMin, LONG* lMax) override;
  // E_FAIL with fewer than 2 channels; wraps round at either end.
  STDMETHODIMP ActivateNext() override;
  STDMETHODIMP ActivatePrevious() override;
  STDMETHODIMP Delete(LONG Index) override;
  STDMETHODIMP Move(LONG OldIndex, LONG NewIndex) override;
  // E_FAIL for a null out; E_INVALIDARG outside 0 ... Count.
  STDMETHODIMP InsertNew(LONG Index, LONG Value, LONG Type, IChannel** pChannel) override;
  STDMETHODIMP Swap(LONG OldIndex, LONG NewIndex) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  TunerChannelList* List() const { return owner_ ? owner_->GetChannelList() : nullptr; }

  com::ConnectionPoint common_;
  EventListener listener_;
  ControlsOwner* owner_ = nullptr;
};

class ChannelsList : public com::ObjectBase, public com::Dual<IChannelsList> {
 public:
  explicit ChannelsList(IUnknown* outer) : ObjectBase(outer) {}
  KIV_DELEGATING_IUNKNOWN
  // Takes the list (made from a device's stored channels).
  void Attach(std::unique_ptr<ChannelList> list) { list_ = std::move(list); }

  // E_FAIL without list (a ChannelsList a client made).
  STDMETHODIMP get_Count(LONG* pVal) override;
  STDMETHODIMP get_Item(LONG Index, IChannel** pVal) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  std::unique_ptr<ChannelList> list_;
};

// New objects for the client. E_POINTER for a null out; E_OUTOFMEMORY.
HRESULT NewInputs(ControlsOwner* owner, IInputs** out);
HRESULT NewVideoControls(ControlsOwner* owner, IVideoControls** out);
HRESULT NewChannel(ChannelEntry* entry, IChannel** out);
HRESULT NewChannels(ControlsOwner* owner, IChannels** out);
HRESULT NewChannelsList(std::unique_ptr<ChannelList> list, IChannelsList** out);

}  // namespace kiv::engine
