// The program's own containers: SContainer/PSContainer, PArrayAsVector/FPArrayAsVector and DynArray.
#pragma once

#include "common/DynArray.h"
#include "common/PArrayAsVector.h"
#include "common/SContainer.h"
