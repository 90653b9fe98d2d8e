/*
 * Registers RoutePath with the engine and defines nothing else.
 */
#include "engine/vehicle/RoutePath.h"

namespace engine {
ENGINE_REGISTER(RoutePath)
}
