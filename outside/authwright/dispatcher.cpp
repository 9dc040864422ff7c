// AuthwrightDispatch, ordinal 1: the message table of the library. Context
// messages (1-4), the file set and authoring (0x1000xx), the writers
// (0x10000xx) and the disc structure build (0x10000007).
#include <windows.h>

#include <string.h>

#include <new>

#include "aw_context.h"
#include "disc_job.h"
#include "file_ops.h"
#include "host_services.h"
#include "menu_draw.h"

namespace kiv::authwright {
namespace {

// SetOutput reads no more than this many bytes of the client's volume name, so a longer one is cut
// here.
constexpr size_t kMaxVolumeName = 128;

// The client holds the context as an untyped pointer, so Dispatch sends it through this check for
// every message but AW_CREATE. Null or a wrong magic gives null, which Dispatch answers with 0 for
// AW_RESET and AW_DESTROY and with 1 for the rest.
Context* AsContext(void* a1) {
  auto* c = static_cast<Context*>(a1);
  return c && c->magic == kContextMagic ? c : nullptr;
}

// The name is built on this library's own folder. An empty folder has to stop here, because a bare
// file name would send LoadLibraryA through the system's search order instead.
BCDVDEngine_fn LoadDiscwright() {
  const std::string folder = LibraryFolder();
  if (folder.empty()) return nullptr;
  // Stays loaded for the life of the process, as this library does.
  HMODULE lib = LoadLibraryA((folder + "Discwright.dll").c_str());
  return lib ? reinterpret_cast<BCDVDEngine_fn>(reinterpret_cast<void*>(GetProcAddress(lib, "BCDVDEngine"))) : nullptr;
}

// Here `a1` is not a context yet but the place that receives the new one, as a 32-bit value. `p1`
// is the client's lookup and `p2` the templates folder, which may be null. Nothing is written to
// `a1` unless every step succeeded.
int Create(void* a1, uintptr_t p1, uintptr_t p2) {
  if (!a1 || !p1) return 1;
  // Has to come before the engine is loaded, since Error reaches the client through this lookup.
  SetHost(reinterpret_cast<ResourceCallback>(p1));
  BCDVDEngine_fn engine = LoadDiscwright();
  if (!engine) {
    Error("Unable to load Discwright.dll beside Authwright.dll");
    return 1;
  }
  auto* c = new (std::nothrow) Context;
  if (!c) return 1;
  c->host = reinterpret_cast<ResourceCallback>(p1);
  c->engine = engine;
  // A result of 0 with no handle counts as a failure too, as every later engine call passes the
  // handle.
  if (engine(&c->handle, BCDVD_CREATE, reinterpret_cast<uintptr_t>(&DiscwrightLookup), 0) != 0 || !c->handle) {
    delete c;
    return 1;
  }
  const char* folder = reinterpret_cast<const char*>(p2);
  c->templates_folder = folder ? folder : "";
  c->templates = LoadTemplates(c->templates_folder);
  c->writers = LoadWriters();
  // -1 stands for no writer at all: FillOutput tests for it, and AW_CURRENT_WRITER hands it to the
  // client as it is.
  c->current_writer = c->writers.empty() ? -1 : 0;
  *static_cast<uint32_t*>(a1) = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(c));
  return 0;
}

// `disc_type` is unsigned, so a negative number from the client arrives as a huge one and the
// single comparison refuses it. A refused call leaves the context's earlier settings as they were.
int Init(Context& c, uintptr_t disc_type, uintptr_t tv_standard) {
  if (disc_type > DVD_AUTHOR_VCD) {
    Error("Invalid disc type %d, must be 0 (DVD), 1 (SVCD) or 2 (VCD)", static_cast<int>(disc_type));
    return 1;
  }
  c.disc_type = static_cast<int>(disc_type);
  c.tv_standard = static_cast<int>(tv_standard);
  c.initialised = true;
  return 0;
}

// Only existence is checked, and only at this moment; the contents are not opened. Files are kept
// in the order added and a repeated path is kept twice, which gives two buttons in DrawPreview.
int AddFile(Context& c, const AwFileRecord* r) {
  if (!r || !r->path || !*r->path) {
    Error("No file name given");
    return 1;
  }
  DWORD a = GetFileAttributesA(r->path);
  if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) {
    Error("The file %s does not exist", r->path);
    return 1;
  }
  c.files.push_back(r->path);
  return 0;
}

// Draws the template at `index` with the file set as it stands now, so the client has to ask again
// after adding or clearing files. Only the BGRA layout that DrawMenu produces is accepted.
int DrawPreview(Context& c, const AwMenuPreviewRecord* r, uintptr_t index) {
  if (!r || !r->top_row || r->width <= 0 || r->height <= 0 || r->pixel_format != AW_PIXELS_BGRA) return 1;
  if (index >= c.templates.size()) return 1;
  std::vector<std::string> titles;
  for (const std::string& f : c.files) titles.push_back(TitleOf(f));
  std::vector<uint8_t> picture = DrawMenu(c.templates[index], titles, r->width, r->height);
  if (picture.empty()) return 1;
  const size_t row = size_t(r->width) * 4;
  // The drawn rows are packed while the client's lie `pitch` bytes apart, so each is copied by
  // itself. At width 320 a row is 1280 bytes; with a pitch of 1536 the last 256 bytes of each
  // client row stay untouched.
  for (int y = 0; y < r->height; ++y)
    memcpy(r->top_row + static_cast<ptrdiff_t>(y) * r->pitch, picture.data() + y * row, row);
  return 0;
}

int WriterInfo(Context& c, AwWriterInfo* info, uintptr_t index) {
  if (!info || index >= c.writers.size()) return 1;
  const Writer& w = c.writers[index];
  // Zeroing first gives the name its terminator: strncpy below writes at most one byte less than
  // the field and adds none when the name is cut.
  memset(info, 0, sizeof *info);
  strncpy(info->name, w.name.c_str(), sizeof info->name - 1);
  info->flags = w.flags;
  info->write_speeds = w.write_speeds;
  info->rewrite_speeds = w.rewrite_speeds;
  return 0;
}

int SetOutput(Context& c, const AwOutputRecord* r) {
  if (!r) return 1;
  c.output.test_write = r->test_write != 0;
  c.output.cd_write = r->cd_write_speed;
  c.output.dvd_write = r->dvd_write_speed;
  c.output.cd_rewrite = r->cd_rewrite_speed;
  c.output.dvd_rewrite = r->dvd_rewrite_speed;
  // The length is measured with a limit, so the client's text needs no terminator within the first
  // 128 bytes. A null name becomes an empty one.
  c.output.volume_name.assign(r->volume_name ? r->volume_name : "",
                              r->volume_name ? strnlen(r->volume_name, kMaxVolumeName) : 0);
  return 0;
}

// Offers speeds of the current writer by splitting each of its two masks into a CD and a DVD part.
// The other fields of the record are left alone, and without a valid writer so is the whole
// record.
void FillOutput(Context& c, AwOutputRecord* r) {
  if (!r || c.current_writer < 0 || c.current_writer >= static_cast<int>(c.writers.size())) return;
  const Writer& w = c.writers[c.current_writer];
  r->cd_write_speed = HighestBit(w.write_speeds & kCdSpeedBits);
  r->dvd_write_speed = HighestBit(w.write_speeds & kDvdSpeedBits);
  r->cd_rewrite_speed = HighestBit(w.rewrite_speeds & kCdSpeedBits);
  r->dvd_rewrite_speed = HighestBit(w.rewrite_speeds & kDvdSpeedBits);
}

// The engine's handle goes back first, while the context that holds it still exists. During a
// build Dispatch postpones this call, because the build still uses the context further up the
// stack.
void Destroy(Context* c) {
  c->engine(c->handle, BCDVD_DESTROY, 0, 0);
  c->magic = 0;
  delete c;
}

// Messages that change the project, the file set or the context: refused
// while a build of the same context runs (they can only come from window
// messages handled during it).
bool ChangesWhatABuildUses(uint32_t message) {
  // AW_DESTROY is missing because Dispatch handles it before asking. A new message that alters the
  // files, the writer or the settings belongs in this list, otherwise it would act in the middle
  // of a build.
  switch (message) {
    case AW_INIT:
    case AW_RESET:
    case AW_ADD_FILE:
    case AW_AUTHOR:
    case AW_CLEAR_FILES:
    case AW_SET_OUTPUT:
    case AW_SELECT_WRITER:
    case AW_BUILD:
      return true;
    default:
      return false;
  }
}

int Serve(Context* c, uint32_t message, uintptr_t p1, uintptr_t p2);

// A build runs window messages while it works, and their handlers can call in again with the same
// context. `busy` marks that time: queries are still served, changes are refused and a destroy is
// put off.
int Dispatch(void* a1, uint32_t message, uintptr_t p1, uintptr_t p2) {
  if (message == AW_CREATE) return Create(a1, p1, p2);
  Context* c = AsContext(a1);
  if (!c) return message == AW_RESET || message == AW_DESTROY ? 0 : 1;
  if (c->busy) {
    if (message == AW_DESTROY) {
      c->destroy_pending = true;  // done when the build returns
      return 0;
    }
    if (ChangesWhatABuildUses(message)) {
      Error("A disc is being made: message 0x%X must wait until it is done", message);
      return 1;
    }
    return Serve(c, message, p1, p2);
  }
  if (message != AW_AUTHOR && message != AW_BUILD) return Serve(c, message, p1, p2);
  c->busy = true;
  int r = Serve(c, message, p1, p2);
  c->busy = false;
  // The context is gone after this, so the client gets 1 even if the build itself returned 0, and
  // `c` may not be touched again.
  if (c->destroy_pending) {
    Destroy(c);
    return 1;
  }
  return r;
}

int Serve(Context* c, uint32_t message, uintptr_t p1, uintptr_t p2) {
  switch (message) {
    case AW_INIT:
      return Init(*c, p1, p2);
    case AW_RESET:
      // Clears the engine's project only; the file set has its own message, AW_CLEAR_FILES.
      c->engine(c->handle, BCDVD_CLEAR_PROJECT, 0, 0);
      return 0;
    case AW_DESTROY:
      Destroy(c);
      return 0;
    case AW_ADD_FILE:
      return AddFile(*c, reinterpret_cast<const AwFileRecord*>(p1));
    case AW_AUTHOR:
      if (!p1) return 1;
      return AuthorAndWrite(*c, *reinterpret_cast<const AwSettingsRecord*>(p1), static_cast<int>(p2));
    case AW_CLEAR_FILES:
      c->files.clear();
      return 0;
    case AW_DRAW_MENU:
      return DrawPreview(*c, reinterpret_cast<const AwMenuPreviewRecord*>(p1), p2);
    case AW_TEMPLATE_COUNT:
      // The count is the return value itself, so 0 means no templates here and not success.
      return static_cast<int>(c->templates.size());
    case AW_TEMPLATE_NAME:
      if (!p1 || p2 >= c->templates.size()) return 1;
      // The client receives a pointer into the context's own string: it must not free it or use it
      // after AW_DESTROY.
      reinterpret_cast<AwNameRecord*>(p1)->name = c->templates[p2].name.c_str();
      return 0;
    case AW_WRITER_COUNT:
      return static_cast<int>(c->writers.size());
    case AW_WRITER_INFO:
      return WriterInfo(*c, reinterpret_cast<AwWriterInfo*>(p1), p2);
    case AW_SET_OUTPUT:
      return SetOutput(*c, reinterpret_cast<const AwOutputRecord*>(p1));
    case AW_FILL_OUTPUT:
      FillOutput(*c, reinterpret_cast<AwOutputRecord*>(p1));
      return 0;
    case AW_CURRENT_WRITER:
      return c->current_writer;
    case AW_SELECT_WRITER:
      if (p1 >= c->writers.size()) return 1;
      c->current_writer = static_cast<int>(p1);
      return 0;
    case AW_BUILD:
      if (!p1) return 1;
      // Both parameters are taken by the path and the mode, so this message uses the first
      // template.
      return BuildInto(*c, reinterpret_cast<const char*>(p1), static_cast<int>(p2), 0);
    default:
      return 1;
  }
}

}  // namespace
}  // namespace kiv::authwright

extern "C" int AuthwrightDispatch(void* context, uint32_t message, uintptr_t p1, uintptr_t p2) {
  try {
    return kiv::authwright::Dispatch(context, message, p1, p2);
  } catch (...) {
    return 1;  // nothing crosses the boundary
  }
}
