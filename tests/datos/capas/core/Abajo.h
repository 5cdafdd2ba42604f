#pragma once
// A core header that reaches up into users/: what the layer check must refuse.
#include "users/Arriba.h"
