// JobRecord: one job file "<task>.kjb" in memory (the 576-byte image of
// include/jobrecord.h) and the path it was last loaded from or saved to.
// Used by the engine's own scheduler back-end, which writes the files, and by
// the launcher, which only loads them.
#ifndef KIV_JOBS_JOBRECORD_H
#define KIV_JOBS_JOBRECORD_H

#include <stdint.h>

#include <string>

#include "jobrecord.h"
#include "kivtypes.h"
#include "engine/library/jobs/nextrun.h"

class JobRecord {
 public:
  // All zero except cbTriggerSize = 48: a once trigger without a valid begin
  // date, which never runs. FilePath empty.
  JobRecord();

  // Zeroes the path field, then copies at most 511 characters (a longer path
  // is cut).
  void SetTaskFilePath(const char* path);

  // The path field as text. False (and *out empty) when the field holds no
  // terminator within its 512 bytes, as in a damaged file.
  bool GetTaskFilePath(std::string* out) const;

  // E_POINTER for null; E_INVALIDARG when cbTriggerSize is not 48 (nothing
  // changed); else the 48 bytes are copied in and S_OK.
  HRESULT SetTrigger(const TASK_TRIGGER* trigger);
  // E_POINTER for null; else the stored 48 bytes are copied out, whatever the
  // caller's cbTriggerSize says; S_OK.
  HRESULT GetTrigger(TASK_TRIGGER* trigger) const;

  // Reads the first 576 bytes of the file (more are ignored). FilePath is
  // emptied first. A file that cannot be opened: HRESULT_FROM_WIN32 of the
  // system error, image unchanged. Fewer than 576 bytes: E_FAIL and an
  // all-zero image (cbTriggerSize 0 too). Else FilePath = path, S_OK.
  HRESULT Load(const char* path);

  // Creates or truncates the file and writes the 576 bytes in one write.
  // FilePath is emptied first and set to path on success. A file that cannot
  // be opened or fully written: HRESULT_FROM_WIN32 of the system error (a
  // partly written file stays on disk).
  HRESULT Save(const char* path);

  std::string GetFilePath() const { return file_path_; }

  // The next run after the current local time, 0 for never (nextrun.h).
  uint64_t NextRunTime() const;
  uint64_t NextRunTimeAt(uint64_t now, JobRunFrom from) const;

  const JobRecordImage& Image() const { return image_; }
  // Replaces the whole image, as when the bytes come from elsewhere.
  void SetImage(const JobRecordImage& image) { image_ = image; }

 private:
  JobRecordImage image_;
  std::string file_path_;
};

#endif
