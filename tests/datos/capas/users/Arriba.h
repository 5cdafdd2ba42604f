#pragma once
#include "core/Abajo.h"
