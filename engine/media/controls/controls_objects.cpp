/*
 * Serves a COM client's calls on mute, picture values, TV standard and channels by passing them on
 * to managers and channel lists that live elsewhere. The live objects hold a plain owner pointer
 * and ask it for the manager or list at the start of a call, while a channel object keeps only a
 * 32-bit handle and looks its entry up again. Objects come from the makers at the end, which
 * create first and attach afterwards, so an object that was never attached finds no owner, entry
 * or list. Channel objects are made on demand when a list item is asked for or inserted.
 */
#include "controls_objects.h"

#include "engine/comsupport/handle_table.h"
#include "platform/com/strings.h"

namespace kiv::engine {

namespace {

template <class T, class I>
HRESULT MakeFor(REFIID iid, I** out, T** made) {
  if (!out) return E_POINTER;
  HRESULT hr = com::CreateInstance<T>(nullptr, iid, reinterpret_cast<void**>(out));
  *made = SUCCEEDED(hr) ? static_cast<T*>(*out) : nullptr;
  return hr;
}

// Shared by the live and the stored list. On failure the out value is left as it was.
HRESULT CountOf(ChannelList* list, LONG* out) {
  if (!out) return E_POINTER;
  if (!list) return E_FAIL;
  *out = list->Count();
  return S_OK;
}

// Makes a new Channel at each call, so asking twice for index 0 gives two COM objects that refer
// to the same entry. The out pointer is nulled before the list is checked, so a missing list or a
// bad index leaves null behind.
HRESULT ItemOf(ChannelList* list, LONG index, IChannel** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!list) return E_FAIL;
  ChannelEntry* entry = list->Item(index);
  if (!entry) return E_INVALIDARG;
  return NewChannel(entry, out);
}

}  // namespace

// Inputs

HRESULT Inputs::QueryInterfaceFor(REFIID riid, void** ppv) {
  // IDispatch is answered with the IInputs pointer, since a dual interface already contains the
  // IDispatch methods. The other tables here do the same with their own interface.
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IInputs>(this),
      com::EntryAs<IDispatch, IInputs>(this),
  });
}

STDMETHODIMP Inputs::get_Mute(LONG* pVal) {
  if (!pVal) return E_POINTER;
  InputsManager* m = owner_ ? owner_->GetInputsManager() : nullptr;
  if (!m) return E_FAIL;
  *pVal = m->mute() ? 1 : 0;
  return S_OK;
}

STDMETHODIMP Inputs::put_Mute(LONG value) {
  InputsManager* m = owner_ ? owner_->GetInputsManager() : nullptr;
  if (!m) return E_FAIL;
  // Any non-zero value mutes, so both 1 and the COM true value -1 work; get_Mute then reads back 1
  // for either.
  m->SetMute(value != 0);
  return S_OK;
}

STDMETHODIMP Inputs::get_Current(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = -1;
  return S_OK;
}

STDMETHODIMP Inputs::put_Current(LONG) { return S_OK; }

STDMETHODIMP Inputs::get_Count(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  return S_OK;
}

STDMETHODIMP Inputs::get_Caption(LONG, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  return S_OK;
}

// VideoControls

HRESULT VideoControls::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IVideoControls>(this),
      com::EntryAs<IDispatch, IVideoControls>(this),
  });
}

STDMETHODIMP VideoControls::get_Property(tagVideoControlProperty PropertyType, LONG* pVal) {
  if (!pVal) return E_POINTER;
  ProcAmpManager* m = owner_ ? owner_->GetProcAmpManager() : nullptr;
  if (!m) return E_FAIL;
  // The manager writes pVal itself and its result goes back unchanged.
  return m->GetProperty(PropertyType, pVal);
}

STDMETHODIMP VideoControls::put_Property(tagVideoControlProperty PropertyType, LONG value) {
  ProcAmpManager* m = owner_ ? owner_->GetProcAmpManager() : nullptr;
  if (!m) return E_FAIL;
  return m->SetProperty(PropertyType, value);
}

STDMETHODIMP VideoControls::get_TvStandard(LONG* pVal) {
  if (!pVal) return E_POINTER;
  ProcAmpManager* m = owner_ ? owner_->GetProcAmpManager() : nullptr;
  if (!m) return E_FAIL;
  *pVal = m->GetTvStandard();
  return S_OK;
}

STDMETHODIMP VideoControls::put_TvStandard(LONG value) {
  ProcAmpManager* m = owner_ ? owner_->GetProcAmpManager() : nullptr;
  // A standard set before there is a graph is not refused as the picture values are; it goes to
  // the default instead. get_TvStandard has no such fallback and fails without a manager.
  if (!m) {
    SetDefaultTvStandard(value);
    return S_OK;
  }
  return m->SetTvStandard(value);
}

STDMETHODIMP VideoControls::get_AvailableTvStandards(LONG* pVal) {
  if (!pVal) return E_POINTER;
  ProcAmpManager* m = owner_ ? owner_->GetProcAmpManager() : nullptr;
  *pVal = m ? m->GetAvailableTvStandards() : -1;
  return S_OK;
}

STDMETHODIMP VideoControls::SetDefault(tagVideoControlProperty PropertyType) {
  ProcAmpManager* m = owner_ ? owner_->GetProcAmpManager() : nullptr;
  if (!m) return E_FAIL;
  return m->SetPropertyDefault(PropertyType);
}

STDMETHODIMP VideoControls::GetRange(tagVideoControlProperty PropertyType, LONG* plMin, LONG* plMax,
                                     LONG* plSteppingDelta) {
  ProcAmpManager* m = owner_ ? owner_->GetProcAmpManager() : nullptr;
  if (!m) return E_FAIL;
  PictureRange range;
  range.scale = 0;
  // The result of the read is not passed on: the client gets S_OK also for a property the device
  // doesn't know, and can tell only by the range.
  m->ReadRange(PropertyType, &range);
  if (plMin) *plMin = range.min;
  if (plMax) *plMax = range.max;
  if (plSteppingDelta) *plSteppingDelta = range.step;
  return S_OK;
}

// Channel

HRESULT Channel::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IChannel>(this),
      com::EntryAs<IDispatch, IChannel>(this),
  });
}

// Keeps the entry's address as a 32-bit number, not as a pointer, so nothing can be reached
// through it without the lookup in Entry(). A null entry gives handle 0, which stands for none.
void Channel::Attach(ChannelEntry* entry) {
  handle_ = entry ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(entry)) : 0;
}

// Call this anew in each method and don't store the result: the list owns the entry and may delete
// it between two calls.
ChannelEntry* Channel::Entry() const { return handle_ ? LiveChannelEntry(handle_) : nullptr; }

STDMETHODIMP Channel::get_Type(LONG* pVal) {
  if (!pVal) return E_POINTER;
  ChannelEntry* e = Entry();
  if (!e) return E_FAIL;
  *pVal = e->type;
  return S_OK;
}

STDMETHODIMP Channel::put_Type(LONG value) {
  ChannelEntry* e = Entry();
  if (!e) return E_FAIL;
  e->type = value;
  return S_OK;
}

// Goes through the list that the entry belongs to and uses the index held in the entry, since this
// object stores neither.
STDMETHODIMP Channel::Activate() {
  ChannelEntry* e = Entry();
  ChannelList* list = ListOf(e);
  if (!list) return E_FAIL;
  return list->Activate(e->index);
}

STDMETHODIMP Channel::ActivateWait() {
  ChannelEntry* e = Entry();
  ChannelList* list = ListOf(e);
  if (!list) return E_FAIL;
  return list->ActivateWait(e->index);
}

STDMETHODIMP Channel::get_Caption(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  ChannelEntry* e = Entry();
  if (!e) return E_FAIL;
  // The entry keeps its texts as narrow strings; they become a BSTR here, which the client frees
  // by the usual COM rule. The setters convert the other way.
  return com::ReturnString(e->GetName(), pVal);
}

STDMETHODIMP Channel::put_Caption(BSTR value) {
  ChannelEntry* e = Entry();
  if (!e) return E_FAIL;
  e->SetName(com::AnsiFromBstr(value));
  return S_OK;
}

STDMETHODIMP Channel::get_Value(LONG* pVal) {
  if (!pVal) return E_POINTER;
  ChannelEntry* e = Entry();
  if (!e) return E_FAIL;
  *pVal = e->value;
  return S_OK;
}

STDMETHODIMP Channel::put_Value(LONG value) {
  ChannelEntry* e = Entry();
  if (!e) return E_FAIL;
  // Changes the stored value only; switching to the channel takes a separate Activate call.
  e->value = value;
  return S_OK;
}

STDMETHODIMP Channel::get_Id(LONG* pVal) {
  if (!pVal) return E_POINTER;
  ChannelEntry* e = Entry();
  if (!e) return E_FAIL;
  *pVal = static_cast<LONG>(e->id);
  return S_OK;
}

STDMETHODIMP Channel::get_Handle(LONG* pVal) {
  if (!pVal) return E_POINTER;
  // The handle is at hand without a lookup, but the entry is checked first so that the number of a
  // deleted entry is not given out.
  if (!Entry()) return E_FAIL;
  *pVal = static_cast<LONG>(handle_);
  return S_OK;
}

STDMETHODIMP Channel::get_Category(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  ChannelEntry* e = Entry();
  if (!e) return E_FAIL;
  return com::ReturnString(e->category, pVal);
}

STDMETHODIMP Channel::put_Category(BSTR value) {
  ChannelEntry* e = Entry();
  if (!e) return E_FAIL;
  e->category = com::AnsiFromBstr(value);
  return S_OK;
}

// Channels

Channels::Channels(IUnknown* outer)
    : ObjectBase(outer), common_(ControllingUnknown(), this, IID__ICommonEvents), listener_(&common_, nullptr) {
  // Registers the point with the container base, through which clients find it to connect their
  // sinks. The listener was built on the address of common_, so both must live equally long, as
  // they do as members.
  AddPoint(&common_);
}

HRESULT Channels::QueryInterfaceFor(REFIID riid, void** ppv) {
  // IChannelsList is answered with the IChannels pointer, so a client that needs only that
  // interface can work with this live list or with a stored ChannelsList alike.
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IChannels>(this),
      com::EntryAs<IChannelsList, IChannels>(this),
      com::EntryAs<IDispatch, IChannels>(this),
      com::Entry<IConnectionPointContainer>(this),
  });
}

STDMETHODIMP Channels::get_Count(LONG* pVal) { return CountOf(List(), pVal); }

STDMETHODIMP Channels::get_Item(LONG Index, IChannel** pVal) { return ItemOf(List(), Index, pVal); }

// Borrows the list's listener for the length of the scan: the earlier one is saved, replaced by
// this object's and put back afterwards.
STDMETHODIMP Channels::Scan(LONG ChType, LONG Begin, LONG End, LONG ClearNeed) {
  TunerChannelList* list = List();
  if (!list) return E_FAIL;
  // The scan reports to this object's sinks while it runs.
  EngineListener* previous = list->listener();
  list->SetListener(&listener_);
  list->Scan(ChType, Begin, End, ClearNeed);
  list->SetListener(previous);
  // The entries have listeners of their own and are set as well, so that none is left with
  // listener_, which is gone once this object is destroyed. Count is read after the scan, so
  // entries it added are covered.
  for (LONG i = 0; i < list->Count(); ++i) list->Item(i)->SetListener(previous);
  return S_OK;
}

STDMETHODIMP Channels::get_Current(LONG* pVal) {
  if (!pVal) return E_POINTER;
  TunerChannelList* list = List();
  if (!list) return E_FAIL;
  *pVal = list->GetCurrentIndex();
  return S_OK;
}

STDMETHODIMP Channels::put_Current(LONG value) {
  TunerChannelList* list = List();
  if (!list) return E_FAIL;
  return list->Activate(value);
}

STDMETHODIMP Channels::GetMinMax(LONG lInputType, LONG* lMin, LONG* lMax) {
  TunerChannelList* list = List();
  if (!list) return E_FAIL;
  if (!lMin || !lMax) return E_POINTER;
  return list->GetMinMax(lInputType, lMin, lMax);
}

STDMETHODIMP Channels::ActivateNext() {
  TunerChannelList* list = List();
  if (!list || list->Count() < 2) return E_FAIL;
  LONG next = list->GetCurrentIndex() + 1;
  // With 3 channels and index 2 current, next is 3, which is not below the count, so channel 0 is
  // activated.
  return list->Activate(next >= list->Count() ? 0 : next);
}

STDMETHODIMP Channels::ActivatePrevious() {
  TunerChannelList* list = List();
  if (!list || list->Count() < 2) return E_FAIL;
  LONG previous = list->GetCurrentIndex() - 1;
  // With 3 channels and index 0 current, previous is -1, so index 2 is activated.
  return list->Activate(previous < 0 ? list->Count() - 1 : previous);
}

STDMETHODIMP Channels::Delete(LONG Index) {
  TunerChannelList* list = List();
  if (!list) return E_FAIL;
  return list->Delete(Index);
}

STDMETHODIMP Channels::Move(LONG OldIndex, LONG NewIndex) {
  TunerChannelList* list = List();
  if (!list) return E_FAIL;
  return list->Move(OldIndex, NewIndex);
}

STDMETHODIMP Channels::Swap(LONG OldIndex, LONG NewIndex) {
  TunerChannelList* list = List();
  if (!list) return E_FAIL;
  return list->Swap(OldIndex, NewIndex);
}

STDMETHODIMP Channels::InsertNew(LONG Index, LONG Value, LONG Type, IChannel** pChannel) {
  TunerChannelList* list = List();
  if (!pChannel || !list) return E_FAIL;
  *pChannel = nullptr;
  // Index may equal the count, which puts the new channel at the end: with 3 channels 0 to 3 are
  // accepted, and 4 is refused.
  if (Index < 0 || Index > list->Count()) return E_INVALIDARG;
  ChannelEntry* entry = list->InsertNew(Index, Value, Type);
  if (!entry) return E_FAIL;
  // The client's object only refers to the entry; the list keeps owning it.
  return NewChannel(entry, pChannel);
}

// ChannelsList

HRESULT ChannelsList::QueryInterfaceFor(REFIID riid, void** ppv) {
  return com::QueryFromTable(riid, ppv, {
      com::Entry<IChannelsList>(this),
      com::EntryAs<IDispatch, IChannelsList>(this),
  });
}

STDMETHODIMP ChannelsList::get_Count(LONG* pVal) { return CountOf(list_.get(), pVal); }

STDMETHODIMP ChannelsList::get_Item(LONG Index, IChannel** pVal) { return ItemOf(list_.get(), Index, pVal); }

// Makers

HRESULT NewInputs(ControlsOwner* owner, IInputs** out) {
  Inputs* made = nullptr;
  HRESULT hr = MakeFor<Inputs>(IID_IInputs, out, &made);
  // made is null whenever creation failed, so this one test covers the null out and the failed
  // creation. The owner is stored as a plain pointer and not kept alive by it.
  if (made) made->Attach(owner);
  return hr;
}

HRESULT NewVideoControls(ControlsOwner* owner, IVideoControls** out) {
  VideoControls* made = nullptr;
  HRESULT hr = MakeFor<VideoControls>(IID_IVideoControls, out, &made);
  if (made) made->Attach(owner);
  return hr;
}

HRESULT NewChannel(ChannelEntry* entry, IChannel** out) {
  Channel* made = nullptr;
  HRESULT hr = MakeFor<Channel>(IID_IChannel, out, &made);
  if (made) made->Attach(entry);
  return hr;
}

HRESULT NewChannels(ControlsOwner* owner, IChannels** out) {
  Channels* made = nullptr;
  HRESULT hr = MakeFor<Channels>(IID_IChannels, out, &made);
  if (made) made->Attach(owner);
  return hr;
}

// Takes the list over in any case: on success it moves into the new object, on failure it is
// destroyed when this function returns.
HRESULT NewChannelsList(std::unique_ptr<ChannelList> list, IChannelsList** out) {
  ChannelsList* made = nullptr;
  HRESULT hr = MakeFor<ChannelsList>(IID_IChannelsList, out, &made);
  if (made) made->Attach(std::move(list));
  return hr;
}

}  // namespace kiv::engine
