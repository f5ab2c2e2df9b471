// Field kinds are header-only; this unit keeps the folder a normal part of the core library.
#include "forms/Fields.h"
