// Breach: graphics reaches up to the application layer.
#include "app/frame/CxApp.h"
