/*
 * Registers RoutePath with the engine; its accessors and bind() are inline in the header.
 */
#include "sim/vehicle/RoutePath.h"

namespace engine {
ENGINE_REGISTER(RoutePath)
}
