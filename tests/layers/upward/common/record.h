#pragma once
#include "platform/widget.h"
