#pragma once

#include "fennory/json/write.hpp"
