// Any bytes as a job record: reading the path and computing next runs must
// neither crash nor loop, and a run is never behind the time asked from.
#include <stdint.h>
#include <string.h>

#include <cstdlib>
#include <string>

#include "engine/library/jobs/jobcalendar.h"
#include "engine/library/jobs/job_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  JobRecordImage img;
  memset(&img, 0, sizeof img);
  memcpy(&img, data, size < sizeof img ? size : sizeof img);
  // Most random years are invalid; steer some inputs into the valid range so
  // the per-type rules run too.
  if (size > 0 && (data[0] & 1)) {
    img.Trigger.wBeginYear = 2000 + img.Trigger.wBeginYear % 50;
    img.Trigger.wBeginMonth = 1 + img.Trigger.wBeginMonth % 12;
    img.Trigger.wBeginDay = 1 + img.Trigger.wBeginDay % 28;
    img.Trigger.wStartHour %= 24;
    img.Trigger.wStartMinute %= 60;
    uint32_t type;
    memcpy(&type, &img.Trigger.TriggerType, sizeof type);
    type %= 6;
    memcpy(&img.Trigger.TriggerType, &type, sizeof type);
  }
  JobRecord r;
  r.SetImage(img);
  std::string path;
  if (r.GetTaskFilePath(&path) && path.size() >= kJobPathSize) abort();
  const uint64_t nows[] = {0, 126000000000000000ULL, 134000000000000000ULL, ~0ULL / 2};
  for (uint64_t now : nows) {
    for (JobRunFrom from : {JobRunFrom::kIncludingNow, JobRunFrom::kAfterRun}) {
      const uint64_t t = r.NextRunTimeAt(now, from);
      if (t != 0 && t < now) abort();
      if (t != 0 && from == JobRunFrom::kAfterRun && t == now) abort();
    }
  }
  return 0;
}
