#include "vazere_scanner.h"
