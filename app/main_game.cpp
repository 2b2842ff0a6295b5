// cuplora: the game. Until the game screen exists this lays out the first stage and prints it.
#include <cstdio>

#include "engine/Resources.h"
#include "levels/StageLayout.h"
#include "levels/StageText.h"

int main() {
  const auto text = Resources::LoadText(StageTextPath(1));
  const auto stage = text ? ReadStageText(*text) : std::nullopt;
  if (!stage) {
    std::puts("Cuplora: no stage text for stage 1 yet");
    return 0;
  }
  const auto cups = LayOutWaters(stage->waterList, stage->cupCount, stage->isHidden);
  std::printf("Cuplora stage 1: %d cups, target %d moves\n", stage->cupCount, stage->targetMove);
  for (size_t i = 0; cups && i < cups->size(); ++i) {
    std::printf("  cup %zu:", i);
    for (int s = 0; s < (*cups)[i].count; ++s) std::printf(" %d%s", (*cups)[i].units[s].code, (*cups)[i].units[s].hidden ? "?" : "");
    std::puts("");
  }
  return 0;
}
