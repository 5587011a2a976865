#pragma once

#include "fennory/model/text.hpp"
