#include "state/Scenes.h"
