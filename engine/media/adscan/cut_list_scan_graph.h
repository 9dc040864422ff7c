// CutListScanGraph: the advertisement scan of one MPEG recording. The file
// runs without a reference clock (as fast as the filters go) through
// reader -> splitter -> video decoder (YUY2 only) -> advertisement detector
// -> scan sink and splitter -> audio decoder -> detector -> Null Renderer.
// The scan sink (scan_sink.h) takes the place of the video's Null Renderer
// and tells how far the scan has come; the length is the splitter's. So the
// progress reports carry the recording's duration and the scan's position. Each mark the detector posts (BC_EC_ADVERTISEMENT, first and last
// frame) joins the marks list; at EC_COMPLETE or EC_ERRORABORT the list is
// written to "<recording>.cutl", or that file is deleted when nothing was
// marked. The graph is not stopped at the end: the next DoAdDetection or the
// object's destruction does that.
//
// Threads: DoAdDetection and the setters on the client's thread; the marks
// are filled and saved on the graph's event thread. The marks list and the
// cut-list path are only touched under the graph's lock.
#ifndef KIV_ENGINE_MEDIA_ADSCAN_CUT_LIST_SCAN_GRAPH_H
#define KIV_ENGINE_MEDIA_ADSCAN_CUT_LIST_SCAN_GRAPH_H

#include <windows.h>
#include <strmif.h>

#include <memory>
#include <string>

#include "playback_graph.h"

namespace kiv {

namespace engine {
class CutRangeList;
}
class ScanSink;

class CutListScanGraph : public PlaybackGraph {
 public:
  CutListScanGraph();
  ~CutListScanGraph() override;

  // Marks, EC_COMPLETE and EC_ERRORABORT as above; every event then goes to
  // the listener as GraphBase reports it.
  HRESULT OnGraphEvent(LONG code, LONG_PTR param1, LONG_PTR param2) override;
  // E_FAIL without a filter graph or for a file that is not ".MPEG"/".MPG";
  // the failure of adding the detector or a null renderer, of loading the
  // file, of any connection, or of the decoder's format interface. The
  // filters added so far stay until the next Stop.
  HRESULT BuildGraph() override;
  // Releases the detector, then the playback graph's work.
  HRESULT ReleaseGraph() override;
  // A scan is started only through DoAdDetection: E_NOTIMPL, nothing done.
  HRESULT OpenFileName(const std::string& name, LONG run) override;
  // The recording's length from the splitter (milliseconds), else the
  // graph's.
  LONG GetDuration() override;
  // Milliseconds of the recording scanned so far (the latest picture that
  // went through the detector), within the duration; 0 before the first.
  LONG GetPosition() override;

  // Pass 1 or 2 (else E_INVALIDARG with nothing changed): empties the marks,
  // stops any earlier scan, builds and runs without a clock. With a cut list
  // the detector gets no list in pass 1, that list in pass 2, and the border
  // check settings; without one the detector keeps its defaults. The result
  // of the build (dsStateError set on failure), of IMediaFilter, or of Run.
  virtual HRESULT DoAdDetection(const std::string& file_name, ICutList* cut_list, LONG pass);

  // Marks of the current (or last) scan.
  LONG GetCutsCount();
  // Stored for the next DoAdDetection with a cut list. S_OK.
  HRESULT SetBorderCheck(BYTE check, LONG threshold);

  LONG pass() const { return pass_; }
  BYTE border_check() const { return border_check_; }
  LONG border_threshold() const { return border_threshold_; }

 private:
  std::unique_ptr<engine::CutRangeList> marks_;
  LONG pass_ = 0;
  BYTE border_check_ = 0;
  LONG border_threshold_ = 0;
  void ReleaseScanReferences();

  IBaseFilter* detector_ = nullptr;
  ScanSink* sink_ = nullptr;                  // while built
  IMediaSeeking* source_seeking_ = nullptr;   // the splitter's video pin, while built
  std::string cutl_path_;  // under the lock: read on the event thread
};

}  // namespace kiv

#endif
