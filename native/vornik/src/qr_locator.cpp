#include "qr_locator.h"
