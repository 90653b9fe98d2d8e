// World poses of objects deep in a tree: each level's position, rotation and
// scale carried down from the root, also past the depth the pose walk keeps
// on the stack, and following the root when it moves.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Object.h"

using namespace engine;

namespace {

// A chain of `depth` children under a root scaled by `rootScale`: each a
// metre along its parent's x and turned a quarter about y, so that every
// fourth level is back where the root stands.
struct Chain {
  std::unique_ptr<Object> root = std::make_unique<Object>("root");
  std::vector<Object*> levels;  // levels[0] is the root

  Chain(int depth, float rootScale) {
    root->setLocalScale({rootScale, rootScale, rootScale});
    levels.push_back(root.get());
    for (int i = 0; i < depth; ++i) {
      auto child = std::make_unique<Object>("level");
      child->setLocalPosition({1, 0, 0});
      child->setLocalRotation(Quat::euler(0, 90, 0));
      levels.push_back(&levels.back()->addChild(std::move(child)));
    }
  }
};

void expectNear(Vec3 got, Vec3 want, const char* what, int level) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what << " at level " << level;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what << " at level " << level;
  EXPECT_NEAR(got.z, want.z, 1e-3f) << what << " at level " << level;
}

TEST(Transform, DeepChainWalksASquareOfItsRootsScale) {
  for (int depth : {5, 31, 32, 33, 45}) {
    SCOPED_TRACE(depth);
    Chain c(depth, 3.0f);
    const Vec3 turned = Quat::euler(0, 90, 0) * Vec3{3, 0, 0};  // the second side of the square
    const Vec3 corners[4] = {{0, 0, 0}, {3, 0, 0}, Vec3{3, 0, 0} + turned, turned};
    for (int level = 0; level <= depth; ++level) {
      Object& o = *c.levels[size_t(level)];
      expectNear(o.position(), corners[level % 4], "position", level);
      expectNear(o.lossyScale(), {3, 3, 3}, "scale", level);
      // Turned a quarter per level: its x axis along the next side.
      Vec3 x = o.rotation() * Vec3{1, 0, 0};
      Vec3 nextSide = (corners[(level + 1) % 4] - corners[level % 4]) * (1.0f / 3.0f);
      expectNear(x, nextSide, "heading", level);
    }
  }
}

TEST(Transform, DeepChildFollowsItsRootWhenItMovesAndTurns) {
  for (int depth : {6, 40}) {
    SCOPED_TRACE(depth);
    Chain c(depth, 1.0f);
    Object& deepest = *c.levels.back();
    const Vec3 before = deepest.position();
    const Quat turnBefore = deepest.rotation();
    c.root->setPosition({10, 2, -4});
    expectNear(deepest.position(), before + Vec3{10, 2, -4}, "moved", depth);
    // Half a turn of the root turns the whole chain about it.
    c.root->setRotation(Quat::euler(0, 180, 0));
    Vec3 rel = before;
    expectNear(deepest.position(), Vec3{10 - rel.x, 2 + rel.y, -4 - rel.z}, "turned", depth);
    Vec3 x = deepest.rotation() * Vec3{1, 0, 0};
    Vec3 xBefore = turnBefore * Vec3{1, 0, 0};
    expectNear(x, Vec3{-xBefore.x, xBefore.y, -xBefore.z}, "heading turned", depth);
  }
}

}  // namespace
