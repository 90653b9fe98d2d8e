/*
 * Registers TrafficLane with the engine through the ENGINE_REGISTER macro.
 */
#include "engine/traffic/TrafficLane.h"

namespace engine {
ENGINE_REGISTER(TrafficLane)
}
