#pragma once
// A bus on the driving physics, alone in an empty scene: 12 m of box on a
// body with the light drag of rolling, its VehicleController started.
#include <gtest/gtest.h>

#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "sim/vehicle/VehicleController.h"
#include "support/TestWorld.h"

namespace testing_support {

struct DrivingBus : ::testing::Test {
  SceneWorld sw{{"Empty"}};
  engine::World* w = nullptr;
  engine::Object* bus = nullptr;
  engine::VehicleController* vc = nullptr;
  engine::Body* body = nullptr;

  void SetUp() override {
    sw.scene("Empty", R"({"objects": []})");
    w = &sw.start("Empty");
    bus = &w->createObject("Bus");
    bus->setPosition({0, 1.5f, 0});
    body = &bus->add<engine::Body>();
    body->drag = 0.01f;
    bus->add<engine::BoxCollider>().size = {2.5f, 3, 11};
    vc = &bus->add<engine::VehicleController>();
    w->frame();  // start
  }
};

}  // namespace testing_support
