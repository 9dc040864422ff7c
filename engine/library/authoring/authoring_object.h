// Authoring: the client's control of disc authoring and burning through the
// outside library Authwright. The object keeps the settings and output
// records the library reads, hands it the engine's service lookup, and turns
// its messages and progress into _ICommonEvents events on the calling thread.
// Only one object at a time may hold the library open (the current object);
// a second one cannot be created while another is current.
#pragma once
#include "authwright_api.h"
#include "engine/comsupport/event_listener.h"
#include "kivcore.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace kiv::engine {

class Authoring : public com::ObjectBase,
                  public com::Dual<IAuthoring>,
                  public IBurnSession,
                  public com::ConnectionPointContainer {
 public:
  explicit Authoring(IUnknown* outer);
  ~Authoring() override;

  KIV_DELEGATING_IUNKNOWN

  // E_FAIL while another Authoring object holds the library.
  HRESULT Construct() override;

  // IAuthoring. Members that need the library give E_ACCESSDENIED while no
  // context is open; out-pointers are checked after that (E_POINTER); a
  // failed library message gives E_FAIL.
  STDMETHODIMP Make(BSTR Path, LONG Mode) override;
  STDMETHODIMP get_VideoType(SHORT* pVal) override;
  STDMETHODIMP put_VideoType(SHORT value) override;
  STDMETHODIMP get_AudioType(SHORT StreamIndex, SHORT* pVal) override;
  STDMETHODIMP put_AudioType(SHORT StreamIndex, SHORT value) override;
  STDMETHODIMP get_StandardsRelaxed(SHORT* pVal) override;
  STDMETHODIMP put_StandardsRelaxed(SHORT value) override;
  STDMETHODIMP get_AspectRatio(SHORT* pVal) override;
  STDMETHODIMP put_AspectRatio(SHORT value) override;
  STDMETHODIMP get_RegionsMask(SHORT* pVal) override;
  STDMETHODIMP put_RegionsMask(SHORT value) override;
  STDMETHODIMP get_DeleteTempFiles(SHORT* pVal) override;
  STDMETHODIMP put_DeleteTempFiles(SHORT value) override;
  // put: E_INVALIDARG for a path longer than 260 characters (never shortened).
  STDMETHODIMP get_TempFolder(BSTR* pVal) override;
  STDMETHODIMP put_TempFolder(BSTR value) override;
  STDMETHODIMP Init(LONG DiskType, LONG TvStandard, LONG Reserved2) override;
  STDMETHODIMP get_WritersCount(LONG* pVal) override;
  STDMETHODIMP get_Writer(LONG Index, IDiskWriter** pVal) override;
  STDMETHODIMP get_CurrentWriter(LONG* pVal) override;
  STDMETHODIMP put_CurrentWriter(LONG value) override;
  STDMETHODIMP AddFile(BSTR Path, LONG lReserved1, LONG lReserved2) override;
  // Authors the file set and writes it by the output type; clears the kept
  // progress result first, so an earlier cancel does not stick.
  STDMETHODIMP Burn(LONG DiskType, LONG Reserved1, LONG Reserved2, LONG Reserved3) override;
  STDMETHODIMP get_OutputType(LONG* pVal) override;
  STDMETHODIMP put_OutputType(LONG value) override;
  STDMETHODIMP get_TemplatesCount(LONG* pVal) override;
  STDMETHODIMP get_TemplateName(LONG lIndex, BSTR* pVal) override;
  STDMETHODIMP get_CurrentTemplateIndex(LONG* pVal) override;
  STDMETHODIMP put_CurrentTemplateIndex(LONG value) override;
  // E_INVALIDARG for a templates path longer than 260 characters;
  // E_UNEXPECTED when the library cannot be loaded or makes no context.
  STDMETHODIMP OpenEngine(BSTR TemplatesPath) override;
  STDMETHODIMP ResetFileSet() override;
  // A bottom-up 32-bit bitmap file image (CoTaskMemAlloc; the caller frees
  // it) of the current template drawn with the file set's titles.
  STDMETHODIMP GetMenuPreview(LONG** pBitmapBuffer) override;

  // IBurnSession
  STDMETHODIMP get_TestWrite(LONG* pVal) override;
  STDMETHODIMP put_TestWrite(LONG value) override;
  STDMETHODIMP get_WriteProtection(LONG* pVal) override;
  STDMETHODIMP put_WriteProtection(LONG value) override;
  STDMETHODIMP get_VolumeName(BSTR* pVal) override;
  STDMETHODIMP put_VolumeName(BSTR value) override;  // keeps at most 128 characters
  STDMETHODIMP get_VolumePublisher(BSTR* pVal) override;
  STDMETHODIMP put_VolumePublisher(BSTR value) override;
  STDMETHODIMP get_VolumeCopyright(BSTR* pVal) override;
  STDMETHODIMP put_VolumeCopyright(BSTR value) override;
  STDMETHODIMP get_ImageName(BSTR* pVal) override;
  STDMETHODIMP put_ImageName(BSTR value) override;  // E_INVALIDARG past 260 characters
  STDMETHODIMP get_SpeedCd(LONG* pVal) override;
  STDMETHODIMP put_SpeedCd(LONG value) override;
  STDMETHODIMP get_SpeedDvd(LONG* pVal) override;
  STDMETHODIMP put_SpeedDvd(LONG value) override;

  // For tests and engine code: the records as the library receives them.
  const AwSettingsRecord& settings() const { return settings_; }
  const AwOutputRecord& output() const { return output_; }

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  int Send(uint32_t message, uintptr_t p1, uintptr_t p2);
  HRESULT GetByte(uint8_t value, SHORT* out);
  HRESULT PutSpeeds(LONG value, uint32_t upper, uint32_t lower, uint32_t* write, uint32_t* rewrite);

  com::ConnectionPoint common_;
  EventListener listener_;
  AwDispatch_fn dispatch_ = nullptr;
  uint32_t context_ = 0;  // the library's handle; 0 while not open
  LONG tv_standard_ = 0;
  LONG disc_type_ = 0;
  LONG template_index_ = 0;
  AwSettingsRecord settings_;
  AwOutputRecord output_;
  char temp_folder_[261] = {};
  char volume_name_[129] = {};
  char volume_text1_[129] = {};
  char volume_text2_[129] = {};
  char volume_text3_[38] = {};
  char image_name_[261] = {};
  char templates_folder_[261] = {};
};

class DiskWriter : public com::ObjectBase, public com::Dual<IDiskWriter> {
 public:
  explicit DiskWriter(IUnknown* outer);

  KIV_DELEGATING_IUNKNOWN

  // Fills the writer record for `index` through the library's context.
  // E_INVALIDARG for a negative index, E_FAIL when the library refuses.
  HRESULT Fill(AwDispatch_fn dispatch, uint32_t context, LONG index);

  STDMETHODIMP get_Name(BSTR* pVal) override;
  STDMETHODIMP get_Flags(LONG* pVal) override;
  STDMETHODIMP get_WriteSpeeds(LONG* pVal) override;
  STDMETHODIMP get_ReWriteSpeeds(LONG* pVal) override;

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  LONG index_ = -1;
  uint32_t context_ = 0;
  AwWriterInfo info_;
};

}  // namespace kiv::engine
