#include "dispatch.h"


#include <mutex>
#include <vector>

#include "module.h"

namespace kiv::com {
namespace {

struct CachedInfo {
  IID iid;
  ITypeInfo* dispatch_view;
  ITypeInfo* vtable_view;
};

std::mutex g_lock;
ITypeLib* g_typelib = nullptr;
std::vector<CachedInfo> g_cache;

HRESULT LoadModuleTypeLib() {
  if (g_typelib) return S_OK;
  const char* path = ModulePath();
  if (!path[0]) return TYPE_E_CANTLOADLIBRARY;
  WCHAR wpath[MAX_PATH * 2];
  if (!MultiByteToWideChar(CP_ACP, 0, path, -1, wpath, MAX_PATH * 2)) return TYPE_E_CANTLOADLIBRARY;
  return LoadTypeLibEx(wpath, REGKIND_NONE, &g_typelib);
}

}  // namespace

HRESULT DualTypeInfo(REFIID iid, ITypeInfo** dispatch_view, ITypeInfo** vtable_view) {
  std::lock_guard<std::mutex> guard(g_lock);
  for (const CachedInfo& c : g_cache) {
    if (IsEqualIID(c.iid, iid)) {
      *dispatch_view = c.dispatch_view;
      *vtable_view = c.vtable_view;
      return S_OK;
    }
  }
  HRESULT hr = LoadModuleTypeLib();
  if (FAILED(hr)) return hr;
  ITypeInfo* info = nullptr;
  hr = g_typelib->GetTypeInfoOfGuid(iid, &info);
  if (FAILED(hr)) return hr;
  // For a dual interface the library hands out the dispatch view; the vtable
  // view is its implemented type -1.
  ITypeInfo* vt = nullptr;
  HREFTYPE ref = 0;
  if (SUCCEEDED(info->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref)) &&
      SUCCEEDED(info->GetRefTypeInfo(ref, &vt))) {
  } else {
    vt = info;
    vt->AddRef();
  }
  g_cache.push_back(CachedInfo{iid, info, vt});
  *dispatch_view = info;
  *vtable_view = vt;
  return S_OK;
}

}  // namespace kiv::com
