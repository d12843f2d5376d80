#include "curves/editor.h"
