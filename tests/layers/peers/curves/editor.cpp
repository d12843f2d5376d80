#include "monitor/console.h"
