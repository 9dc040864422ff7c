/*
 * Connects a test to the Authoring object over COM and reads back the discs it writes. Client
 * creates the object and hangs its own Sink on the event connection point; callbacks are then
 * stored with their thread and tick, and OnProgress may answer with a cancel. After a burn, Errors
 * and ProgressedOn judge the stored events. On the disc side, IsoFile pulls a file out of an
 * image, and TitleTimes and TitleSectors decode an information file through the chain offsets that
 * ProgramChains finds.
 */
#include "authoring_client.h"

#include <stdio.h>
#include <stdlib.h>

#include "module_loader.h"
#include "station_recording.h"

namespace kiv::authoring_test {

using kiv::test::Narrow;

// Hands out the pointer without counting it: AddRef and Release return fixed numbers, because the
// sink is a member of Client and lives exactly as long as it does.
STDMETHODIMP Sink::QueryInterface(REFIID riid, void** ppv) {
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID__ICommonEvents)) {
    *ppv = static_cast<_ICommonEvents*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

namespace {
// Thread and tick are those of the caller, so this must run inside the callback being recorded.
Event Make(Event::Kind k, LONG v, std::string text = {}) {
  return Event{k, v, std::move(text), GetCurrentThreadId(), GetTickCount()};
}
}  // namespace

STDMETHODIMP Sink::OnStateChange(LONG State) {
  events.push_back(Make(Event::kState, State));
  return S_OK;
}
STDMETHODIMP Sink::OnProgressBegin(LONG, LONG, LONG Pos) {
  events.push_back(Make(Event::kBegin, Pos));
  return S_OK;
}
STDMETHODIMP Sink::OnProgress(LONG Pos) {
  events.push_back(Make(Event::kProgress, Pos));
  if (post_to) {
    PostMessageA(post_to, WM_COMMAND, IDCANCEL, 0);  // as a click on a Cancel button would
    // Cleared after the first post, so one burn gets one click however many positions follow.
    post_to = nullptr;
  }
  if (cancel_requested || (cancel_at >= 0 && Pos >= cancel_at)) {
    // Keeps the time of the first refusal; later refusals must not move it, since the tests
    // measure from it to the end of the burn.
    if (!cancel_tick) cancel_tick = GetTickCount();
    // As an HRESULT, -1 has the sign bit set and counts as a failure.
    return -1;
  }
  return S_OK;
}
STDMETHODIMP Sink::OnProgressEnd() {
  events.push_back(Make(Event::kEnd, 0));
  return S_OK;
}
STDMETHODIMP Sink::OnError(LONG hr, BSTR Message) {
  events.push_back(Make(Event::kError, hr, Narrow(Message)));
  return S_OK;
}
STDMETHODIMP Sink::OnInfo(BSTR Message) {
  events.push_back(Make(Event::kInfo, 0, Narrow(Message)));
  return S_OK;
}
STDMETHODIMP Sink::OnWarning(BSTR Message) {
  events.push_back(Make(Event::kWarning, 0, Narrow(Message)));
  return S_OK;
}

std::string Sink::Errors() const {
  std::string out;
  for (const Event& e : events)
    if (e.kind == Event::kError) out += e.text + "\n";
  return out;
}

::testing::AssertionResult Sink::ProgressedOn(DWORD thread) const {
  // The pointers stay valid because nothing is added to events while this runs.
  std::vector<const Event*> p;
  for (const Event& e : events)
    if (e.kind == Event::kBegin || e.kind == Event::kProgress || e.kind == Event::kEnd) p.push_back(&e);
  // The shortest accepted run is a begin, one position and an end.
  if (p.size() < 3) return ::testing::AssertionFailure() << p.size() << " progress events";
  if (p.front()->kind != Event::kBegin) return ::testing::AssertionFailure() << "the first is not OnProgressBegin";
  if (p.back()->kind != Event::kEnd) return ::testing::AssertionFailure() << "the last is not OnProgressEnd";
  // Positions must rise strictly within 1 to 99. The run 10, 30, 60 passes; 10, 30, 30 fails at
  // the repeat, and a position of 0 or 100 fails too.
  LONG last = 0;
  for (size_t i = 1; i + 1 < p.size(); ++i) {
    if (p[i]->kind != Event::kProgress) return ::testing::AssertionFailure() << "a second begin or end at " << i;
    if (p[i]->value <= last || p[i]->value >= 100)
      return ::testing::AssertionFailure() << "position " << p[i]->value << " after " << last;
    last = p[i]->value;
  }
  for (const Event* e : p)
    if (e->thread != thread) return ::testing::AssertionFailure() << "an event on another thread";
  return ::testing::AssertionSuccess();
}

// The connection is cut first. The sink member is destroyed after this body, so no event can reach
// it by then. The null checks cover a Create that stopped half way.
Client::~Client() {
  if (point_) {
    point_->Unadvise(cookie_);
    point_->Release();
  }
  if (burn) burn->Release();
  if (a) a->Release();
}

// Each step returns at the first failure and leaves what it already obtained in the members, where
// the destructor releases it.
HRESULT Client::Create() {
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(L"Kivcore.Authoring", &clsid);
  if (FAILED(hr)) return hr;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IAuthoring, reinterpret_cast<void**>(&a));
  if (FAILED(hr)) return hr;
  hr = a->QueryInterface(IID_IBurnSession, reinterpret_cast<void**>(&burn));
  if (FAILED(hr)) return hr;
  IConnectionPointContainer* cpc = nullptr;
  hr = a->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc));
  if (FAILED(hr)) return hr;
  hr = cpc->FindConnectionPoint(IID__ICommonEvents, &point_);
  // Released before the result is checked, so both outcomes let go of the container.
  cpc->Release();
  if (FAILED(hr)) return hr;
  return point_->Advise(&sink, &cookie_);
}

HRESULT Client::Open(const std::string& templates) {
  HRESULT hr = Create();
  if (FAILED(hr)) return hr;
  // The sink is already connected here, so messages sent while the engine opens are recorded too.
  return a->OpenEngine(kiv::test::Bstr(templates.c_str()));
}

std::string ProgramDir() {
  std::string f = ProgramFolder();
  if (!f.empty() && f.back() != '\\') f += '\\';
  return f;
}

std::string ShippedTemplates() { return ProgramDir() + "templates"; }

std::string TempDir(const std::string& leaf) {
  char tmp[MAX_PATH];
  GetTempPathA(sizeof tmp, tmp);
  std::string dir = std::string(tmp) + "kiv_authoring_" + std::to_string(GetCurrentProcessId()) + "_" + leaf;
  // Process numbers are reused, so a folder left by an earlier run may have this name and is
  // emptied out first.
  RemoveTree(dir);
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

// Deletes children before their folder, since RemoveDirectoryA takes only empty folders. A path
// that does not exist is left alone. ListDir has closed its search handle before the first
// deletion.
void RemoveTree(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return;
  if (a & FILE_ATTRIBUTE_DIRECTORY) {
    for (const std::string& n : ListDir(path)) RemoveTree(path + "\\" + n);
    RemoveDirectoryA(path.c_str());
  } else {
    DeleteFileA(path.c_str());
  }
}

// A folder that is missing gives the same empty list as one without entries. The order is the file
// system's.
std::vector<std::string> ListDir(const std::string& folder) {
  std::vector<std::string> out;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return out;
  do {
    std::string n = fd.cFileName;
    if (n != "." && n != "..") out.push_back(n);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return out;
}

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::string data;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    fclose(f);
  }
  return data;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool RecordDvd(const std::string& path, double seconds, std::string* why) {
  constexpr uint32_t kStation = 471250000;
  return muxpress::test::RecordStationAs(kStation, seconds, path, {720, 576, 4}, why);
}

namespace {
// A folder named by an environment variable as a Unix path; Wine shows the
// root as drive Z:.
std::string EnvFolder(const char* name) {
  const char* dir = getenv(name);
  std::string folder = dir ? dir : "";
  if (!folder.empty() && folder[0] == '/') folder = "Z:" + folder;
  for (char& c : folder)
    if (c == '/') c = '\\';
  return folder;
}
}  // namespace

std::string Fixture(const std::string& name) { return EnvFolder("KIV_AUTHORING_TEST_FIXTURES") + "\\" + name; }

std::string OutDir() { return EnvFolder("KIV_TEST_OUT"); }

namespace {
// The top byte is widened before its shift, because a value of 128 or more would not fit a signed
// int.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
// Each half byte is a decimal digit: 0x25 gives 2 * 10 + 5 = 25.
int Bcd(uint8_t v) { return (v >> 4) * 10 + (v & 15); }
}  // namespace

bool IsoFile(const std::string& image, const std::string& path, std::string* data) {
  FILE* f = fopen(image.c_str(), "rb");
  if (!f) return false;
  // Reads whole sectors of 2048 bytes; past the end of the image the result is shorter than asked.
  auto sector = [&](uint32_t n, uint32_t count) {
    std::string s(size_t(count) * 2048, '\0');
    _fseeki64(f, int64_t(n) * 2048, SEEK_SET);
    s.resize(fread(s.data(), 1, s.size(), f));
    return s;
  };
  std::string pvd = sector(16, 1);
  bool ok = pvd.size() == 2048 && pvd.compare(1, 5, "CD001") == 0;
  uint32_t extent = 0, size = 0;
  if (ok) {
    // The root folder's record is at byte 156 of the volume descriptor. Numbers in a record are
    // stored in both byte orders, little-endian first, with the start sector at 2 and the length
    // at 10.
    const auto* root = reinterpret_cast<const uint8_t*>(pvd.data() + 156);
    extent = Le32(root + 2);
    size = Le32(root + 10);
  }
  size_t from = 0;
  // One round per path part. For VIDEO_TS/VTS_01_0.IFO the first round moves extent and size to
  // the folder, and the second moves them to the file.
  while (ok) {
    size_t slash = path.find('/', from);
    std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    std::string dir = sector(extent, (size + 2047) / 2048);
    bool found = false;
    for (size_t at = 0; at < dir.size();) {
      const auto* r = reinterpret_cast<const uint8_t*>(dir.data() + at);
      if (r[0] == 0) {
        // A record never crosses a sector, so a zero length byte marks padding. From offset 2000
        // this moves on to 2048.
        at = (at / 2048 + 1) * 2048;
        continue;
      }
      std::string name(reinterpret_cast<const char*>(r + 33), r[32]);
      // Names on the disc carry a version suffix that the caller's path does not have.
      if (name.size() > 2 && name.compare(name.size() - 2, 2, ";1") == 0) name.resize(name.size() - 2);
      if (name == part) {
        extent = Le32(r + 2);
        size = Le32(r + 10);
        found = true;
        break;
      }
      at += r[0];
    }
    ok = found;
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  if (ok) {
    *data = sector(extent, (size + 2047) / 2048);
    // Cuts the padding of the last sector: a file of 5000 bytes is read as 6144 and trimmed.
    data->resize(size);
  }
  fclose(f);
  return ok;
}

namespace {
// The program chains of a title set's information file (offsets into it).
std::vector<size_t> ProgramChains(const std::string& ifo) {
  std::vector<size_t> out;
  // The length test comes first, as the table's position is read from bytes 0xCC to 0xCF. Anything
  // that is not a title set file yields no chains.
  if (ifo.size() < 0x100 || ifo.compare(0, 12, "DVDVIDEO-VTS") != 0) return out;
  const auto* p = reinterpret_cast<const uint8_t*>(ifo.data());
  // The position is given in sectors from the start of the file.
  size_t pgcit = size_t(Be32(p + 0xCC)) * 2048;
  if (pgcit + 8 > ifo.size()) return out;
  int count = Be16(p + pgcit);
  for (int i = 0; i < count; ++i) {
    // Eight bytes of header come before entries of eight bytes, whose last four hold the chain's
    // offset from the table. With the table at 2048, entry 1 is at 2064.
    size_t entry = pgcit + 8 + size_t(i) * 8;
    if (entry + 8 > ifo.size()) break;
    size_t pgc = pgcit + Be32(p + entry + 4);
    // Covers the fields that the callers read, up to the cell table offset at 0xE8. A cut file
    // gives the chains found so far.
    if (pgc + 0xEC > ifo.size()) break;
    out.push_back(pgc);
  }
  return out;
}
}  // namespace

std::vector<double> TitleTimes(const std::string& ifo) {
  std::vector<double> out;
  const auto* p = reinterpret_cast<const uint8_t*>(ifo.data());
  for (size_t pgc : ProgramChains(ifo)) {
    const uint8_t* t = p + pgc + 4;  // playback time: BCD hours, minutes, seconds, frames with the rate
    // The top two bits hold the rate and the rest the frames. With 2 seconds and 0x52 the rate is
    // 25 and the frames are 12, so the time is 2.48 seconds.
    double fps = (t[3] >> 6) == 1 ? 25.0 : 29.97;
    out.push_back(Bcd(t[0]) * 3600.0 + Bcd(t[1]) * 60.0 + Bcd(t[2]) + Bcd(t[3] & 0x3F) / fps);
  }
  return out;
}

std::vector<std::pair<uint32_t, uint32_t>> TitleSectors(const std::string& ifo) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  const auto* p = reinterpret_cast<const uint8_t*>(ifo.data());
  for (size_t pgc : ProgramChains(ifo)) {
    const int cells = p[pgc + 3];
    size_t table = pgc + Be16(p + pgc + 0xE8);  // cell playback table: 24 bytes a cell
    // Without cells there is no last cell to read, and the list ends here.
    if (cells == 0 || table + size_t(cells) * 24 > ifo.size()) break;
    // Joins the first cell's first sector, at 8, to the last cell's last sector, at 20. With three
    // cells the latter is at table + 68.
    out.emplace_back(Be32(p + table + 8), Be32(p + table + size_t(cells - 1) * 24 + 20));
  }
  return out;
}

}  // namespace kiv::authoring_test
