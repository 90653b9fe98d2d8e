/*
 * Registers the lane type; its data and bind are in the header.
 */
#include "sim/traffic/TrafficLane.h"

namespace engine {
ENGINE_REGISTER(TrafficLane)
}
