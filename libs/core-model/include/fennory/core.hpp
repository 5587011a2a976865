#pragma once

#include "fennory/core/base64.hpp"
