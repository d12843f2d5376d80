#pragma once
#include "common/record.h"
