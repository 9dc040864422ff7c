// Thin portable layer over the run-time library's buffered files: 64-bit
// positions, shared reading, exclusive creation, and the few folder
// operations the library needs. No windows.h.
#ifndef KIV_AUTHORING_SYSFILE_H
#define KIV_AUTHORING_SYSFILE_H

#include <stdint.h>
#include <stdio.h>

namespace dw {

// The separator the library appends to folders it builds paths in.
#ifdef _WIN32
constexpr char kPathSep = '\\';
#else
constexpr char kPathSep = '/';
#endif

inline bool IsPathSep(char c) { return c == '/' || c == '\\'; }

// Opens for binary reading with read and write sharing; null on failure.
FILE* OpenShared(const char* path);
// Creates (truncates) for binary writing; null on failure.
FILE* OpenCreate(const char* path);
// Creates for binary writing only when no file of that name exists.
FILE* OpenCreateNew(const char* path);
int64_t FileSize(FILE* f);               // -1 on failure; leaves the position at 0
int SeekTo(FILE* f, int64_t offset);     // 0, or -1
bool PathExists(const char* path);
// Creates a fresh, empty folder of its own under the system's temporary
// folder and writes its path, ending in kPathSep, to out. false on failure.
bool MakeFreshFolder(char* out, size_t out_size);
bool RemoveEmptyFolder(const char* path);  // trailing separator allowed
bool DeleteFileAt(const char* path);

}  // namespace dw

#endif
