/*
 * Copies a run's figures into the panel when show is called; nothing here refreshes them
 * afterwards.
 */
#include "components/LevelStars.h"

#include <string>

#include "components/RunRecord.h"
#include "components/TIMER.h"
#include "engine/core/Object.h"

namespace game {

void LevelStars::show(const RunRecord& run, int bestStars) {
  stars = run.stars;
  best = bestStars;
  // With 2 stars, images 0 and 1 are activated and image 2 is deactivated, so a repeated call
  // leaves no star lit from before.
  for (int i = 0; i < starImages.length(); ++i) starImages[i]->setActive(i < stars);
  hitsText->text = std::to_string(run.hits);
  timeText->text = TIMER::format(run.seconds);
}

void LevelStars::bind(engine::ClassBuilder<LevelStars>& b) {
  b.field("starImages", &LevelStars::starImages, engine::need().len(kStarSlots))
      .field("hitsText", &LevelStars::hitsText)
      .field("timeText", &LevelStars::timeText)
      .field("stars", &LevelStars::stars)
      .field("best", &LevelStars::best);
}
ENGINE_REGISTER(LevelStars)

}  // namespace game
