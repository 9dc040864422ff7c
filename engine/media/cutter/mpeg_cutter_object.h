// MpegCutter: the creatable, aggregatable COM face of one SdkCutter, through
// which the client cuts recordings and previews them frame by frame. The
// cutter's reports become _ICommonEvents / _IDsEvents events: the cut's on the
// calling thread, the preview's on its graph's event thread.
#pragma once
#include "engine/comsupport/unit_events.h"
#include "kivcore.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"

namespace kiv {
class SdkCutter;
}

namespace kiv::engine {

class MpegCutter : public com::ObjectBase, public com::Dual<IMpegCutter>, public UnitEvents {
 public:
  explicit MpegCutter(IUnknown* outer);
  ~MpegCutter() override;

  KIV_DELEGATING_IUNKNOWN

  // Makes the cutter; E_FAIL when it cannot be made.
  HRESULT Construct() override;

  STDMETHODIMP CutOut(BSTR SourceFile, BSTR DestinationFile, BSTR CutListFile) override;
  // The list is reached through its Handle in the handle table: a null
  // interface, a handle of 0 or one behind which no CutList lives give
  // E_POINTER.
  STDMETHODIMP CutOut2(BSTR SourceFile, BSTR DestinationFile, ICutList* CutList) override;
  STDMETHODIMP get_FramesCount(LONG* pVal) override;
  STDMETHODIMP get_PositionF(LONG* pVal) override;
  STDMETHODIMP put_PositionF(LONG value) override;
  STDMETHODIMP EnablePreview(BSTR FileName, LONG PreviewOwnerHWND) override;
  STDMETHODIMP DisablePreview() override;
  STDMETHODIMP GetTrueFrameSize(LONG* plWidth, LONG* plHeight) override;
  STDMETHODIMP AdjustPreview() override;
  STDMETHODIMP PlayPreview() override;
  STDMETHODIMP StopPreview() override;
  STDMETHODIMP get_TimePerFrame(INT64* pVal) override;
  STDMETHODIMP SetPreviewMute(LONG bMute) override;
  STDMETHODIMP CheckFileValid(BSTR FilePath) override;

  // For engine code and tests.
  kiv::SdkCutter* cutter() const { return cutter_; }

 protected:
  HRESULT QueryInterfaceFor(REFIID riid, void** ppv) override;

 private:
  kiv::SdkCutter* cutter_ = nullptr;
};

}  // namespace kiv::engine
