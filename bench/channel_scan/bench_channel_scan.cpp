// Times a frequency scan of 48-862 MHz (500 kHz steps, picture lock and PLL
// fine tuning, 150 ms settling per step) against the tuner's AutoTune scan of
// the antenna channels 2-69 on the test card, alternately, and prints both
// times, the channels each found and the ratio.
//   bench_channel_scan [rounds]
#include <stdio.h>
#include <stdlib.h>

#include <chrono>

#include "card_guids.h"
#include "card_in_graph.h"
#include "engine/core/config_file.h"
#include "engine/media/controls/channel_list.h"
#include "engine/media/controls/inputs_manager.h"
#include "engine/media/controls/procamp_manager.h"

namespace {

struct Result {
  double seconds;
  long found;
};

Result RunScan(long type, long begin, long end) {
  cardtest::CardInGraph card;
  if (FAILED(card.Open(card::kFirstCard.path))) {
    fprintf(stderr, "the test card is not registered\n");
    exit(1);
  }
  kiv::engine::InputsManager inputs;
  kiv::engine::ProcAmpManager procamp;
  kiv::engine::TunerChannelList list;
  inputs.Init(card.g.builder.get(), card.capture.get());
  procamp.Init(card.capture.get());
  list.Init(card.g.builder.get(), card.capture.get(), &procamp, &inputs);
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  kiv::ConfigFile config(std::string(dir) + "kiv_bench_scan.ini");
  config.PutInt("channels", "CountryCode", 49, true);
  list.LoadSettings(&config);
  const long inputs_only = list.Count();
  auto start = std::chrono::steady_clock::now();
  list.Scan(type, begin, end, 1);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {took.count(), list.Count() - inputs_only};
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? atoi(argv[1]) : 1;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  double freq_total = 0, auto_total = 0;
  for (int r = 0; r < rounds; ++r) {
    Result f = RunScan(kiv::kChannelFrequency, 48, 862);
    Result a = RunScan(kiv::kChannelAntenna, 2, 69);
    printf("round %d: frequency scan %.1f s (%ld channels), AutoTune scan %.4f s (%ld channels)\n", r + 1,
           f.seconds, f.found, a.seconds, a.found);
    freq_total += f.seconds;
    auto_total += a.seconds;
  }
  printf("frequency / AutoTune: %.0f\n", auto_total > 0 ? freq_total / auto_total : 0.0);
  CoUninitialize();
  return 0;
}
