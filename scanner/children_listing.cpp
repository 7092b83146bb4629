#include "children_listing.h"
