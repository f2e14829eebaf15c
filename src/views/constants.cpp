#include "views/constants.h"
