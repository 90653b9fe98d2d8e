#pragma once
// Positions and offsets compared to a tolerance, axis by axis, so that a
// failure names the axis that is off.
#include <gtest/gtest.h>

#include "engine/core/Math.h"

namespace testing_support {

// Within `eps` on every axis: a millimetre unless said otherwise.
inline void expectNear(engine::Vec3 a, engine::Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace testing_support
